// The transfer of the six cached content packages into the database: the generated fixture end to end,
// missing and broken files, stop requests, a busy database and the validator's report.
#include "content/TransferTestSupport.h"

#include "content/ContentServiceConfig.h"
#include "storage/TimeText.h"

#include <limits>

namespace
{
using namespace transfertest;

// Has to match the printed title to the last space, because a key is appended to it directly when
// a test looks for one.
const juce::String reportTitle = "Validate online content from XML to Database update with beta key: ";

// The fixture's join rows: one per item of each product's effect list.
int joinRowsOf (const contentfixture::Content& content)
{
    // Repeats within a list are counted too, so this is the number of list items, not of distinct
    // pairs.
    int rows = 0;

    for (const auto& product : content.products)
        rows += (int) product.effects.size();

    return rows;
}

// Adds nothing to the fixture; it gives these tests their suite name and PackagePastTheBound a
// base.
class CacheTransfer : public TransferFixture
{
};

TEST_F (CacheTransfer, TheGeneratedFixtureLandsWholeAndASecondRunWritesNothing)
{
    installFixture();
    const auto& content = publicContent();

    ASSERT_TRUE (transfer());

    EXPECT_EQ (count ("productType"), (int) content.productTypes.size());
    EXPECT_EQ (count ("selectType"), (int) content.selectTypes.size());
    EXPECT_EQ (count ("effect"), (int) content.effects.size());
    EXPECT_EQ (count ("product"), (int) content.products.size());
    EXPECT_EQ (count ("artist"), (int) content.artists.size());
    EXPECT_EQ (count ("sonoplate"), (int) content.presets.size());
    EXPECT_EQ (count ("joinProductEffect"), joinRowsOf (content));
    // The argument may carry a WHERE clause after the table name. Equal to the full count above,
    // it shows that no preset came in as a user's own or without read permission.
    EXPECT_EQ (count ("sonoplate WHERE isUser = 0 AND readPermission = 1"), (int) content.presets.size());

    // Every preset validated, and the report went out under the title without the default key.
    EXPECT_EQ (validator().testResults.size(), 0); // printed and emptied
    EXPECT_TRUE (validator().consoleText.contains (reportTitle));
    // The run used the default key, which starts with the access code, so the code must not show
    // up anywhere in the report.
    EXPECT_FALSE (validator().consoleText.contains (content::accessCode()));

    EXPECT_TRUE (validator().consoleText.contains ("Number of sonoplates failing the test: 0\n"));
    EXPECT_TRUE (validator().consoleText.contains ("Number of sonoplates passing the test: " + juce::String ((int) content.presets.size()) + "\n"));

    // Stored data is the unpacked dump, and times are stored in the one UTC form.
    const auto& first = content.presets.front();
    // SQLite's hex() writes capitals without gaps, so the expected text uses group size 0 and is
    // turned to upper case.
    EXPECT_EQ (text ("SELECT hex(data) FROM sonoplate WHERE id = '" + first.id + "'"), juce::String::toHexString (first.blob.getData(), (int) first.blob.getSize(), 0).toUpperCase());
    EXPECT_EQ (text ("SELECT updated FROM sonoplate WHERE id = '" + first.id + "'"), appdatabase::utcTimeTextOfIso8601 (first.updated));
    EXPECT_EQ (text ("SELECT graphicsUpdated FROM product LIMIT 1"), appdatabase::timeZeroText());

    // Taken after the first run: an unchanged total shows that the second run touched no row,
    // which equal row counts alone would not show for updates.
    const auto changes = totalChanges();
    RecordingReceiver receiver;
    ASSERT_TRUE (transfer (false, &receiver));
    EXPECT_EQ (totalChanges(), changes);
    EXPECT_EQ (receiver.resultInfo, "Updated 0 existing SonoPlates");
}

TEST_F (CacheTransfer, AForcedRunStepsEveryRecordButKeepsTheNewerTypeRows)
{
    installFixture();
    ASSERT_TRUE (transfer());

    const auto productTypes = snapshot ("productType");
    const auto selectTypes = snapshot ("selectType");
    const auto changes = totalChanges();

    RecordingReceiver receiver;
    ASSERT_TRUE (transfer (true, &receiver));

    // Forcing does not reach the two type tables: their rows have to come out identical.
    EXPECT_EQ (snapshot ("productType"), productTypes);
    EXPECT_EQ (snapshot ("selectType"), selectTypes);

    // Artists and presets are overwritten whatever their time: each counts as a change.
    EXPECT_GE (totalChanges() - changes, (int) (publicContent().artists.size() + publicContent().presets.size()));
    EXPECT_TRUE (receiver.resultInfo.startsWith ("Updated ")) << receiver.resultInfo;
    // The prefix check above would accept a count of zero, so zero is ruled out separately.
    EXPECT_NE (receiver.resultInfo, "Updated 0 existing SonoPlates");
}

TEST_F (CacheTransfer, AMissingOrBrokenFileEndsTheRunThere)
{
    // Product types and select types are written before the effects. A broken product type file
    // therefore leaves 0 type rows, while a broken effects file leaves both tables filled, 6 rows
    // together. The texts cover an empty file, one cut off in the middle, a document type with an
    // entity, and plain text.
    const struct
    {
        CacheStorage::XmlFileTypes file;
        const char* text; // null: the file is missing
        int typesWritten; // product types and select types written before the failure
    } cases[] = {
        { CacheStorage::productTypes, nullptr, 0 },
        { CacheStorage::productTypes, "", 0 },
        { CacheStorage::productTypes, "<Result><a:CmsProductTypeFull>", 0 },
        { CacheStorage::productTypes, "<!DOCTYPE r [<!ENTITY e \"x\">]><Result>&e;</Result>", 0 },
        { CacheStorage::effects, "not xml at all", 6 },
    };

    for (const auto& c : cases)
    {
        // Writes the whole set again, which undoes the damage of the case before.
        installFixture();

        if (c.text == nullptr)
            ASSERT_TRUE (cacheFile (c.file).deleteFile());
        else
            writeCacheFile (c.file, c.text);

        EXPECT_FALSE (transfer());
        EXPECT_EQ (count ("productType") + count ("selectType"), c.typesWritten) << CacheStorage::xmlFileName (c.file);
        EXPECT_EQ (count ("effect") + count ("product") + count ("artist") + count ("sonoplate"), 0);
        // The last case leaves 6 type rows behind; emptying both tables lets each case count only
        // rows of its own run.
        db().execute ("DELETE FROM productType; DELETE FROM selectType;");
    }
}

// The fixture's preset package with as many empty elements again as the largest package the service
// sends may hold children: one element too many for the program's bound.
class PackagePastTheBound : public CacheTransfer
{
protected:
    // Leaves a preset package that is well formed and holds the fixture's real records, so that
    // its element count is the only reason to refuse it.
    void growThePresetPackage()
    {
        installFixture();
        auto text = cacheFile (CacheStorage::sonoplates).loadFileAsString();
        // The last closing tag belongs to the root element. Inserting in front of it makes the new
        // elements direct children of the root, which is what the bound on children counts.
        const auto end = text.lastIndexOf ("</");
        ASSERT_GT (end, 0);
        text = text.substring (0, end) + juce::String::repeatedString ("<a/>", appdatabase::maximumContentDocumentChildren) + text.substring (end);
        writeCacheFile (CacheStorage::sonoplates, text);
        // Uses the program's default bound, whatever largestPackageBytes a test has set.
        ASSERT_FALSE (appdatabase::isSafeToParse (text));
    }
};

TEST_F (PackagePastTheBound, IsRefusedWholeByTheProgramsTransfer)
{
    growThePresetPackage();

    EXPECT_FALSE (transfer());
    // The real records stand in front of the added elements, yet none of them is stored: the
    // package is refused before its records are read.
    EXPECT_EQ (count ("sonoplate"), 0);
    EXPECT_EQ (count ("artist"), (int) publicContent().artists.size()); // the packages before it stay
}

TEST_F (PackagePastTheBound, IsTakenByATransferGivenABoundForPackagesThatLarge)
{
    // Has to be set before the transfer. Twice the package size allows twice the children, which
    // leaves room for the added elements, one full bound of them, plus the fixture's own records.
    largestPackageBytes = 2 * appdatabase::largestContentPackageBytes;
    growThePresetPackage();

    EXPECT_TRUE (transfer());
    EXPECT_EQ (count ("sonoplate"), (int) publicContent().presets.size());
}

TEST (ContentDocumentBounds, FollowThePackageSizeFromTheLargestPackagesBounds)
{
    const auto atLargest = appdatabase::contentDocumentBoundsFor (appdatabase::largestContentPackageBytes);
    EXPECT_EQ (atLargest.children, appdatabase::maximumContentDocumentChildren);
    EXPECT_EQ (atLargest.elements, appdatabase::maximumContentDocumentElements);

    // The bounds grow in proportion to the package size: double the bytes, double the children and
    // elements.
    const auto atTwice = appdatabase::contentDocumentBoundsFor (2 * appdatabase::largestContentPackageBytes);
    EXPECT_EQ (atTwice.children, 2 * appdatabase::maximumContentDocumentChildren);
    EXPECT_EQ (atTwice.elements, 2 * appdatabase::maximumContentDocumentElements);

    // No text past the largest int is parsed: a larger size gives that one's bounds, without overflowing.
    const auto atHuge = appdatabase::contentDocumentBoundsFor (std::numeric_limits<juce::int64>::max());
    const auto atLargestText = appdatabase::contentDocumentBoundsFor (std::numeric_limits<int>::max());
    EXPECT_EQ (atHuge.children, atLargestText.children);
    EXPECT_EQ (atHuge.elements, atLargestText.elements);
    // Keeps the cap from passing by accident with bounds that have wrapped round to something
    // small.
    EXPECT_GT (atHuge.elements, atTwice.elements);
    // Even a size of zero leaves room for some children.
    EXPECT_GT (appdatabase::contentDocumentBoundsFor (0).children, 0);
}

TEST_F (CacheTransfer, WithoutThePresetFileTheOtherKindsStayAndNoReportIsPrinted)
{
    installFixture();
    ASSERT_TRUE (cacheFile (CacheStorage::sonoplates).deleteFile());

    // The run fails at the preset file, but what the earlier files brought in is already committed
    // and stays.
    EXPECT_FALSE (transfer());
    EXPECT_EQ (count ("artist"), (int) publicContent().artists.size());
    EXPECT_EQ (count ("product"), (int) publicContent().products.size());
    EXPECT_EQ (count ("sonoplate"), 0);
    EXPECT_EQ (cache().index.getArtists().size(), publicContent().artists.size()); // reloaded after the artists
    // The report belongs to a run that got through the presets, so not even its title may appear.
    EXPECT_FALSE (validator().consoleText.contains (reportTitle));
}

TEST_F (CacheTransfer, ARunThatFailsAfterTheArtistFileLeavesTheWholeArtistIndex)
{
    // What the library shows of every artist: picture, description, kind and product and effect links.
    const auto artistIndex = [this]
    {
        juce::StringArray lines;

        for (const auto& record : publicContent().artists)
        {
            // Reads the cache's index in memory, not the database, because the index is what a
            // failed run could leave incomplete.
            const auto artist = cache().getArtistById (record.id);

            // A lost artist gets a line of its own, so the comparison shows which one is gone
            // instead of reading through a null pointer.
            if (artist == nullptr)
            {
                lines.add (record.id + " missing");
                continue;
            }

            juce::StringArray products;

            for (const auto& product : artist->products)
                products.add (product == nullptr ? "null" : juce::String (product->cmsId));

            // Products are compared by id and in order, effects only by their number.
            lines.add (record.id + "|" + artist->locationImageMain + "|" + artist->description + "|" + juce::String (artist->segmentKind) + "|" + products.joinIntoString (",") + "|"
                       + juce::String (artist->effects.size()));
        }

        return lines.joinIntoString ("\n");
    };

    installFixture();
    ASSERT_TRUE (transfer());
    // Written straight to the table, behind the cache's back, so the index has to be rebuilt
    // before it shows the picture names.
    ASSERT_EQ (db().execute ("UPDATE artist SET locationImageMain = 'picture-' || creatorId || '.png'"), SQLITE_OK); // as the picture download records them
    cache().InitBusinessEntitiesFromDatabase (nullptr);
    const auto whole = artistIndex();

    // The short form lacks every one of these.
    int described = 0, withKind = 0, linked = 0;

    for (const auto& record : publicContent().artists)
    {
        const auto artist = cache().getArtistById (record.id);
        ASSERT_NE (artist, nullptr);
        described += artist->description.isNotEmpty() ? 1 : 0;
        withKind += artist->segmentKind != 0 ? 1 : 0;
        linked += artist->products.isEmpty() ? 0 : 1;
        ASSERT_TRUE (artist->locationImageMain.endsWith (".png"));
    }

    // The product is zero as soon as one count is zero. This makes sure the fixture has at least
    // one artist with a description, one with a kind and one with products; without them the
    // comparison could not notice their loss.
    ASSERT_GT (described * withKind * linked, 0);

    const struct
    {
        const char* name;
        // Runs after installFixture, so each case changes a fresh set of files.
        std::function<void()> prepare;
    } cases[] = {
        { "no preset file", [this]
          { ASSERT_TRUE (cacheFile (CacheStorage::sonoplates).deleteFile()); } },
        { "a preset file that is no document", [this]
          { writeCacheFile (CacheStorage::sonoplates, "not xml"); } },
        { "a busy database at the preset file",
          [this]
          {
              // One preset newer than the database: the only file with something to write.
              auto presets = cacheFile (CacheStorage::sonoplates).loadFileAsString();
              // Points just behind the first opening tag, which is 11 characters long: a tag found
              // at 100 gives 111. The text from there to the next "<" is replaced, so only the
              // first preset gets a new time.
              const auto from = presets.indexOf ("<a:Updated>") + juce::String ("<a:Updated>").length();
              presets = presets.replaceSection (from, presets.indexOf (from, "<") - from, "2098-01-01T00:00:00.000+00:00");
              writeCacheFile (CacheStorage::sonoplates, presets);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        installFixture();
        c.prepare();

        // Another connection reading: only a file that writes cannot commit.
        appdatabase::DBal other (db().getPath().c_str());
        // A plain BEGIN takes no lock yet; the SELECT after it takes the read lock, which is held
        // until COMMIT.
        ASSERT_EQ (other.execute ("BEGIN"), SQLITE_OK);
        ASSERT_EQ (other.execute ("SELECT count(*) FROM sonoplate"), SQLITE_OK);

        EXPECT_FALSE (transfer());
        // Ends the read before the next case starts and before the index is compared.
        ASSERT_EQ (other.execute ("COMMIT"), SQLITE_OK);
        // The database still holds every artist, so the index must match the full one even though
        // the run failed.
        EXPECT_EQ (artistIndex(), whole);
    }
}

TEST_F (CacheTransfer, TheReceiverGetsOneStepBeforeAnyFileIsRead)
{
    RecordingReceiver receiver;
    // The step arrives although the run fails for want of files, so it is sent before the first
    // file is opened.
    EXPECT_FALSE (transfer (false, &receiver)); // no files at all
    EXPECT_EQ (receiver.texts, juce::StringArray ({ "Loading artists and SonoPlates into database..." }));

    installFixture();
    // A fresh receiver, because the first one still holds the text of the failed run.
    RecordingReceiver second;
    EXPECT_TRUE (transfer (false, &second));
    EXPECT_EQ (second.texts, juce::StringArray ({ "Loading artists and SonoPlates into database..." })); // fewer than 500 presets
}

TEST_F (CacheTransfer, AStopRequestEndsTheRunBeforeTheNextFileIsWritten)
{
    // Never started: the transfer only asks whether the thread should exit, and that flag can be
    // set without running it. The empty run is needed because juce::Thread leaves it pure virtual.
    struct Idle : juce::Thread
    {
        Idle()
            : juce::Thread ("idle")
        {
        }

        void run() override {}
    } thread;

    installFixture();
    thread.signalThreadShouldExit();

    EXPECT_FALSE (transfer (false, nullptr, &thread));
    // Product types are the first table written, so no row here means the request was noticed
    // before any writing.
    EXPECT_EQ (count ("productType"), 0);
}

TEST_F (CacheTransfer, ABusyDatabaseRollsTheFileBackAndEndsTheRun)
{
    installFixture();

    // Another connection in a read transaction: the commit cannot take the file.
    appdatabase::DBal other (db().getPath().c_str());
    // BEGIN and a SELECT together hold a read lock until COMMIT, so the transfer can prepare its
    // rows but not commit them.
    ASSERT_EQ (other.execute ("BEGIN"), SQLITE_OK);
    ASSERT_EQ (other.execute ("SELECT count(*) FROM productType"), SQLITE_OK);

    EXPECT_FALSE (transfer());
    ASSERT_EQ (other.execute ("COMMIT"), SQLITE_OK);
    // Counted after the other connection has let go, so zero means the rows were rolled back and
    // not merely hidden by the lock.
    EXPECT_EQ (count ("productType"), 0);

    // Nothing is left open on the connection for later writes to join.
    EXPECT_TRUE (db().withConnection ([] (sqlite3* connection)
                                      { return sqlite3_get_autocommit (connection) != 0; }));

    // The lock is free again: the same files go in.
    EXPECT_TRUE (transfer());
    EXPECT_EQ (count ("productType"), (int) publicContent().productTypes.size());
}

TEST_F (CacheTransfer, TheReportTitleNamesAKeyOtherThanTheDefault)
{
    // Documents without records are enough: the run succeeds and still prints its report.
    installEmptyDocuments();
    // Has to come before the transfer, which puts the key into the title. The default key is left
    // out there, any other is named.
    cache().setCurrentKey ("BETA_KEY");

    ASSERT_TRUE (transfer());
    EXPECT_TRUE (validator().consoleText.contains (reportTitle + "BETA_KEY"));
}

int presetRows (const juce::File& file)
{
    appdatabase::DBal filled (file.getFullPathName().toRawUTF8());
    // Reads through a connection of its own, apart from the one that filled the file. std::stoi
    // throws when the text is no number, so an unreadable result fails the test instead of
    // counting as 0.
    return std::stoi (storagetest::Connection::textOn (filled.getHandle(), "SELECT count(*) FROM sonoplate"));
}

TEST_F (CacheTransfer, TheTestSupportFillsADatabaseOnTheExistingModel)
{
    // Called for its effect: the model has to exist before the fill, which then works on it
    // instead of making one.
    model();
    testsupport::TempFolder folder { "sonoplate-transfer-fill" };
    const juce::File root (juce::String (folder.path().string()));
    const auto file = root.getChildFile ("filled.sqlite3");

    // The fill returns an error text; an empty one means success.
    ASSERT_EQ (testsupport::fillDatabaseFromContentFixture (file, root), "");
    EXPECT_EQ (presetRows (file), (int) publicContent().presets.size());
    // The fill must not take down a model it did not make.
    EXPECT_TRUE (ModelEnvironment::modelExists());

    EXPECT_NE (testsupport::fillDatabaseFromContentFixture (file, root), ""); // never over an existing file
}

TEST (ContentTransferSupport, FillsADatabaseWithAModelOfItsOwn)
{
    // No fixture sets JUCE up for this test, so it is initialised here for as long as the test
    // runs.
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-transfer-fill" };
    const juce::File root (juce::String (folder.path().string()));
    const auto file = root.getChildFile ("filled.sqlite3");

    // With a model already there, the fill would use that one and this test would only repeat the
    // one above.
    ASSERT_FALSE (ModelEnvironment::modelExists());
    ASSERT_EQ (testsupport::fillDatabaseFromContentFixture (file, root), "");
    EXPECT_EQ (presetRows (file), (int) publicContent().presets.size());
    // The model the fill made for itself is gone again, so later tests start without one.
    EXPECT_FALSE (ModelEnvironment::modelExists());
}
} // namespace
