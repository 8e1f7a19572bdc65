// The picture download of the content cache: the pictures of out-of-date content rows into the image
// folder, the rows recorded, the index maps rebuilt.
#include "content/BoundedFetch.h"
#include "content/Cache.h"
#include "content/PictureNames.h"
#include "storage/TimeText.h"

#include <vector>

namespace
{
void logPicture (const juce::String& address, const juce::String& why)
{
    juce::Logger::writeToLog ("Content pictures: " + address + " not stored: " + why);
}

// Every row the selection gives, copied out before any picture is fetched.
template <typename Row, typename Selection>
std::vector<Row> rowsOf (Selection& selection)
{
    std::vector<Row> rows;
    selection ([&rows] (const Row& row)
               { rows.push_back (row); });
    return rows;
}
} // namespace

juce::File Cache::pictureFile (const juce::String& fileName) const
{
    if (! content::isUsablePictureFileName (fileName))
        return {};

    // getChildFile reads a name starting with "~" as a path of its own.
    const auto file = storage.getImgFolder().getChildFile (fileName);
    return file.getParentDirectory() == storage.getImgFolder() ? file : juce::File();
}

bool Cache::GetAndStoreImageInCache (BE_Base*, const juce::String& address, juce::String& fileName, bool keep, juce::Thread* thread)
{
    if (address.isEmpty())
        return false;

    fileName = content::pictureFileName (address);
    const auto target = pictureFile (fileName);

    if (target == juce::File())
    {
        logPicture (address, "its file name is not usable");
        fileName = {};
        return false;
    }

    // Never fetched, before a temporary file is made (fetch would refuse it too). A record whose address
    // is not https would otherwise fail every run for good: it is skipped, its row recorded without a
    // picture, until the server sends the record again.
    const auto parsed = content::parseWebAddress (address);

    if (! parsed.has_value() || ! content::isPermittedAddress (*parsed, options.allowLoopbackHttp))
    {
        juce::Logger::writeToLog ("Content pictures: " + address + " skipped: only https addresses are fetched");
        fileName = {};
        return true;
    }

    if (keep && target.existsAsFile())
        return true;

    // Without a successful version check nothing is fetched: what is there counts.
    if (! getVersions().serverReached)
        return target.existsAsFile();

    content::FetchRequest request;
    request.address = address;
    request.connectionTimeoutMs = pictureConnectionTimeoutMs;
    request.overallTimeoutMs = options.pictureTimeoutMs;
    request.maximumBytes = options.maximumPictureBytes;
    request.maximumRedirects = 3;
    request.redirects = content::RedirectPolicy::anyHost;
    request.allowLoopbackHttp = options.allowLoopbackHttp;

    if (thread != nullptr)
        request.shouldExit = [thread]
        { return thread->threadShouldExit(); };

    // The body goes to a file of its own first, so a failed fetch never touches the previous picture.
    // The writer's temporaries are hidden files, never picture names.
    content::FetchResult result;
    checkedwrite::Options writing;
    writing.open = options.openFile;

    const auto written = checkedwrite::write (
        target,
        [&] (juce::OutputStream& out)
        {
            result = content::fetch (request, out);
            return result.completed() && result.isSuccessStatus();
        },
        writing);

    if (written)
        return true;

    juce::String failure;

    if (written.outcome != checkedwrite::Outcome::abandoned)
        failure = written.message;
    else if (! result.completed())
        failure = content::describe (result.outcome);
    else
        failure = "status " + juce::String (result.statusCode);

    logPicture (address, failure);
    fileName = {};
    return false;
}

bool Cache::AddCachedContentRefreshIfNecessary (bool keep, juce::Thread* thread, ProgressReceiver* receiver)
{
    bool pictureFailed = false;
    bool artistsRecorded = false;
    bool productsRecorded = false;
    bool effectsRecorded = false;
    bool selectTypesRecorded = false;
    bool productTypesSelected = false;

    const auto exitRequested = [thread]
    { return thread != nullptr && thread->threadShouldExit(); };

    const auto step = [receiver] (const char* text)
    {
        if (receiver != nullptr)
            receiver->sendProgressUpdate (text);
    };

    const auto fetchPicture = [this, keep, thread] (const juce::String& address, juce::String& fileName)
    { return GetAndStoreImageInCache (nullptr, address, fileName, keep, thread); };

    // A row whose record did not go in stays out of date like one whose picture failed.
    const auto recorded = [&pictureFailed] (const appdatabase::request::WriteResult& write)
    {
        if (! write)
        {
            juce::Logger::writeToLog ("Content pictures: a picture row could not be recorded");
            pictureFailed = true;
        }

        return write.succeeded;
    };

    step ("Downloading image package 1 of 3...");

    for (const auto& row : rowsOf<appdatabase::ArtistImages> (database.artistsNeedingGraphics))
    {
        juce::String file;

        if (fetchPicture (row.urlImageMain, file))
            artistsRecorded = recorded (database.artistsGraphicsUpdated (row.creatorId, file, appdatabase::currentUtcTimeText())) || artistsRecorded;
        else
            pictureFailed = true;
    }

    if (exitRequested())
        return false;

    step ("Downloading image package 2 of 3...");

    for (const auto& row : rowsOf<appdatabase::ProductImages> (database.productsNeedingGraphics))
    {
        juce::String pancake, list;
        const auto pancakeFetched = fetchPicture (row.urlImageProductPancakeListUpdate, pancake);
        const auto listFetched = fetchPicture (row.urlImageProductListUpdate, list);

        if (pancakeFetched && listFetched)
            productsRecorded = recorded (database.productsGraphicsUpdated (row.cmsId, pancake, list, appdatabase::currentUtcTimeText())) || productsRecorded;
        else
            pictureFailed = true;
    }

    if (exitRequested())
        return false;

    step ("Downloading image package 3 of 3...");

    for (const auto& row : rowsOf<appdatabase::EffectImages> (database.effectsNeedingGraphics))
    {
        appdatabase::EffectImageLocations locations; // circle, icon and beam button are never fetched
        const auto updateFetched = fetchPicture (row.urlImageEffectIconUpdate, locations.effectIconUpdate);
        const auto pancakeFetched = fetchPicture (row.urlImagePancakeEffectIconUpdate, locations.pancakeEffectIconUpdate);

        if (updateFetched && pancakeFetched)
            effectsRecorded = recorded (database.effectsGraphicsUpdated (row.cmsId, locations, appdatabase::currentUtcTimeText())) || effectsRecorded;
        else
            pictureFailed = true;
    }

    if (exitRequested())
        return false;

    // Product types keep their addresses as their locations: nothing to fetch.
    for (const auto& row : rowsOf<appdatabase::ProductTypeImages> (database.productTypesNeedingGraphics))
    {
        productTypesSelected = true;
        recorded (database.productTypesGraphicsUpdated (row.cmsId, row.urlImageBeamButtonOverlay, row.urlImageSendButtonOverlay, appdatabase::currentUtcTimeText()));
    }

    if (exitRequested())
        return false;

    for (const auto& row : rowsOf<appdatabase::SelectTypeImages> (database.selectTypesNeedingGraphics))
    {
        juce::String file;

        if (fetchPicture (row.urlImage, file))
            selectTypesRecorded = recorded (database.selectTypesGraphicsUpdated (row.cmsId, file, appdatabase::currentUtcTimeText())) || selectTypesRecorded;
        else
            pictureFailed = true;
    }

    if (artistsRecorded || productsRecorded || effectsRecorded || selectTypesRecorded || productTypesSelected)
    {
        // One write lock over the rebuilds and joins: readers never see a product without its links.
        const juce::ScopedWriteLock writing (index.lock);

        if (artistsRecorded)
            index.initializeArtistIndexFromDB();

        if (productsRecorded)
            index.initializeProductIndexFromDB();

        if (effectsRecorded)
            index.initializeEffectIndexFromDB();

        if (selectTypesRecorded)
            index.initializeSelectTypeIndexFromDB();

        if (productTypesSelected)
            index.initializeProductTypeIndexFromDB();

        index.initializeEffectsForProductsFromDB();
        index.joinArtists();
        index.joinProducts();
    }

    return ! pictureFailed;
}
