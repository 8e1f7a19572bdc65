// The detail pane's actions through real clicks and typing: favourite, description, video link, export
// to a preset file, and the drop target's command.
#include "DetailViewFixture.h"

#include "entities/BoundedJson.h"
#include "entities/SprFile.h"
#include "library/ChooserFolders.h"
#include "storage/SettingsStorage.h"

#include "support/TempFolder.h"
#include "ui/FakeXdgOpen.h"

namespace detailviewtests
{
namespace
{
// Drives the detail pane with simulated clicks and keys, then compares what the widgets show, what
// the database row holds and which commands or messages went out. A test shows the pane first,
// hands it an item, and then acts on child components found by name. The export tests add a
// temporary folder and a scripted chooser, so one click runs from the button through the chooser's
// answer to a file that is decoded again. The helpers below read the row from the database, so a
// copy held by the pane cannot pass for a stored value.
juce::String storedDescription (DataModel& model, const juce::String& id)
{
    const auto preset = model.storage.database->getSonoplateById (id);
    // A missing row gives a text of its own, so it cannot be mistaken for a stored empty
    // description.
    return preset != nullptr ? preset->description : "<none>";
}

// A missing row also gives false, so only a true result proves that the preset exists.
bool storedFavourite (DataModel& model, const juce::String& id)
{
    const auto preset = model.storage.database->getSonoplateById (id);
    return preset != nullptr && preset->isFavorite;
}
} // namespace

//==============================================================================
TEST_F (DetailViewTest, FavouriteStoresOnTheShownPresetAndTellsTheApplication)
{
    showPane();
    ASSERT_FALSE (storedFavourite (model(), fx::bertClean));
    pane->setSonoplate (detailItemOf (fx::bertClean));
    auto& star = child<juce::Button> ("favouriteButton");
    ASSERT_FALSE (star.getToggleState());

    ASSERT_TRUE (gui::click (star));
    EXPECT_TRUE (star.getToggleState());
    EXPECT_TRUE (storedFavourite (model(), fx::bertClean));
    // The selected preset is this one: it is read again.
    EXPECT_TRUE (model().storage.getSelectedSonoplate()->isFavorite);
    // The notice travels as a posted message, so the count is meaningful only once the queue has
    // been drained. The count runs on through the test: 1 after the first click, 2 after the
    // second.
    drainPostedMessages();
    EXPECT_EQ (postedFavouriteChanges(), 1);

    ASSERT_TRUE (gui::click (star));
    EXPECT_FALSE (storedFavourite (model(), fx::bertClean));
    drainPostedMessages();
    EXPECT_EQ (postedFavouriteChanges(), 2);
}

TEST_F (DetailViewTest, FavouriteUsesTheShownIdWhenTheDetailDocumentDescribesAnother)
{
    showPane();
    pane->setSonoplate (detailItemOf (fx::bertClean));
    // Taken before the click, because the check is that this value does not change, whatever the
    // test data starts with.
    const auto annaWasFavourite = storedFavourite (model(), fx::annaLead);

    // The view model's detail now describes another preset; the pane still shows the first.
    detailItemOf (fx::annaLead);
    // The call above is made for its side effect: it also moves the storage's selection to the
    // other preset. Its result is dropped so that the pane keeps the first item, and the click has
    // to go by the pane's own id.
    ASSERT_TRUE (gui::click (child ("favouriteButton")));

    EXPECT_TRUE (storedFavourite (model(), fx::bertClean));
    EXPECT_EQ (storedFavourite (model(), fx::annaLead), annaWasFavourite);
    // The selection (another preset) is not read again.
    EXPECT_EQ (model().storage.getSelectedSonoplate()->id, fx::annaLead);
}

TEST_F (DetailViewTest, AFavouriteThatStoresNothingGoesBackAndPostsNothing)
{
    showPane();
    // Built by hand with an id that has no row, so the store has nothing to change.
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateId, "no-such-preset" } }));
    auto& star = child<juce::Button> ("favouriteButton");

    // The click itself succeeds; the star must be off afterwards because the store failed, not
    // because the button was never pressed.
    ASSERT_TRUE (gui::click (star));
    EXPECT_FALSE (star.getToggleState());
    drainPostedMessages();
    EXPECT_EQ (postedFavouriteChanges(), 0);
}

//==============================================================================
TEST_F (DetailViewTest, ATypedDescriptionIsStoredExactlyAndShownBack)
{
    showPane();
    pane->setSonoplate (editableItemOf (fx::userLead));
    auto& editor = child<juce::TextEditor> ("descriptionEditor");
    ASSERT_TRUE (child ("editDescriptionButton").isVisible());
    EXPECT_FALSE (editor.isEnabled());

    ASSERT_TRUE (gui::click (child ("editDescriptionButton")));
    EXPECT_TRUE (editor.isEnabled());
    // The typing below names no component, so it reaches the editor only because the edit button
    // gave it the focus.
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
    EXPECT_TRUE (child ("saveDescriptionButton").isVisible());
    EXPECT_TRUE (child ("cancelDescriptionButton").isVisible());
    EXPECT_FALSE (child ("editDescriptionButton").isVisible());

    // Selected whole on focus: the typing replaces it.
    const auto typed = juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f"
                                               "e \"x\"\nzwei");
    // The text holds a line break, which must go into the editor as text and not end or save the
    // editing.
    ASSERT_TRUE (gui::typeText (typed));
    ASSERT_EQ (editor.getText(), typed);

    ASSERT_TRUE (gui::click (child ("saveDescriptionButton")));
    // After a save four places must agree: the row, the editor, the view's saved text that a
    // cancel goes back to, and the selected preset in the storage.
    EXPECT_EQ (storedDescription (model(), fx::userLead), typed);
    EXPECT_EQ (editor.getText(), typed);
    EXPECT_EQ (view().getSavedDescription(), typed);
    EXPECT_EQ (model().storage.getSelectedSonoplate()->description, typed);
    EXPECT_FALSE (editor.isEnabled());
    EXPECT_FALSE (child ("saveDescriptionButton").isVisible());
    EXPECT_TRUE (child ("editDescriptionButton").isVisible());
}

TEST_F (DetailViewTest, AnEmptyDescriptionSavedUnchangedStoresThePlaceholder)
{
    // The row starts out truly empty. The pane then puts the placeholder into the editor as
    // ordinary text, so saving without typing writes that text to the row.
    ASSERT_TRUE (model().storage.updateSonoplateDescription (fx::userLead, ""));
    showPane();
    pane->setSonoplate (editableItemOf (fx::userLead));
    ASSERT_EQ (child<juce::TextEditor> ("descriptionEditor").getText(), "Add a description here");

    ASSERT_TRUE (gui::click (child ("editDescriptionButton")));
    ASSERT_TRUE (gui::click (child ("saveDescriptionButton")));
    EXPECT_EQ (storedDescription (model(), fx::userLead), "Add a description here");
}

TEST_F (DetailViewTest, TheMakersPresetKeepsItsDescriptionWhateverTheItemClaims)
{
    const auto before = storedDescription (model(), fx::annaLead);
    showPane();
    // The item claims to be the user's own, which is what makes the edit button available. Its
    // description differs from the stored one, so the checks below can tell the item's text from
    // the row's.
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateId, fx::annaLead }, { Library::jsonKeySonoplateIsUser, true }, { Library::jsonKeySonoplateDescription, "shown" } }));

    ASSERT_TRUE (gui::click (child ("editDescriptionButton")));
    ASSERT_TRUE (gui::typeText ("mine now"));
    ASSERT_TRUE (gui::click (child ("saveDescriptionButton")));

    // The row refuses the change, and the pane goes back to the item's text: neither the typed
    // draft nor the stored description is shown.
    EXPECT_EQ (storedDescription (model(), fx::annaLead), before);
    EXPECT_EQ (child<juce::TextEditor> ("descriptionEditor").getText(), "shown");
    EXPECT_EQ (view().getSavedDescription(), "shown");
}

TEST_F (DetailViewTest, CancelAndFocusLossPutTheSavedTextBack)
{
    showPane();
    pane->setSonoplate (editableItemOf (fx::userLead));
    // Read from the view and not written out, so the test holds for whatever description the
    // preset comes with.
    const auto saved = view().getSavedDescription();
    auto& editor = child<juce::TextEditor> ("descriptionEditor");

    ASSERT_TRUE (gui::click (child ("editDescriptionButton")));
    ASSERT_TRUE (gui::typeText ("draft"));
    ASSERT_TRUE (gui::click (child ("cancelDescriptionButton")));
    EXPECT_EQ (editor.getText(), saved);
    EXPECT_FALSE (editor.isEnabled());
    EXPECT_TRUE (child ("editDescriptionButton").isVisible());

    // Losing the focus reverts the text but stays in editing.
    ASSERT_TRUE (gui::click (child ("editDescriptionButton")));
    ASSERT_TRUE (gui::typeText ("draft"));
    // Tab has to move the focus on and not be typed as a character. If the focus stayed, the
    // checks after it would prove nothing, hence the ASSERT on the next line.
    ASSERT_TRUE (gui::pressKey (juce::KeyPress (juce::KeyPress::tabKey)));
    ASSERT_FALSE (editor.hasKeyboardFocus (false));
    EXPECT_EQ (editor.getText(), saved);
    EXPECT_TRUE (child ("saveDescriptionButton").isVisible());
    // Leaving the editor is not a save: the draft has reached neither the row nor the saved text.
    EXPECT_EQ (storedDescription (model(), fx::userLead), saved);

    // A new preset ends the editing.
    pane->setSonoplate (editableItemOf (fx::userLead));
    // The item given is the same preset again, so it is the call to setSonoplate that ends the
    // editing, not a change of id.
    EXPECT_FALSE (editor.isEnabled());
    EXPECT_FALSE (child ("saveDescriptionButton").isVisible());
}

//==============================================================================
TEST_F (DetailViewTest, TheVideoLinkOpensTheWatchPageOfACheckedId)
{
    // Catches the address that would go to the browser, so it has to exist before the link is
    // clicked.
    uitest::FakeXdgOpen browser;
    showPane();
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateYouTubeId, "abc_DEF-123" } }));
    auto& video = child<juce::HyperlinkButton> ("videoButton");
    ASSERT_TRUE (video.isVisible());
    EXPECT_EQ (video.getURL().toString (true), "https://video.example.com/watch?v=abc_DEF-123");

    ASSERT_TRUE (gui::click (video));
    // Waits for the call to arrive, since opening a link hands over to another program. The call
    // must carry the address as its single argument, with nothing added.
    const auto calls = browser.waitForCalls (1);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray ("https://video.example.com/watch?v=abc_DEF-123"));

    // Each id follows one that may have shown the button, so the pane must hide it and not just
    // leave it unset. The 65 letters are one more than the longest id allowed.
    for (const auto& id : { juce::String ("a b"), juce::String ("x\"y"), juce::String::repeatedString ("a", 65), juce::String() })
    {
        pane->setSonoplate (item ({ { Library::jsonKeySonoplateYouTubeId, id } }));
        EXPECT_FALSE (child ("videoButton").isVisible()) << id;
    }

    // A host outside its form hides the link too.
    auto options = testOptions();
    options.videoHost = "evil.example.com/x?";
    // The host comes in with the options, so the pane is shown anew. The id that follows is well
    // formed, which leaves the host as the one reason to hide the link.
    showPane (900, 620, options);
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateYouTubeId, "abc" } }));
    EXPECT_FALSE (child ("videoButton").isVisible());
}

//==============================================================================
class DetailExportTest : public DetailViewTest
{
protected:
    void SetUp() override
    {
        DetailViewTest::SetUp();
        // By default the chooser answers at once with the temporary folder. Tests change this in
        // three ways: another folder, an empty array for a cancelled choice, or a reset answer,
        // which leaves the request pending until the test calls it back.
        choosers.answer = juce::Array<juce::File> { folder };
    }

    // Stores a preset through the storage and returns the id that the storage fills in. It uses
    // EXPECT because ASSERT works only in functions that return nothing; after a failed store the
    // test goes on with whatever id it got.
    juce::String storeUserPreset (const juce::String& name, const juce::String& description = "described", int dataBytes = 504)
    {
        juce::String id;
        EXPECT_TRUE (model().storage.storeSonoplate (name, id, testsupport::presetData (3, dataBytes), 26, fx::harmony, "Ostrel Harmony", description));
        return id;
    }

    // Looks at files directly in the folder. The flags do not skip hidden files, so a temporary
    // left behind under a name starting with a dot would be counted too.
    juce::Array<juce::File> exportedFiles() const { return folder.findChildFiles (juce::File::findFiles, false, "*"); }

    // The exported file's JSON, through the reader's own checks.
    juce::var readBack (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (file.loadFileAsData (bytes));
        // A view of the model's key and not a copy: the model must keep the key alive until the
        // decode below is done.
        const std::span<const std::uint8_t> key (model().exportKey.get(), (size_t) model().exportKeyLength);
        const auto decoded = sprfile::decode (bytes, key);
        EXPECT_TRUE (decoded.result.wasOk()) << decoded.result.getErrorMessage();
        juce::var document;
        // If the parse fails, the document stays void and its fields read as empty, so the
        // comparisons in the calling test fail as well.
        EXPECT_TRUE (boundedjson::parse (decoded.text, document).wasOk());
        return document;
    }

    void exportShown()
    {
        // A failed ASSERT leaves only this helper and not the test that called it, so a caller
        // needs its own check of the requests or files.
        ASSERT_TRUE (child ("exportButton").isVisible());
        ASSERT_TRUE (gui::click (child ("exportButton")));
    }

    // Declared before folder, which takes its path from it: members are initialised in the order
    // they stand in.
    testsupport::TempFolder temp { "sonoplate-detail-export" };
    const juce::File folder { temp.path().string() };
    AnsweringChoosers choosers;
    // Declared after choosers, so it is destroyed first and the choosers it refers to outlive
    // their installation.
    ui::ScopedFileChoosers installed { choosers };
};

TEST_F (DetailExportTest, AUserPresetIsWrittenAsAFileThatReadsBack)
{
    // Quotes, a line break and a backslash all need escaping in JSON, so an exact match after
    // reading back shows that writer and reader agree on it.
    const auto description = juce::String ("say \"hi\"\nsecond line \\ end");
    const auto id = storeUserPreset ("My Tone", description);
    showPane();
    pane->setSonoplate (detailItemOf (id));

    exportShown();
    // ASSERT, because the lines below index the first request.
    ASSERT_EQ (choosers.requests.size(), 1u);
    EXPECT_EQ (choosers.requests[0].title, "Choose a directory...");
    EXPECT_EQ (choosers.requests[0].patterns, "*");
    EXPECT_EQ (choosers.requests[0].initialLocation, juce::File::getSpecialLocation (juce::File::userHomeDirectory)) << "never used before: the user's home";
    EXPECT_NE (choosers.requests[0].flags & juce::FileBrowserComponent::canSelectDirectories, 0);
    EXPECT_EQ (choosers.requests[0].flags & juce::FileBrowserComponent::canSelectFiles, 0);

    const auto file = folder.getChildFile ("My Tone.spr");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (invokedIds(), std::vector<juce::CommandID> { ids::sonoplateExported });

    const auto document = readBack (file);
    EXPECT_EQ (document["sonoplateId"].toString(), id);
    EXPECT_EQ (document["sonoplateName"].toString(), "My Tone");
    EXPECT_EQ (document["description"].toString(), description);
    // The artist is written as the user's own; midiId further down is the 26 that storeUserPreset
    // passed in.
    EXPECT_EQ (document["artistId"].toString(), "local");
    EXPECT_EQ (document["midiId"].toString(), "26");
    EXPECT_EQ (document["effectId"].toString(), juce::String (fx::harmony));
    EXPECT_EQ (document["sonoplateEffectTemplate"].toString(), "Ostrel Harmony");

    // Twice more: numbered names beside it, each with its notice; the chooser opens where it wrote last,
    // a folder the settings keep for the next start.
    exportShown();
    exportShown();
    ASSERT_EQ (choosers.requests.size(), 3u);
    EXPECT_EQ (choosers.requests[2].initialLocation, folder);
    EXPECT_EQ (model().storage.settings.getUserSettings()->getValue (SettingsStorage::settingsKeyLastExportFolder), folder.getFullPathName());
    EXPECT_TRUE (folder.getChildFile ("My Tone(2).spr").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("My Tone(3).spr").existsAsFile());
    EXPECT_EQ (exportedFiles().size(), 3);
    EXPECT_EQ (invokedIds().size(), 3u);
}

// The folder the export wrote to last is in the settings file, so the next start's chooser opens there;
// once that folder is gone, or a file has taken its name, the chooser opens the user's home.
TEST_F (DetailExportTest, TheChooserOpensWhereItWroteLastUntilThatFolderIsGone)
{
    showPane();
    pane->setSonoplate (detailItemOf (storeUserPreset ("My Tone")));
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    enum class Change
    {
        none,
        removed,
        fileInItsPlace
    };

    struct Case
    {
        const char* what;
        Change change;
        bool opensThere;
    };

    // Each text also names a folder inside the temporary one, so the cases cannot see each other's
    // files. The flag tells whether the second chooser starts in that folder or in the user's
    // home.
    const Case cases[] = {
        { "the folder stays", Change::none, true },
        { "the folder removed", Change::removed, false },
        { "a file in its place", Change::fileInItsPlace, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto chosen = folder.getChildFile (c.what);
        ASSERT_TRUE (chosen.createDirectory().wasOk());
        choosers.answer = juce::Array<juce::File> { chosen };
        // The first export of the case: it makes this folder the last one written to. What the
        // case is about is where the second export's chooser starts.
        exportShown();
        ASSERT_TRUE (chosen.getChildFile ("My Tone.spr").existsAsFile());

        // The settings file written and read again, as the next start reads it.
        ASSERT_TRUE (model().storage.settings.saveIfNeeded());
        {
            // A second storage on the same root sees only what was saved to disk. The block ends
            // its life before the folder is changed and the pane exports again.
            SettingsStorage next (model().storage.cacheRoot);
            EXPECT_EQ (next.getUserSettings()->getValue (SettingsStorage::settingsKeyLastExportFolder), chosen.getFullPathName());
            EXPECT_EQ (chooserfolders::startingFolder (next, SettingsStorage::settingsKeyLastExportFolder), chosen);
        }

        // A file can take the folder's name only once the folder is gone, so both changes begin
        // with the removal.
        if (c.change != Change::none)
            ASSERT_TRUE (chosen.deleteRecursively());
        if (c.change == Change::fileInItsPlace)
            ASSERT_TRUE (chosen.replaceWithText ("not a folder"));
        // Only the starting folder of this request matters. After a change the scripted answer no
        // longer names a folder, so the file itself is not checked.
        exportShown();
        EXPECT_EQ (choosers.requests.back().initialLocation, c.opensThere ? chosen : home) << choosers.requests.back().initialLocation.getFullPathName();
    }
}

// A link left at the export's name, even one pointing nowhere, is never written through: the export takes
// the next name and nothing appears where the link points.
TEST_F (DetailExportTest, ALinkAtTheNameIsNeverWrittenThrough)
{
    testsupport::TempFolder elsewhere { "sonoplate-detail-export-elsewhere" };
    // This file is never created, so the link made below points at nothing.
    const auto outside = juce::File (elsewhere.path().string()).getChildFile ("taken.spr");
    const auto link = folder.getChildFile ("My Tone.spr");
    ASSERT_TRUE (outside.createSymbolicLink (link, false));
    // Asks for the link itself: exists() follows links and would report a dangling one as a free
    // name.
    ASSERT_TRUE (link.isSymbolicLink());

    showPane();
    pane->setSonoplate (detailItemOf (storeUserPreset ("My Tone")));
    exportShown();

    // Writing through the link would have created this file, so its absence shows that the name
    // was skipped and not used.
    EXPECT_FALSE (outside.exists());
    EXPECT_TRUE (link.isSymbolicLink());
    const auto written = folder.getChildFile ("My Tone(2).spr");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (written.isSymbolicLink());
    EXPECT_EQ (readBack (written)["sonoplateName"].toString(), "My Tone");
    EXPECT_EQ (invokedIds(), std::vector<juce::CommandID> { ids::sonoplateExported });
}

TEST_F (DetailExportTest, NamesBecomeFilesDirectlyInTheChosenFolder)
{
    // With the slashes dropped, ../../x keeps its four dots and the x; of /// nothing is left, so
    // the default name steps in.
    const std::pair<juce::String, juce::String> rows[] = {
        { "../../x", "....x.spr" },
        { "///", "SonoPlate.spr" },
    };
    showPane();
    for (const auto& [name, fileName] : rows)
    {
        pane->setSonoplate (detailItemOf (storeUserPreset (name)));
        exportShown();
        EXPECT_TRUE (folder.getChildFile (fileName).existsAsFile()) << name;
    }

    // Each euro sign takes 3 bytes in UTF-8, so 300 of them make 900 bytes, far beyond the 255
    // allowed below. Counting characters instead of bytes would let too long a name through.
    const auto euros = juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), 300);
    pane->setSonoplate (detailItemOf (storeUserPreset (euros)));
    exportShown();

    const auto files = exportedFiles();
    // Two files from the rows and one from the long name: none overwrote another and none landed
    // elsewhere.
    ASSERT_EQ (files.size(), 3);
    for (const auto& file : files)
    {
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_LE ((int) file.getFileName().getNumBytesAsUTF8(), 255);
    }
    EXPECT_EQ (invokedIds().size(), 3u);
}

TEST_F (DetailExportTest, AnAccountsPresetIsExportedAsTheUsersOwn)
{
    const auto id = storeUserPreset ("Cloud Tone");
    // Changes the creator directly in the table, before the item is made, so the pane is built
    // from a row that belongs to an account.
    ASSERT_EQ (model().storage.database->execute (("UPDATE sonoplate SET creatorId='account-7' WHERE id='" + id + "'").toRawUTF8()), 0);
    showPane();
    pane->setSonoplate (detailItemOf (id));

    exportShown();
    const auto document = readBack (folder.getChildFile ("Cloud Tone.spr"));
    // The account's id must not reach the file, while the preset keeps its own id.
    EXPECT_EQ (document["artistId"].toString(), "local");
    EXPECT_EQ (document["sonoplateId"].toString(), id);
}

TEST_F (DetailExportTest, TheSmallestExportIsLongerThanTheReadersMinimum)
{
    // A one-letter name, no description, the preset blob's 24-byte header only.
    const auto id = storeUserPreset ("a", "", 24);
    showPane();
    pane->setSonoplate (detailItemOf (id));
    exportShown();

    const auto file = folder.getChildFile ("a.spr");
    ASSERT_TRUE (file.existsAsFile());
    // Checks the size on disk against the number; the reader's own checks in readBack then have to
    // accept the same file.
    EXPECT_GT (file.getSize(), 200);
    readBack (file);
}

TEST_F (DetailExportTest, NothingIsWrittenForAnArtistPresetOrACancelledChoice)
{
    showPane();

    // The maker's preset, even under an item that claims otherwise: the stored flag decides.
    pane->setSonoplate (detailItemOf (fx::annaLead));
    EXPECT_FALSE (child ("exportButton").isVisible());
    // The claim makes the export button visible, so the click really happens. The refusal has to
    // come from the stored preset, before a chooser is even asked for.
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateId, fx::annaLead }, { Library::jsonKeySonoplateIsUser, true } }));
    exportShown();
    EXPECT_TRUE (choosers.requests.empty());

    // Cancelled, or something that is not a folder.
    pane->setSonoplate (detailItemOf (storeUserPreset ("Kept Home")));
    choosers.answer = juce::Array<juce::File>();
    exportShown();
    choosers.answer = juce::Array<juce::File> { folder.getChildFile ("missing") };
    exportShown();
    // Both tries got as far as the chooser, so here it is the answer that stops the export: first
    // an empty one, then a folder that was never created.
    EXPECT_EQ (choosers.requests.size(), 2u);

    EXPECT_TRUE (exportedFiles().isEmpty());
    EXPECT_TRUE (invokedIds().empty());
}

TEST_F (DetailExportTest, AFailingWriteLeavesNoFileAndNoNotice)
{
    // The file is created, then the stream refuses after a few bytes.
    struct Refusing : checkedwrite::Stream
    {
        bool sync() override { return true; }
        bool write (const void*, size_t bytes) override
        {
            // A write that would pass 8 bytes is refused whole and leaves the count alone: after 5
            // accepted bytes, 4 more make 9 and fail, while 3 would still fit.
            if (written + (juce::int64) bytes > 8)
                return false;
            written += (juce::int64) bytes;
            return true;
        }
        juce::int64 written = 0;
    };

    auto options = testOptions();
    options.openExportStream = [] (const juce::File& file) -> std::unique_ptr<checkedwrite::Stream>
    {
        // Puts a real file in place first, so there is something to clean up; without it the empty
        // folder at the end would prove nothing.
        file.create();
        return std::make_unique<Refusing>();
    };
    showPane (900, 620, options);
    pane->setSonoplate (detailItemOf (storeUserPreset ("Doomed")));
    exportShown();

    // The chooser was asked and answered with a usable folder, so the missing file comes from the
    // failed write and not from an export that never began.
    EXPECT_EQ (choosers.requests.size(), 1u);
    EXPECT_TRUE (exportedFiles().isEmpty());
    EXPECT_TRUE (invokedIds().empty());
}

TEST_F (DetailExportTest, AnAnswerAfterThePaneMovedOnExportsNothing)
{
    // With no answer set, the chooser keeps the pane's callback in pending, and the test decides
    // when it runs.
    choosers.answer.reset();
    showPane();
    pane->setSonoplate (detailItemOf (storeUserPreset ("First")));
    exportShown();
    ASSERT_TRUE (choosers.pending != nullptr);

    pane->setSonoplate (detailItemOf (storeUserPreset ("Second")));
    // The folder is a good one, yet neither preset may be written: the question was asked for the
    // first and the pane now shows the second.
    choosers.pending (juce::Array<juce::File> { folder });
    EXPECT_TRUE (exportedFiles().isEmpty());

    // And after the pane went.
    exportShown();
    // Moved into a local so that it can be called after the pane is destroyed. It must then notice
    // that its pane is gone and not touch it.
    auto done = std::move (choosers.pending);
    window.reset();
    pane.reset();
    done (juce::Array<juce::File> { folder });
    EXPECT_TRUE (exportedFiles().isEmpty());
}

//==============================================================================
TEST_F (DetailViewTest, ADropHandsTheFirstPathOnWhenItIsNotEmpty)
{
    UserProfileImageDragAndDropComponent target;
    // Interest does not depend on the file type: even a text file is accepted at this stage.
    EXPECT_TRUE (target.isInterestedInFileDrag ({ "anything.txt" }));

    target.fileDragEnter ({ "/tmp/a.png" }, 1, 1);
    EXPECT_TRUE (target.dragHovering);
    target.fileDragExit ({ "/tmp/a.png" });
    EXPECT_FALSE (target.dragHovering);

    target.fileDragEnter ({ "/tmp/a.png" }, 1, 1);
    target.filesDropped ({ "/tmp/a.png", "/tmp/b.png" }, 1, 1);
    EXPECT_EQ (target.droppedFilePath, "/tmp/a.png");
    // A drop ends the hovering by itself, with no fileDragExit in between.
    EXPECT_FALSE (target.dragHovering);
    EXPECT_EQ (invokedIds(), std::vector<juce::CommandID> { ids::userProfileImageAdded });

    // An empty first path and an empty list are both ignored. The count below stays at the 1 from
    // the real drop, and the empty list must not be indexed.
    target.filesDropped ({ "" }, 1, 1);
    target.filesDropped ({}, 1, 1);
    EXPECT_EQ (invokedIds().size(), 1u);
}
} // namespace detailviewtests

namespace detailviewtests
{
TEST_F (DetailExportTest, HostileNamesAndDescriptionsAreShownAndExportedExactly)
{
    // Mixes characters that JSON has to escape, among them a tab and the control character 7, with
    // a three-byte euro sign, and then adds 10 times 1000 digits, so that cutting a long text
    // short would show up too.
    const auto hostile = juce::String ("q\"b\\s/t\tbell") + juce::String::charToString (7) + juce::String::fromUTF8 (" \xe2\x82\xac ")
                         + juce::String::repeatedString ("0123456789", 1000);
    const auto id = storeUserPreset ("Name \"with\" \\ and\ttab", hostile);
    showPane();
    pane->setSonoplate (detailItemOf (id));
    EXPECT_EQ (view().getTitle(), "Name \"with\" \\ and\ttab");
    EXPECT_EQ (child<juce::TextEditor> ("descriptionEditor").getText(), hostile);

    exportShown();
    const auto files = exportedFiles();
    // The file is found by listing the folder, because characters that a file name cannot hold are
    // dropped from this name. The exact name is checked inside the document instead.
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getParentDirectory(), folder);
    const auto document = readBack (files[0]);
    EXPECT_EQ (document["sonoplateName"].toString(), "Name \"with\" \\ and\ttab");
    EXPECT_EQ (document["description"].toString(), hostile);
}
} // namespace detailviewtests
