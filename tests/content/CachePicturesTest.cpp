/*
 * Checks how the cache fetches pictures from a loopback content service and records them in the
 * database, the index and the image folder. The fixture fills an empty database with one row of
 * each kind, six pictures in all. A row is due while its updated time is later than
 * graphicsUpdated. The cache tests change rows, files or faults, run the refresh over the due rows
 * or fetch one address, then compare requests, rows and folder. The tests of the library's loader
 * need BE_Base::imageDir pointed at the test's folder while they load.
 */
#include "ContentTestSupport.h"

#include "support/juce/BlankPng.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/FaultyFiles.h"

#include "content/PictureNames.h"
#include "library/LibraryPictures.h"

namespace
{
using Service = testsupport::LoopbackContentService;
using Fault = Service::Fault;
using Kind = Fault::Kind;

// Lies between timeZeroText(), which leaves a row due, and the 2030 date of allUpToDate(). The
// layout puts the year first, so SQLite's text comparison orders these dates as times.
const juce::String updated = "2024-06-01T12:00:00.000Z";

constexpr int productId = 700;
constexpr int effectId = 800;
constexpr int productTypeId = 900;
constexpr int selectTypeId = 950;

// A content thread's stand-in: only its exit flag is used.
struct IdleThread : juce::Thread
{
    IdleThread()
        : juce::Thread ("content test")
    {
    }
    void run() override {}
};

// Keeps the progress texts in order. onStep lets a test act in the middle of a run; it is called
// after the text is stored, so the step in which a test asks for an exit is counted in texts.
struct RecordingReceiver : ProgressReceiver
{
    RecordingReceiver()
        : ProgressReceiver (3)
    {
    }

    void onProgressUpdate (float, juce::String text) override
    {
        texts.add (text);

        if (onStep != nullptr)
            onStep();
    }

    juce::StringArray texts;
    std::function<void()> onStep;
};

// An empty database with one row of each kind whose pictures are due, addressed at the loopback service.
class Pictures : public contenttest::ContentDatabase
{
protected:
    void SetUp() override
    {
        ContentDatabase::SetUp();
        useEmptyDatabase();

        // Fixes which picture belongs to which row: 0 to the artist, 1 and 2 to the product, 3 and
        // 4 to the effect, 5 to the select type. Tests index known and knownPictures() by these
        // positions.
        for (int i = 0; i < 6; ++i)
            known.add (service.getPictureBase() + contenttest::knownPictures()[i]);

        addArtist ("a-pic", known[0]);
        addProduct (known[1], known[2]);
        addEffect (known[3], known[4]);
        addProductType();
        addSelectType (known[5]);
        // Without this flag the cache works as after a failed version check and fetches nothing.
        makeLoopbackCache (service).setServerReached (true);
    }

    // The last value, the zero time, makes the new row due at once, so a test may call this after
    // allUpToDate() and still have a picture to fetch.
    void addArtist (const juce::String& creatorId, const juce::String& address)
    {
        appdatabase::ArtistRecord artist { creatorId, "Artist " + creatorId, {}, {}, address, false, updated, updated, appdatabase::timeZeroText() };
        ASSERT_TRUE (db->createOrUpdateArtist (artist));
    }

    // The product is stored before the type rows its ids name; the links are made when the index
    // is built, not here.
    void addProduct (const juce::String& pancake, const juce::String& list)
    {
        appdatabase::ProductRecord product;
        product.cmsId = productId;
        product.productTypeId = productTypeId;
        product.selectTypeId = selectTypeId;
        product.name = "Picture Pedal";
        product.urlImageProductPancakeListUpdate = pancake;
        product.urlImageProductListUpdate = list;
        product.created = product.updated = updated;
        product.graphicsUpdated = appdatabase::timeZeroText();
        ASSERT_TRUE (db->createOrUpdateProduct (product));
    }

    void addEffect (const juce::String& iconUpdate, const juce::String& pancake)
    {
        appdatabase::EffectRecord effect;
        effect.cmsId = effectId;
        effect.name = "Picture Effect";
        // These three addresses are not at the loopback service, so a request for one would not be
        // answered by it; tests check that their location columns end up empty.
        effect.urlImageCircle = "https://img.example.com/never-circle.png";
        effect.urlImageIcon = "https://img.example.com/never-icon.png";
        effect.urlImageBeamButton = "https://img.example.com/never-beam.png";
        effect.urlImageEffectIconUpdate = iconUpdate;
        effect.urlImagePancakeEffectIconUpdate = pancake;
        effect.created = effect.updated = updated;
        effect.graphicsUpdated = appdatabase::timeZeroText();
        ASSERT_TRUE (db->createOrUpdateEffect (effect));
    }

    void addProductType()
    {
        // Both overlay addresses are recorded as they are, without a download, so a product type
        // adds nothing to the request count.
        appdatabase::ProductTypeRecord type { productTypeId, "Pedal", "single", "https://img.example.com/beam-overlay.png", "https://img.example.com/send-overlay.png", updated, updated, appdatabase::timeZeroText() };
        ASSERT_TRUE (db->createOrUpdateProductType (type));
    }

    void addSelectType (const juce::String& address)
    {
        appdatabase::SelectTypeRecord type { selectTypeId, {}, "Stomp boxes", address, updated, updated, appdatabase::timeZeroText() };
        ASSERT_TRUE (db->createOrUpdateSelectType (type));
    }

    // Every row is up to date except those the test marks again.
    void allUpToDate()
    {
        // Dates graphicsUpdated after updated, 2030 against 2024, so isDue() turns false for the
        // rows there are. Nothing is fetched or recorded by it.
        for (const auto* table : { "artist", "product", "effect", "productType", "selectType" })
            ASSERT_EQ (SQLITE_OK, exec (juce::String ("UPDATE ") + table + " SET graphicsUpdated='2030-01-01T00:00:00.000Z'"));
    }

    void markDue (const char* table) { ASSERT_EQ (SQLITE_OK, exec (juce::String ("UPDATE ") + table + " SET graphicsUpdated='" + appdatabase::timeZeroText() + "'")); }

    bool isDue (const char* table, const juce::String& where) const
    {
        // SQLite gives the comparison as 1 or 0. A where of "1" holds for any row and suits the
        // tables with a single one; with two artists the condition has to name the creator.
        return text (juce::String ("SELECT updated>graphicsUpdated FROM ") + table + " WHERE " + where) == "1";
    }

    // Derives the name with the program's own function, so a test finds a file from its address
    // without knowing the naming rule.
    juce::File picture (const juce::String& address) const { return root.getChildFile ("img").getChildFile (content::pictureFileName (address)); }

    // The files of the image folder, the temporary ones included.
    juce::StringArray imageFolder() const
    {
        juce::StringArray names;

        // Folders are listed as well, so one standing in a picture's place is seen, and the sort
        // is there because the order of directory entries is not fixed.
        for (const auto& entry : juce::RangedDirectoryIterator (root.getChildFile ("img"), false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());

        names.sort (false);
        return names;
    }

    Service service;
    juce::StringArray known;
};

TEST_F (Pictures, DuePicturesAreFetchedRecordedAndIndexed)
{
    RecordingReceiver receiver;
    EXPECT_TRUE (cache->AddCachedContentRefreshIfNecessary (false, nullptr, &receiver));

    EXPECT_EQ (juce::StringArray ({ "Downloading image package 1 of 3...", "Downloading image package 2 of 3...", "Downloading image package 3 of 3..." }),
               receiver.texts);

    // Artist, product (pancake then list), effect (update then pancake), select type: six pictures.
    EXPECT_EQ (6, service.getRequestCount());

    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (known[i]);
        EXPECT_TRUE (picture (known[i]).existsAsFile());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (picture (known[i]).loadFileAsData (bytes));
        // A PNG begins with an eight-byte signature, so a good file must be longer than that; its
        // first four bytes tell a picture from an error page stored under its name.
        EXPECT_TRUE (bytes.getSize() > 8 && std::memcmp (bytes.getData(), "\x89PNG", 4) == 0);
    }

    const auto name = [] (const juce::String& address)
    { return content::pictureFileName (address); };

    EXPECT_EQ (name (known[0]), text ("SELECT locationImageMain FROM artist WHERE creatorId='a-pic'"));
    EXPECT_EQ (name (known[1]), text ("SELECT locationImageProductPancakeListUpdate FROM product"));
    EXPECT_EQ (name (known[2]), text ("SELECT locationImageProductListUpdate FROM product"));
    EXPECT_EQ (name (known[3]), text ("SELECT locationImageEffectIconUpdate FROM effect"));
    EXPECT_EQ (name (known[4]), text ("SELECT locationImagePancakeEffectIconUpdate FROM effect"));
    EXPECT_EQ (name (known[5]), text ("SELECT locationImage FROM selectType"));

    // Product types keep their addresses; the effect's three other pictures are never fetched.
    EXPECT_EQ ("https://img.example.com/beam-overlay.png", text ("SELECT locationImageBeamButtonOverlay FROM productType"));
    EXPECT_EQ ("https://img.example.com/send-overlay.png", text ("SELECT locationImageSendButtonOverlay FROM productType"));
    // The three columns are joined, so one name in any of them is enough to fail the check.
    EXPECT_EQ ("", text ("SELECT locationImageCircle || locationImageIcon || locationImageBeamButton FROM effect"));

    for (const auto* table : { "artist", "product", "effect", "productType", "selectType" })
    {
        EXPECT_FALSE (isDue (table, "1")) << table;
        EXPECT_TRUE (text (juce::String ("SELECT graphicsUpdated FROM ") + table).endsWith ("Z"));
    }

    // The index holds the recorded names, linked.
    EXPECT_EQ (name (known[0]), cache->getArtistById ("a-pic")->locationImageMain);
    const auto product = cache->getProductByCmsId (productId);
    ASSERT_NE (nullptr, product);
    EXPECT_EQ (name (known[2]), product->locationImageProductListUpdate);
    ASSERT_NE (nullptr, product->productType);
    EXPECT_EQ ("Pedal", product->productType->name);
    EXPECT_EQ (name (known[5]), product->selectType->locationImage);
    EXPECT_EQ (name (known[3]), cache->getEffectByCmsId (effectId)->locationImageEffectIconUpdate);

    // No temporary file is left behind.
    EXPECT_EQ (6, imageFolder().size());
}

TEST_F (Pictures, RowsWithAFailedPictureStayDue)
{
    ASSERT_EQ (SQLITE_OK, exec ("UPDATE artist SET urlImageMain=''"));
    ASSERT_EQ (SQLITE_OK, exec ("UPDATE product SET urlImageProductPancakeListUpdate='" + service.getPictureBase() + "missing.png'"));
    // Old names are put in first, because columns that start empty could not show that the run
    // empties them.
    ASSERT_EQ (SQLITE_OK, exec ("UPDATE effect SET locationImageCircle='old-circle.png', locationImageIcon='old-icon.png', locationImageBeamButton='old-beam.png'"));

    // The second run shows that a failure does not use up the row: it is tried again and fails
    // again with the same result. The product counts as a whole, so one missing picture keeps back
    // the name of the other.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run);
        EXPECT_FALSE (cache->AddCachedContentRefreshIfNecessary (false, nullptr, nullptr));

        // The empty address is never recorded; the product's good list picture is kept but not recorded.
        EXPECT_TRUE (isDue ("artist", "creatorId='a-pic'"));
        EXPECT_EQ ("", text ("SELECT locationImageMain FROM artist"));
        EXPECT_TRUE (isDue ("product", "1"));
        EXPECT_EQ ("", text ("SELECT locationImageProductPancakeListUpdate || locationImageProductListUpdate FROM product"));
        EXPECT_TRUE (picture (known[2]).existsAsFile());
        EXPECT_FALSE (root.getChildFile ("img/missing.png").exists());
    }

    // The effect was recorded, its three other pictures emptied.
    EXPECT_FALSE (isDue ("effect", "1"));
    EXPECT_EQ ("", text ("SELECT locationImageCircle || locationImageIcon || locationImageBeamButton FROM effect"));
}

TEST_F (Pictures, AProductTypeIsRecordedWithoutARequestAndRelinked)
{
    allUpToDate();
    cache->InitBusinessEntitiesFromDatabase (nullptr);
    // Kept across the relinking: the checks at the end need the old object alive, to see that it
    // was replaced and not changed, so a holder of it goes on reading Pedal.
    const auto before = cache->getProductByCmsId (productId)->productType;
    ASSERT_NE (nullptr, before);

    // The updated column stays as it was, so this change alone would not make the row due;
    // markDue() does that.
    ASSERT_EQ (SQLITE_OK, exec ("UPDATE productType SET name='Pedal Two', urlImageBeamButtonOverlay='https://img.example.com/beam-2.png'"));
    markDue ("productType");
    EXPECT_TRUE (cache->AddCachedContentRefreshIfNecessary (false, nullptr, nullptr));

    EXPECT_EQ (0, service.getRequestCount());
    EXPECT_EQ ("https://img.example.com/beam-2.png", text ("SELECT locationImageBeamButtonOverlay FROM productType"));
    EXPECT_FALSE (isDue ("productType", "1"));

    const auto after = cache->getProductByCmsId (productId)->productType;
    ASSERT_NE (nullptr, after);
    EXPECT_NE (before.get(), after.get());
    EXPECT_EQ ("Pedal Two", after->name);
    EXPECT_EQ ("Pedal", before->name);
}

TEST_F (Pictures, TheKeepFlagSparesPresentFiles)
{
    allUpToDate();
    markDue ("artist");
    const auto file = picture (known[0]);
    // Not a picture, but eight bytes that are easy to tell from a fetched file. The flag looks at
    // whether the file is there, not at what is in it.
    ASSERT_TRUE (file.replaceWithText ("unpacked"));

    EXPECT_TRUE (cache->AddCachedContentRefreshIfNecessary (true, nullptr, nullptr));
    EXPECT_EQ (0, service.getRequestCount());
    EXPECT_EQ ("unpacked", file.loadFileAsString());
    EXPECT_EQ (file.getFileName(), text ("SELECT locationImageMain FROM artist"));

    markDue ("artist");
    EXPECT_TRUE (cache->AddCachedContentRefreshIfNecessary (false, nullptr, nullptr));
    EXPECT_EQ (1, service.getRequestCount());
    EXPECT_NE (juce::String ("unpacked").length(), (int) file.getSize());
}

// After a failed version check nothing is fetched: what is there is recorded, the rest fails.
TEST_F (Pictures, OfflineOnlyPresentPicturesCount)
{
    allUpToDate();
    // Points at a picture that no earlier step has put in the folder, so this row must fail while
    // a-pic, whose file is present, is recorded in the same run.
    addArtist ("a-absent", known[1]);
    markDue ("artist");
    ASSERT_TRUE (picture (known[0]).replaceWithText ("present"));
    cache->setServerReached (false);

    EXPECT_FALSE (cache->AddCachedContentRefreshIfNecessary (false, nullptr, nullptr));
    EXPECT_EQ (0, service.getRequestCount());
    EXPECT_FALSE (isDue ("artist", "creatorId='a-pic'"));
    EXPECT_TRUE (isDue ("artist", "creatorId='a-absent'"));
}

TEST_F (Pictures, AnExitRequestStopsAfterTheCurrentKind)
{
    ASSERT_TRUE (picture (known[0]).replaceWithText ("present"));
    IdleThread thread;
    RecordingReceiver receiver;
    // Raises the flag during the first report; the artists are still recorded, and the run stops
    // before a second report.
    receiver.onStep = [&thread]
    { thread.signalThreadShouldExit(); };

    EXPECT_FALSE (cache->AddCachedContentRefreshIfNecessary (true, &thread, &receiver));

    EXPECT_EQ (1, receiver.texts.size());
    EXPECT_FALSE (isDue ("artist", "1")); // kept and recorded before the exit was seen
    EXPECT_TRUE (isDue ("product", "1"));
    EXPECT_TRUE (isDue ("effect", "1"));
    EXPECT_TRUE (isDue ("productType", "1"));
    EXPECT_TRUE (isDue ("selectType", "1"));
    EXPECT_EQ (0, service.getRequestCount());
    EXPECT_TRUE (cache->index.getArtists().empty()); // no rebuild
}

TEST_F (Pictures, NothingDueFetchesNothing)
{
    allUpToDate();
    RecordingReceiver receiver;

    EXPECT_TRUE (cache->AddCachedContentRefreshIfNecessary (false, nullptr, &receiver));
    // The steps are reported even when they have nothing to do, and with nothing recorded the
    // index is not rebuilt, so it stays as empty as it was.
    EXPECT_EQ (3, receiver.texts.size());
    EXPECT_EQ (0, service.getRequestCount());
    EXPECT_TRUE (cache->index.getProducts().empty());
    EXPECT_EQ (juce::StringArray(), imageFolder());
}

// No hostile name, scheme or answer writes outside the folder or replaces a good picture.
TEST_F (Pictures, AFailedFetchKeepsThePreviousFile)
{
    const auto target = known[0];
    const auto targetPath = "/pictures/" + contenttest::knownPictures()[0];
    const auto file = picture (target);
    ASSERT_TRUE (file.replaceWithText ("previous"));
    ASSERT_TRUE (root.getChildFile ("img/photo.png").replaceWithText ("previous photo"));

    struct Case
    {
        const char* what;
        juce::String address;
        std::optional<Kind> fault;
    };

    const auto base = service.getPictureBase();
    const Case cases[] = {
        { "an address ending in /", base, {} },
        { "an address ending in ..", base + "..", {} },
        { "a name under the home folder", base + "~photo.png", {} },
        { "a missing picture", target, Kind::notFoundPage },
        { "an error answer", target, Kind::serverErrorPage },
        { "a body cut short", target, Kind::truncatedBody },
        { "a body past the limit", target, Kind::oversizedBody },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Four cases use the same path, so the fault of the one before has to go first.
        service.clearFaults();

        if (c.fault.has_value())
        {
            Fault fault;
            fault.kind = *c.fault;
            // Two MiB, 2,097,152 bytes, which the last case relies on being more than the cache
            // accepts.
            fault.sizeBytes = 2 * 1024 * 1024;
            service.addFault (targetPath, fault);
        }

        juce::String name = "unchanged";
        EXPECT_FALSE (cache->GetAndStoreImageInCache (nullptr, c.address, name, false));
        EXPECT_EQ ("", name);
        EXPECT_EQ ("previous", file.loadFileAsString());
        EXPECT_EQ ("previous photo", root.getChildFile ("img/photo.png").loadFileAsString());
        EXPECT_EQ (juce::StringArray (file.getFileName(), juce::String ("photo.png")), imageFolder());
    }

    // Outside Windows JUCE takes a path beginning with ~ as absolute, so getChildFile() looks here
    // at the place such a name would lead to, not at a child of root.
    EXPECT_FALSE (root.getChildFile ("~photo.png").exists());

    // An empty address leaves the name alone.
    juce::String name = "unchanged";
    // Three outcomes are told apart: an empty address returns false and leaves the name, a failed
    // fetch returns false and empties it, an address that is not https returns true and empties
    // it.
    EXPECT_FALSE (cache->GetAndStoreImageInCache (nullptr, {}, name, false));
    EXPECT_EQ ("unchanged", name);

    // A good answer replaces the file.
    service.clearFaults();
    EXPECT_TRUE (cache->GetAndStoreImageInCache (nullptr, target, name, false));
    EXPECT_EQ (file.getFileName(), name);
    EXPECT_NE (juce::String ("previous").length(), (int) file.getSize());
}

// The picture's body the disk cannot take whole, or whose file cannot be made: the previous picture stays,
// nothing is left beside it and its row stays due, so the next run fetches it again.
TEST_F (Pictures, APictureTheDiskCannotTakeWholeKeepsThePreviousFileAndStaysDue)
{
    const auto target = known[0];
    const auto file = picture (target);
    ASSERT_TRUE (file.replaceWithText ("previous"));

    for (const auto fault : { testsupport::FileFault::keepOnlyFirst, testsupport::FileFault::refuseAfter, testsupport::FileFault::failSync, testsupport::FileFault::cannotCreate, testsupport::FileFault::vanishBeforeRename })
    {
        SCOPED_TRACE ((int) fault);
        testsupport::FaultyFiles files (fault, 100);
        auto options = contenttest::pointAtLoopback (getSettings(), service);
        options.openFile = files.opener();
        makeCache (options).setServerReached (true);

        juce::String name = "unchanged";
        EXPECT_FALSE (cache->GetAndStoreImageInCache (nullptr, target, name, false));
        // Proves that the fault was met; otherwise the false result could have another cause.
        EXPECT_GE (files.getStrikes(), 1);
        EXPECT_EQ ("", name);
        EXPECT_EQ ("previous", file.loadFileAsString());
        EXPECT_EQ (juce::StringArray (file.getFileName()), imageFolder());

        // The run over the due rows: the artist's picture fails, its row stays due.
        allUpToDate();
        markDue ("artist");
        EXPECT_FALSE (cache->AddCachedContentRefreshIfNecessary (false, nullptr, nullptr));
        EXPECT_TRUE (isDue ("artist", "creatorId='a-pic'"));
        EXPECT_EQ ("previous", file.loadFileAsString());
    }
}

// Counts lines, not occurrences: an address named twice in one line adds one. That lets the tests
// ask for exactly one line per skipped or refused picture.
int linesNaming (const juce::StringArray& lines, const juce::String& address)
{
    int count = 0;

    for (const auto& line : lines)
        count += line.contains (address) ? 1 : 0;

    return count;
}

// An address that is not https is never fetched and never fails a run: one log line names it and the row
// is recorded without a picture.
TEST_F (Pictures, AddressesThatAreNotHttpsAreSkippedWithoutARequest)
{
    const juce::String plainHttp = "http://img.example.com/artist.png";
    ASSERT_EQ (SQLITE_OK, exec ("UPDATE artist SET urlImageMain='" + plainHttp + "'"));

    {
        testsupport::CapturingLogger log;
        // A skipped address counts as done: the result is true and the row is recorded with an
        // empty name, so it is not tried and logged again on the next run.
        EXPECT_TRUE (cache->AddCachedContentRefreshIfNecessary (false, nullptr, nullptr));
        EXPECT_EQ (1, linesNaming (log.getLines(), plainHttp));
    }

    EXPECT_EQ (5, service.getRequestCount()); // the other pictures
    EXPECT_FALSE (isDue ("artist", "creatorId='a-pic'"));
    EXPECT_EQ ("", text ("SELECT locationImageMain FROM artist WHERE creatorId='a-pic'"));
    EXPECT_EQ ("", cache->getArtistById ("a-pic")->locationImageMain);

    // With the program's rule even the loopback service's own http addresses go unrequested.
    service.clearRequests();
    markDue ("artist");
    ASSERT_EQ (SQLITE_OK, exec ("UPDATE artist SET urlImageMain='" + known[0] + "'"));
    // Default options in place of the loopback ones bring back the https rule, so known[0], a
    // plain http address, is now refused before a request.
    makeCache (CacheOptions()).setServerReached (true);
    const juce::String others[] = { "file://" + root.getChildFile ("img/photo.png").getFullPathName(), "relative.png", "ftp://img.example.com/other.png" };

    {
        testsupport::CapturingLogger log;
        EXPECT_TRUE (cache->AddCachedContentRefreshIfNecessary (false, nullptr, nullptr));
        EXPECT_EQ (1, linesNaming (log.getLines(), known[0]));

        for (const auto& address : others)
        {
            SCOPED_TRACE (address);
            juce::String name = "unchanged";
            EXPECT_TRUE (cache->GetAndStoreImageInCache (nullptr, address, name, false));
            EXPECT_EQ ("", name);
            EXPECT_EQ (1, linesNaming (log.getLines(), address));
        }
    }

    EXPECT_EQ (0, service.getRequestCount());
    EXPECT_FALSE (isDue ("artist", "creatorId='a-pic'"));
    EXPECT_FALSE (picture (known[0]).exists());
}

// A name that is a folder of the image folder cannot be replaced; the folder stays as it was.
TEST_F (Pictures, AFolderInTheWayFailsTheFetch)
{
    // Named like the picture, so the keep flag finds something there; a folder does not pass for a
    // present picture and the fetch has to fail.
    const auto folder = picture (known[0]);
    ASSERT_TRUE (folder.createDirectory());
    juce::String name;

    EXPECT_FALSE (cache->GetAndStoreImageInCache (nullptr, known[0], name, true));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (juce::StringArray (folder.getFileName()), imageFolder());
}
// A picture host may serve pictures that are small on the wire and huge once decoded: the library's
// cache refuses what no view shows at that size, so eight of them cost it nothing (they grew the process
// by over a gigabyte; bench/picture_cache measures the process's growth).
TEST_F (Pictures, HugePicturesFromTheServiceStayWithinTheMemoryBudget)
{
    // At four bytes a pixel 6000 by 6000 comes to 144,000,000 bytes decoded, while the file stays
    // under 200,000; eight of them decoded would take 1,152,000,000 bytes.
    const auto png = testsupport::blankPng (6000, 6000);
    ASSERT_LT (png.getSize(), 200000u);

    ASSERT_GE (contenttest::knownPictures().size(), 8);
    for (int i = 6; i < 8; ++i)
        addArtist ("big-" + juce::String (i), service.getPictureBase() + contenttest::knownPictures()[i]);

    for (int i = 0; i < 8; ++i)
    {
        Fault big;
        big.kind = Kind::scripted;
        big.contentType = "image/png";
        big.body.assign (static_cast<const char*> (png.getData()), png.getSize());
        // Under "*" instead of a picture's path, so the order in which the pictures are asked for
        // does not matter.
        service.addFault ("*", big);
    }

    ASSERT_TRUE (cache->AddCachedContentRefreshIfNecessary (false, nullptr, nullptr));

    const auto previousImageDir = BE_Base::imageDir;
    BE_Base::imageDir = root.getChildFile ("img").getFullPathName();

    {
        testsupport::CapturingLogger log;
        Library::PictureLoader loader;

        for (int i = 0; i < 8; ++i)
        {
            const auto file = picture (service.getPictureBase() + contenttest::knownPictures()[i]);
            ASSERT_EQ ((juce::int64) png.getSize(), file.getSize()) << file.getFileName();
            EXPECT_FALSE (loader.load (file.getFullPathName()).isValid()) << file.getFileName();
            EXPECT_EQ (1, linesNaming (log.getLines(), file.getFileName())) << file.getFileName();
        }

        // Each was looked at once, and the refusals are remembered as such: none is decoded again.
        EXPECT_EQ (8, loader.getNumDecodes());
        EXPECT_EQ (0, loader.getCachedBytes());
        // Loads a refused picture a second time: the count stays at 8, since the refusal is kept
        // as the answer.
        loader.load (picture (service.getPictureBase() + contenttest::knownPictures()[0]).getFullPathName());
        EXPECT_EQ (8, loader.getNumDecodes());
    }

    BE_Base::imageDir = previousImageDir;
}

// Within the budget the least recently used pictures go first, and a picture no larger than a view
// shows is still decoded.
TEST_F (Pictures, TheLibrarysPictureCacheDropsTheLeastRecentlyUsedBeyondItsBudget)
{
    const auto previousImageDir = BE_Base::imageDir;
    const auto folder = root.getChildFile ("img");
    BE_Base::imageDir = folder.getFullPathName();

    const auto largest = testsupport::blankPng (2048, 2048); // 16 MiB decoded
    constexpr int count = 6;

    for (int i = 0; i < count; ++i)
        ASSERT_TRUE (folder.getChildFile ("large-" + juce::String (i) + ".png").replaceWithData (largest.getData(), largest.getSize()));

    {
        Library::PictureLoader loader;
        const auto path = [&] (int i)
        { return folder.getChildFile ("large-" + juce::String (i) + ".png").getFullPathName(); };

        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE (loader.load (path (i)).isValid());

        // Four pictures of 2048 by 2048 at four bytes a pixel are 16,777,216 bytes each, together
        // 67,108,864: the budget is exactly full and nothing has been dropped.
        EXPECT_EQ (juce::int64 (64) << 20, loader.getCachedBytes());
        loader.load (path (0)); // used again: the second is now the oldest
        EXPECT_EQ (4, loader.getNumDecodes());

        // The fifth picture needs room, and after the load above picture 1 is the least recently
        // used. It goes, so the total stays at 64 MiB and the decodes rise to 5.
        EXPECT_TRUE (loader.load (path (4)).isValid());
        EXPECT_EQ (juce::int64 (64) << 20, loader.getCachedBytes());
        // Still cached, so the count stays at 5; loading picture 1 next decodes it afresh and
        // makes it 6.
        loader.load (path (0));
        EXPECT_EQ (5, loader.getNumDecodes());
        loader.load (path (1));
        EXPECT_EQ (6, loader.getNumDecodes());
    }

    // One pixel more than the ceiling is refused, not decoded.
    const auto tooLarge = testsupport::blankPng (2049, 2048);
    const auto file = folder.getChildFile ("too-large.png");
    ASSERT_TRUE (file.replaceWithData (tooLarge.getData(), tooLarge.getSize()));
    Library::PictureLoader loader;
    EXPECT_FALSE (loader.load (file.getFullPathName()).isValid());
    EXPECT_EQ (0, loader.getCachedBytes());

    BE_Base::imageDir = previousImageDir;
}

} // namespace
