// Importing exported preset files on the shipped content: the checks that refuse a file, the names it
// gets, stored and updated rows, and that nothing else in the database changes.
#include "ShellTestSupport.h"

#include "entities/SprFile.h"
#include "framework/datamodel/BigEndianWord.h"
#include "products/ProductDefinitions.h"
#include "shell/PresetFileImport.h"

#include "support/TempFolder.h"
#include "support/juce/PresetRows.h"

#include <atomic>
#include <map>
#include <thread>

using testsupport::presetRows;

// Each test starts from one shipped preset that passes the import's checks, chosen in SetUp.
// document() turns its export into JSON text with chosen members changed, write() encodes that
// text with the model's key into a temporary folder, and import() hands the files straight to the
// importer. The results are read back from the same storage, by name through storedNamed() or as a
// snapshot of rows through presetRows(). Tests of the command build a main content with
// makeContent() instead; there the import runs on its own thread, so they wait with importEnds()
// before they judge the final rows.
class PresetFileImport : public testsupport::gui::ShippedModelFixture
{
protected:
    void SetUp() override
    {
        ShippedModelFixture::SetUp();
        model();
        findImportablePreset();
    }

    // The members of the fixture are destroyed only after TearDown has returned. Resetting them
    // here makes the views and the content go while what the base class set up still exists.
    void TearDown() override
    {
        views.reset();
        content.reset();
        applicationCommandManager.reset();
        ShippedModelFixture::TearDown();
    }

    // A shipped preset of a product this application serves, whose data passes its template's checks:
    // the export of such a preset is a good file.
    void findImportablePreset()
    {
        const auto table = model().products.getApplicationTable();
        for (const auto& preset : model().storage.getAllSonoplates())
        {
            // The size test keeps the word loop below inside the data: it reads four bytes at a
            // time, so 10 bytes would be read past their end, while 8 bytes give exactly two
            // words.
            if (preset->modelId == 0 || table.findFirst (preset->modelId) == nullptr || preset->data.getSize() % 4 != 0 || preset->data.getSize() == 0)
                continue;
            if (! ProductDefinitions::productSupportsSonoplateEffectTemplate (preset->modelId, preset->sonoplateEffectName.toStdString()))
                continue;

            std::vector<int> words;
            const auto* b = static_cast<const unsigned char*> (preset->data.getData());
            // The checks work on numbers, the preset holds raw bytes. Each group of four is read
            // with the highest byte first, so 00 00 01 00 becomes 256.
            for (size_t i = 0; i < preset->data.getSize(); i += 4)
                words.push_back (framework::datamodel::readBigEndianWord (b + i));
            if (! ProductDefinitions::validateSonoplateData (preset->modelId, preset->sonoplateEffectName.toStdString(), words))
                continue;

            good = preset;
            return;
        }
        // Reached only when the loop returned for no preset. As this runs within SetUp, the fatal
        // failure makes googletest skip the test body, which would otherwise work with a null
        // preset.
        FAIL() << "no shipped preset passes the import's checks";
    }

    // The export document of the good preset with some members changed (a void value drops the member).
    juce::String document (const std::map<juce::String, juce::var>& changes = {}) const
    {
        juce::var json;
        EXPECT_TRUE (juce::JSON::parse (good->toImportExportJson(), json).wasOk());
        auto* object = json.getDynamicObject();
        // The id is emptied before the changes are applied, so a file counts as a new preset by
        // default, and a test that needs a certain id can still put one in through the changes.
        object->setProperty ("sonoplateId", "");
        for (const auto& [key, value] : changes)
        {
            if (value.isVoid())
                object->removeProperty (key);
            else
                object->setProperty (key, value);
        }
        return juce::JSON::toString (json, true);
    }

    // A view of the model's key, not a copy: it must not be kept beyond the life of the model.
    std::span<const std::uint8_t> key() { return { model().exportKey.get(), (size_t) model().exportKeyLength }; }

    juce::File write (const juce::String& fileName, const juce::String& text)
    {
        return writeBytes (fileName, sprfile::encode (text, key()));
    }

    // Writes the bytes as they are, so a test can make a file that encoding would not produce. A
    // failed write is noted as a failure but the file is still returned, and the caller goes on.
    juce::File writeBytes (const juce::String& fileName, const juce::MemoryBlock& bytes)
    {
        const auto file = folder().getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    juce::File folder() { return juce::File (files.path().string()); }

    // Runs the importer on the calling thread, without content or dialogs. It returns the number
    // of files stored, and the database can be checked as soon as it is back.
    int import (const juce::Array<juce::File>& list)
    {
        return presetimport::importFiles (list, model().storage, key(), model().products.getApplicationTable());
    }

    // The stored rows of the good preset's product with the name.
    juce::Array<BE_Sonoplate::Ptr> storedNamed (const juce::String& name)
    {
        juce::Array<BE_Sonoplate::Ptr> found;
        // Takes user presets only, by exact name with upper and lower case told apart: "lead" is
        // not found as "Lead", and a shipped preset of the same name is not counted.
        for (const auto& preset : model().storage.getAllSonoplates())
            if (preset->isUser && preset->name == name)
                found.add (preset);
        return found;
    }

    // The main content with a recording library page (replacing one made before); that page.
    shelltest::RecordingLibraryPage* makeContent()
    {
        content.reset();
        shelltest::RecordingLibraryPage* library = nullptr;
        ShellOptions shellOptions;
        // The lambda writes to a local variable through a reference, so the page has to be made
        // while the content is constructed; only then is the returned pointer set. The content's
        // page host side owns the page, and the pointer is good only until the content is reset.
        shellOptions.pages.makeLibraryPage = [&library] (PageHost& host)
        {
            auto page = std::make_unique<shelltest::RecordingLibraryPage> (host);
            library = page.get();
            return page;
        };
        content = std::make_unique<MainContentComponent> (shellOptions);
        content->setSize (1000, 800);
        return library;
    }

    // The import runs on its own thread: its end is when the content lets go of it.
    bool importEnds (int boundMs = 120000)
    {
        return testsupport::pumpUntil ([this]
                                       { return content->presetImport == nullptr; },
                                       "the import ends",
                                       boundMs);
    }

    testsupport::TempFolder files { "sonoplate-import" };
    BE_Sonoplate::Ptr good;
    std::unique_ptr<MainContentComponent> content;
    std::unique_ptr<ShellViews> views;
};

TEST_F (PresetFileImport, AGoodFileIsStoredAsAUserPresetUnderItsFileName)
{
    ASSERT_NE (good, nullptr);
    const auto before = presetRows (model().storage);

    EXPECT_EQ (import ({ write ("Crunch.spr", document ({ { "sonoplateName", "Crunch" }, { "description", "warm" } })) }), 1);

    const auto stored = storedNamed ("Crunch");
    ASSERT_EQ (stored.size(), 1);
    EXPECT_EQ (stored[0]->description, "warm");
    EXPECT_EQ (stored[0]->data, good->data);
    EXPECT_EQ (stored[0]->sonoplateEffectName, good->sonoplateEffectName);
    EXPECT_EQ (stored[0]->id.length(), 32); // an empty id becomes a new one
    EXPECT_EQ (presetRows (model().storage).size(), before.size() + 1);
}

TEST_F (PresetFileImport, RefusesEveryBadFileAndChangesNoRow)
{
    ASSERT_NE (good, nullptr);
    const auto text = document ({ { "sonoplateName", "Bad" } });

    auto changedAfterCrc = sprfile::encode (text, key());
    // Flips one bit after the encoding, so the checksum still belongs to the old bytes.
    static_cast<std::uint8_t*> (changedAfterCrc.getData())[10] ^= 0x04;

    auto oneWordShort = good->data;
    // Four bytes less leaves whole words, for example 76 bytes instead of 80. A check for a
    // multiple of four would let it through, so the refusal has to come from the template's word
    // count.
    oneWordShort.setSize (oneWordShort.getSize() - 4);

    juce::MemoryBlock twoMiB (2 * 1024 * 1024, true);
    // Builds {"a":{"a": and so on around the number 1, a hundred objects inside each other. The
    // text is well-formed, so only its depth speaks against it.
    const auto deep = juce::String::repeatedString ("{\"a\":", 100) + "1" + juce::String::repeatedString ("}", 100);

    struct Row
    {
        const char* name;
        juce::File file;
    };
    // The rows made from the good preset's document differ from an importable file in the one
    // point their name tells. The spaces added behind some texts are allowed in JSON and keep a
    // file with little content from being as short as the 200 bytes of the first row, which could
    // be refused for its size alone.
    const Row rows[] = {
        { "200 bytes", writeBytes ("Short.spr", sprfile::encode (juce::String::repeatedString (" ", 198), key())) },
        { "changed byte after the crc", writeBytes ("Changed.spr", changedAfterCrc) },
        { "upper-case extension", write ("Upper.SPR", text) },
        { "2 MiB", writeBytes ("Huge.spr", twoMiB) },
        { "100 levels deep", write ("Deep.spr", deep + juce::String::repeatedString (" ", 300)) },
        { "a JSON array", write ("Array.spr", "[" + text + "]") },
        { "midiId 0", write ("NoProduct.spr", document ({ { "midiId", "0" } })) },
        { "midiId missing", write ("Missing.spr", document ({ { "midiId", juce::var() } })) },
        { "effectId 0", write ("NoEffect.spr", document ({ { "effectId", 0 } })) },
        { "empty data", write ("NoData.spr", document ({ { "sonoplateData", "" } }) + juce::String::repeatedString (" ", 300)) },
        { "unknown product", write ("Unknown.spr", document ({ { "midiId", "65000" } })) },
        { "huge product number", write ("HugeId.spr", document ({ { "midiId", "99999999999999999999" } })) },
        { "unsupported template", write ("Template.spr", document ({ { "sonoplateEffectTemplate", "No Such Template" } })) },
        { "data one word short", write ("ShortData.spr", document ({ { "sonoplateData", juce::String::toHexString (oneWordShort.getData(), (int) oneWordShort.getSize(), 0) } })) },
        { "a folder", [this]
          { auto f = folder().getChildFile ("Folder.spr"); f.createDirectory(); return f; }() },
        { "no such file", folder().getChildFile ("Gone.spr") },
        { "an empty path", juce::File() },
        { "only the extension", write (".spr", text) },
    };

    // Each file is imported on its own, so a failure names its row. Comparing the snapshots
    // themselves, not just their sizes, also shows a row that was altered without one being added.
    const auto before = presetRows (model().storage);
    for (const auto& row : rows)
        EXPECT_EQ (import ({ row.file }), 0) << row.name;
    EXPECT_EQ (presetRows (model().storage), before);
}

TEST_F (PresetFileImport, TheFileNameWithoutItsExtensionIsTheName)
{
    ASSERT_NE (good, nullptr);
    // Only the last dot starts the extension: "Mr. Fuzz.spr" has to give "Mr. Fuzz", and cutting
    // at the first dot would give "Mr.".
    EXPECT_EQ (import ({ write ("Mr. Fuzz.spr", document ({ { "sonoplateName", "Mr. Fuzz" } })) }), 1);
    EXPECT_EQ (storedNamed ("Mr. Fuzz").size(), 1);
    EXPECT_EQ (storedNamed ("Mr.").size(), 0);

    // Where the two names differ, the file's wins: the document says "Lead", the row is called
    // "Solo".
    EXPECT_EQ (import ({ write ("Solo.spr", document ({ { "sonoplateName", "Lead" } })) }), 1);
    EXPECT_EQ (storedNamed ("Solo").size(), 1);
    EXPECT_EQ (storedNamed ("Lead").size(), 0);

    // A long name inside is replaced by the file's; a taken name gets the next free number.
    EXPECT_EQ (import ({ write ("Solo.spr", document ({ { "sonoplateName", juce::String::repeatedString ("n", 10000) } })) }), 1);
    EXPECT_EQ (storedNamed ("Solo (1)").size(), 1);
}

TEST_F (PresetFileImport, TheUsersOwnPresetOfTheIdIsOverwritten)
{
    ASSERT_NE (good, nullptr);
    auto& storage = model().storage;
    juce::String id;
    juce::MemoryBlock zeros (good->data.getSize(), true);
    // The empty id is filled in by the store, and the file below carries it. The stored data has
    // the right length but is all zeros, so the later comparison with the good preset's data shows
    // that the import replaces the data and not only the description.
    ASSERT_TRUE (storage.storeSonoplate ("Mine", id, zeros, good->modelId, good->effectId, good->sonoplateEffectName, "old"));
    auto before = presetRows (storage);

    EXPECT_EQ (import ({ write ("Mine.spr", document ({ { "sonoplateId", id }, { "sonoplateName", "Mine" }, { "description", "new" } })) }), 1);

    const auto stored = storage.database->getSonoplateById (id);
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->name, "Mine");
    EXPECT_EQ (stored->description, "new");
    EXPECT_EQ (stored->data, good->data);
    // A preset being overwritten must not find its own name taken, or it would be renamed to "Mine
    // (1)".
    EXPECT_EQ (storedNamed ("Mine (1)").size(), 0);

    // Every other row as it was.
    auto after = presetRows (storage);
    after.erase (id);
    before.erase (id);
    EXPECT_EQ (after, before);
}

TEST_F (PresetFileImport, AnotherAccountsPresetOfTheIdStaysAndTheFileBecomesANewRow)
{
    ASSERT_NE (good, nullptr);
    auto& storage = model().storage;
    juce::String id;
    // The row is stored while another account is logged in and so belongs to it. Logging out
    // before the import makes the same id a foreign one.
    account->logIn ("someone-else");
    ASSERT_TRUE (storage.storeSonoplate ("Theirs", id, good->data, good->modelId, good->effectId, good->sonoplateEffectName, "theirs"));
    account->logOut();
    const auto before = presetRows (storage);

    EXPECT_EQ (import ({ write ("Theirs.spr", document ({ { "sonoplateId", id }, { "sonoplateName", "Theirs" }, { "description", "mine" } })) }), 1);

    auto after = presetRows (storage);
    // Looking up with [] gives an empty row if the id has gone, so the comparison fails instead of
    // throwing. It also needs the map to be non-const.
    EXPECT_EQ (after[id], before.at (id));
    // The foreign row keeps its name, the import is expected to treat that name as taken, and the
    // new row gets the number 1 along with an id of its own.
    const auto added = storedNamed ("Theirs (1)");
    ASSERT_EQ (added.size(), 1);
    EXPECT_NE (added[0]->id, id);
    EXPECT_EQ (added[0]->description, "mine");
    EXPECT_EQ (after.size(), before.size() + 1);
}

TEST_F (PresetFileImport, AContentPresetsIdNeverOverwritesIt)
{
    ASSERT_NE (good, nullptr);
    const auto before = presetRows (model().storage);
    // The id put back here is that of the shipped preset itself. The file must become a user
    // preset beside it, named after the file.
    EXPECT_EQ (import ({ write ("Copy.spr", document ({ { "sonoplateId", good->id } })) }), 1);

    auto after = presetRows (model().storage);
    EXPECT_EQ (after[good->id], before.at (good->id));
    EXPECT_EQ (storedNamed ("Copy").size(), 1);
}

TEST_F (PresetFileImport, NamesRunOutAfterAThousandNumbers)
{
    ASSERT_NE (good, nullptr);
    auto& storage = model().storage;
    juce::String id;
    ASSERT_TRUE (storage.storeSonoplate ("Full", id, good->data, good->modelId, good->effectId, good->sonoplateEffectName, {}));
    // The last number is included. If it were left out, one name would stay free and the import
    // below would succeed.
    for (int k = 1; k <= presetimport::maximumNameSuffix; ++k)
    {
        // A fresh id for each row: the one just filled in names the preset just stored, and
        // passing it again would not ask for a new row.
        juce::String next;
        ASSERT_TRUE (storage.storeSonoplate ("Full (" + juce::String (k) + ")", next, good->data, good->modelId, good->effectId, good->sonoplateEffectName, {}));
    }

    // An empty string is how uniqueName says that no name is left. The import then refuses the
    // file instead of storing it without a name.
    EXPECT_EQ (presetimport::uniqueName (storage, "Full", good->modelId), juce::String());
    EXPECT_EQ (import ({ write ("Full.spr", document()) }), 0);
}

// The free number comes from one look at the names taken: only "name (k)" in plain decimal counts, for
// this product and this account, compared as the database compares names.
TEST_F (PresetFileImport, TheLowestFreeNumberIsFoundAmongTheNamesTaken)
{
    ASSERT_NE (good, nullptr);
    auto& storage = model().storage;
    const auto midiId = good->modelId;
    int otherMidiId = 0;
    // Any other product of the application will do; the loop keeps the last one, and 0 means there
    // was none.
    for (const auto id : model().products.getApplicationTable().getMidiIdsForApplication())
        if ((int) id != midiId)
            otherMidiId = (int) id;
    ASSERT_NE (otherMidiId, 0);

    const auto storeNamed = [&] (const juce::String& name, int product)
    {
        juce::String id;
        // The assertion leaves only this lambda, not the test, and it needs a function that
        // returns void.
        ASSERT_TRUE (storage.storeSonoplate (name, id, good->data, product, good->effectId, good->sonoplateEffectName, {}));
    };

    // Of the names that begin with "Lead", only the name itself, (1) and (3) count, so 2 is the
    // lowest free number: "(02)" is not plain decimal, "lead (2)" differs in case, and the others
    // have another form. "50X _off (2)" would match "50% _off (2)" if the percent sign were read
    // as a database wildcard; it has to be compared literally.
    for (const auto* name : { "Lead", "Lead (1)", "Lead (3)", "Lead (02)", "Lead (x)", "Lead (2) copy", "Lead (", "lead (2)", "Lead(2)", "50% _off", "50% _off (1)", "50X _off (2)", "Solo (1)" })
        storeNamed (name, midiId);
    storeNamed ("Lead (2)", otherMidiId);

    struct Row
    {
        const char* name;
        // A name to treat as taken though no row has it yet.
        const char* alsoTaken;
        const char* expected;
    };
    // With "Lead (2)" also taken, 1, 2 and 3 are gone and 4 is next. "Solo (1)" is stored but
    // "Solo" is not, so the plain name is free; once that is taken too, 1 is already used and the
    // answer is 2.
    const Row rows[] = {
        { "Lead", "", "Lead (2)" },
        { "Lead", "Lead (2)", "Lead (4)" },
        { "50% _off", "", "50% _off (2)" },
        { "Solo", "", "Solo" }, // its numbers do not take the name itself
        { "Solo", "Solo", "Solo (2)" },
        { "New", "", "New" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (presetimport::uniqueName (storage, row.name, midiId, row.alsoTaken), juce::String (row.expected)) << row.name << " / " << row.alsoTaken;
}

TEST_F (PresetFileImport, TheCommandShowsOneNoticeAndRefreshesTheListOnce)
{
    ASSERT_NE (good, nullptr);
    auto* library = makeContent();

    // The refused file stands between two good ones, so the second good one shows that a refusal
    // does not end the import.
    library->filesToImport = { write ("One.spr", document()), write ("Bad.spr", "[]"), write ("Two.spr", document()) };
    MainContentComponent::invokeCommand (0x800110);
    // The command returns while the import is still running. The rows, the refresh and the notice
    // are final only once the content has let go of it.
    ASSERT_TRUE (importEnds());
    EXPECT_EQ (storedNamed ("One").size(), 1);
    EXPECT_EQ (storedNamed ("Two").size(), 1);
    EXPECT_EQ (library->calls, juce::StringArray ({ "refreshLibrarySearch 1" }));
    // One success is enough for the good notice. The empty queue shows that the refused file did
    // not leave a second dialog waiting behind it.
    EXPECT_EQ (content->popupWindow.popupComponent, &content->dialogs.get<ImportedSonoplateSuccessfullyDialog>());
    EXPECT_TRUE (content->dialogs.getQueue().isEmpty());

    // Nothing importable: the other notice, no refresh; the list of files is left as it was.
    MainContentComponent::invokeCommand (0x201010);
    library->calls.clear();
    library->filesToImport = { write ("Bad.spr", "[]") };
    MainContentComponent::invokeCommand (0x800110);
    ASSERT_TRUE (importEnds());
    EXPECT_TRUE (library->calls.isEmpty());
    EXPECT_EQ (content->popupWindow.popupComponent, &content->dialogs.get<ImportedSonoplateUnsuccessfullyDialog>());
    EXPECT_EQ (library->filesToImport.size(), 1);

    // No files at all: the same.
    MainContentComponent::invokeCommand (0x201010);
    library->filesToImport.clear();
    MainContentComponent::invokeCommand (0x800110);
    // No wait comes before this check: with an empty list the notice has to be up when the command
    // returns.
    EXPECT_EQ (content->popupWindow.popupComponent, &content->dialogs.get<ImportedSonoplateUnsuccessfullyDialog>());
    EXPECT_TRUE (content->popupWindow.isVisible());
}

namespace
{
// Holds the storage's write lock on a thread of its own, as a long content transfer does, until it is
// released or the bound passes: an import can then be caught between two files.
class DatabaseHeld
{
public:
    explicit DatabaseHeld (appdatabase::StorageWriteLock& lockToHold)
        : writeLock (lockToHold)
        , holder (&DatabaseHeld::hold, this)
    {
        // Returns once the other thread has the lock, so whatever is started after the
        // construction finds the database taken. The wait is bounded at five minutes.
        held.wait (300000);
    }

    ~DatabaseHeld() { letGo(); }

    // May be called early and again by the destructor: the second time the thread is no longer
    // joinable. After the join the lock is free, because the thread gives it up before it ends.
    void letGo()
    {
        release.signal();
        if (holder.joinable())
            holder.join();
    }

    // A writer waits for the lock: the import is stopped at its next file.
    bool writerWaits() const { return writeLock.getNumWaitingWriters() > 0; }

private:
    void hold()
    {
        // The lock is taken and given up on the same thread. The bounded wait frees the database
        // after five minutes even if nobody releases it, and a release signalled before the wait
        // begins is not lost, as the event stays set.
        const appdatabase::ScopedStorageWriteLock holding (writeLock);
        held.signal();
        release.wait (300000);
    }

    appdatabase::StorageWriteLock& writeLock;
    juce::WaitableEvent held, release;
    // Has to stay the last member: members are initialised in the order of declaration, and the
    // thread uses the lock and both events as soon as it starts.
    std::thread holder;
};

// Notes each press on the component it listens to, and what the test judged at that moment.
struct PressProbe : juce::MouseListener
{
    void mouseDown (const juce::MouseEvent&) override
    {
        ++presses;
        // Judged at the moment of the press, since the import may be over by the time the test
        // looks. Once true it stays true, whatever later presses find.
        whileImporting = whileImporting || (isImporting != nullptr && isImporting());
    }

    std::function<bool()> isImporting;
    int presses = 0;
    bool whileImporting = false;
};
} // namespace

// A thousand copies of one preset: the window answers a click while the import runs (here held up by a
// content transfer that has the database), the progress dialog shows how far it is, and every copy is
// stored under the next free number of one name; then the one notice.
TEST_F (PresetFileImport, AThousandCopiesImportBehindTheProgressDialogWhileTheWindowAnswers)
{
    ASSERT_NE (good, nullptr);
    constexpr int copies = 1000;

    juce::Array<juce::File> list;
    const auto text = document();
    for (int i = 0; i < copies; ++i)
    {
        // Every copy has the same file name, which becomes the preset's name, so each needs a
        // folder of its own.
        const auto file = folder().getChildFile ("copy" + juce::String (i)).getChildFile ("Lead.spr");
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        const auto bytes = sprfile::encode (text, key());
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        list.add (file);
    }

    auto* library = makeContent();
    testsupport::gui::TestWindow window (*content);
    library->filesToImport = list;

    const auto before = presetRows (model().storage).size();
    PressProbe probe;
    probe.isImporting = [this]
    { return content->presetImport != nullptr && storedNamed ("Lead").size() < copies; };
    // With true, presses on the dialog's child components are noted as well. The probe is a local
    // object and the dialog outlives it, so it is removed again below.
    content->dialogs.get<ImportSonoplatesDialog>().addMouseListener (&probe, true);

    {
        // Taken before the command, so the import cannot store anything yet. The end of the block
        // lets go of the database, also when an assertion leaves the test early.
        DatabaseHeld database (model().storage.database->getWriteLock());
        MainContentComponent::invokeCommand (0x800110);

        ASSERT_TRUE (testsupport::gui::settle());
        EXPECT_EQ (content->popupWindow.popupComponent, &content->dialogs.get<ImportSonoplatesDialog>());
        EXPECT_TRUE (content->popupWindow.isVisible());
        testsupport::gui::snapshot (*content, "import-held");

        ASSERT_TRUE (testsupport::gui::click (content->dialogs.get<ImportSonoplatesDialog>()));
        ASSERT_TRUE (testsupport::pumpUntil ([&probe]
                                             { return probe.presses > 0; },
                                             "the click is answered",
                                             10000));
        EXPECT_TRUE (probe.whileImporting) << "the click was answered only after the import";
    }

    // A fast import may be over before a third, 333 files, is ever seen, so its end counts too.
    // That test comes first because there is no import left to ask for its progress.
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return content->presetImport == nullptr || content->presetImport->getFilesDone() >= copies / 3; },
                                         "a third of the files are done",
                                         300000));
    testsupport::gui::settle();
    testsupport::gui::snapshot (*content, "import-a-third");

    ASSERT_TRUE (importEnds());
    content->dialogs.get<ImportSonoplatesDialog>().removeMouseListener (&probe);

    // Each copy under its own number, the first under the name itself.
    EXPECT_EQ (presetRows (model().storage).size(), before + copies);
    EXPECT_EQ (storedNamed ("Lead").size(), 1);
    // The plain name and the numbers 1 to 999 make a thousand rows, so "Lead (1000)" must not
    // exist. A few numbers are looked up, and the row count above covers the rest.
    for (const int k : { 1, 2, 500, copies - 1 })
        EXPECT_EQ (storedNamed ("Lead (" + juce::String (k) + ")").size(), 1) << k;
    EXPECT_EQ (storedNamed ("Lead (" + juce::String (copies) + ")").size(), 0);

    EXPECT_EQ (library->calls, juce::StringArray ({ "refreshLibrarySearch 1" }));
    EXPECT_EQ (content->popupWindow.popupComponent, &content->dialogs.get<ImportedSonoplateSuccessfullyDialog>());
    EXPECT_TRUE (content->dialogs.getQueue().isEmpty());
}

// Quitting during an import: it ends once the files it has read are stored, each whole, nothing after
// them, and the window goes without waiting for the rest.
TEST_F (PresetFileImport, QuittingDuringAnImportEndsItBetweenFiles)
{
    ASSERT_NE (good, nullptr);

    juce::Array<juce::File> list;
    // Every file has its own name, so each row can be found again without a number. The list must
    // be longer than one transaction, or the stop would have nothing to leave out.
    for (int i = 0; i < 200; ++i)
        list.add (write ("Quit " + juce::String (i) + ".spr", document()));

    auto* library = makeContent();
    library->filesToImport = list;
    const auto before = presetRows (model().storage);

    {
        DatabaseHeld database (model().storage.database->getWriteLock());
        MainContentComponent::invokeCommand (0x800110);
        ASSERT_NE (content->presetImport, nullptr);
        ASSERT_TRUE (testsupport::pumpUntil ([&database]
                                             { return database.writerWaits(); },
                                             "the import waits for the database with its first files read",
                                             300000));

        // The quit asks the import to end; the transfer then lets go of the database.
        content->presetImport->requestStop();
        // The lock is let go only after the stop has been asked for. The other way round, the
        // import could store its first files and take up the next ones before it learns of the
        // stop, and the exact count below would not hold.
        database.letGo();
        content.reset();
    }

    // The files it had read, stored whole, and none after them.
    constexpr int read = presetimport::maximumFilesPerTransaction;
    const auto after = presetRows (model().storage);
    // The files already read are stored together in one transaction, and no second one begins. So
    // exactly that many rows are added, from "Quit 0" up to the one before the limit.
    ASSERT_EQ (after.size(), before.size() + read);
    for (int i = 0; i < read; ++i)
    {
        const auto stored = storedNamed ("Quit " + juce::String (i));
        ASSERT_EQ (stored.size(), 1) << i;
        EXPECT_EQ (stored[0]->data, good->data);
        EXPECT_EQ (stored[0]->sonoplateEffectName, good->sonoplateEffectName);
    }
    EXPECT_EQ (storedNamed ("Quit " + juce::String (read)).size(), 0);

    // Gone while it runs freely: it ends between two files, each file it took whole.
    library = makeContent();
    library->filesToImport = list;
    MainContentComponent::invokeCommand (0x800110);
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return content->presetImport != nullptr && content->presetImport->getFilesDone() > 0; },
                                         "the import is under way",
                                         300000));
    // Nobody asks for a stop this time, so destroying the content has to end the import by itself.
    // It must be over when the reset returns, or rows could still be added while they are counted
    // below.
    content.reset();

    int whole = 0;
    for (const auto& preset : model().storage.getAllSonoplates())
        if (preset->isUser && preset->name.startsWith ("Quit ") && preset->data == good->data)
            ++whole;
    // The count takes in both runs, as the earlier snapshot is from before the first. A row with
    // other data adds to the size but not to the count: with 40 new rows and one incomplete, 39
    // would be compared with 40. How many files the second run stored is left open.
    EXPECT_EQ ((int) presetRows (model().storage).size(), (int) before.size() + whole);
    EXPECT_GE (whole, 2);
}

TEST (PresetFileImportHex, DecodesPairsSkippingOtherCharactersAndDroppingAnOddValue)
{
    struct Row
    {
        const char* text;
        std::vector<std::uint8_t> bytes;
    };
    // In "0A:bC d" the colon and the space are skipped, 0A and bC make two bytes, and the single d
    // is dropped. Letters after f count on, so z is 35: 35 * 16 is 560, combined with 35 it is
    // 563, and the low eight bits are 51, or 0x33.
    const Row rows[] = {
        { "00ff10", { 0x00, 0xff, 0x10 } },
        { "0A:bC d", { 0x0a, 0xbc } },
        { "zz", { (std::uint8_t) (((35 * 16) | 35) & 0xff) } },
        { "", {} },
        { "-+ \n", {} },
    };
    for (const auto& row : rows)
    {
        const auto decoded = presetimport::decodeHex (row.text);
        EXPECT_EQ (std::vector<std::uint8_t> ((const std::uint8_t*) decoded.getData(), (const std::uint8_t*) decoded.getData() + decoded.getSize()), row.bytes) << row.text;
    }
}
