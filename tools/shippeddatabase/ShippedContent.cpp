#include "shippeddatabase/ShippedContent.h"

#include "content/Cache.h"
#include "content/ContentServiceConfig.h"
#include "content/PictureArchives.h"
#include "content/PictureNames.h"
#include "contentfixture/ContentFixture.h"
#include "contentfixture/FixturePictures.h"
#include "model/DataModel.h"
#include "model/ModelEnvironment.h"
#include "storage/ContentSchema.h"
#include "storage/ShippedDatabase.h"
#include "validation/SonoplateValidator.h"

#include <optional>
#include <stdexcept>

namespace shippedcontent
{
namespace
{
// The cache's settings are never meant to be saved while the generator runs.
constexpr int settingsSaveDelayMs = 60 * 60 * 1000;

bool isOutput (const juce::File& file)
{
    const auto name = file.getFileName();
    return name == stampFileName || name.startsWith (appdatabase::dbSegmentBaseName) || (name.startsWith ("zip_img") && name.endsWith (".zip"));
}

void removeOutputs (const juce::File& folder)
{
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        if (isOutput (file))
            file.deleteFile();
}

// The six documents through the cache's own write and commit, as a refresh stores them.
juce::String writeDocuments (const contentfixture::Content& fixture, const CacheStorage& storage)
{
    for (const auto* operation : content::operations::packages)
    {
        const auto type = (CacheStorage::XmlFileTypes) content::operations::cacheFileOfPackage (operation);
        bool changed = false;

        if (! storage.WriteXml (type, contentfixture::createDocument (operation, fixture)) || ! storage.CommitTmpXmlFile (type, changed))
            return juce::String ("the document of ") + operation + " cannot be stored";
    }

    return {};
}

// Every picture the records name, under the file name the picture download gives it, and the local
// artist's picture.
juce::String writePictures (const contentfixture::Content& fixture, const juce::File& imageFolder)
{
    auto addresses = contentfixture::pictureAddresses (fixture);
    addresses.add (appdatabase::localArtistPicture);

    for (const auto& address : addresses)
    {
        const auto name = content::pictureFileName (address);

        if (! content::isUsablePictureFileName (name))
            return "the picture address " + address + " gives no usable file name";

        const auto picture = contentfixture::renderPicture (address);

        if (! imageFolder.getChildFile (name).replaceWithData (picture.getData(), picture.getSize()))
            return "cannot write the picture " + name;
    }

    return {};
}

// The fixture moved into the database through the content client: the packages, then the pictures
// that are present recorded without a request (no version check ran, so nothing is fetched).
juce::String fillDatabase (const contentfixture::Content& fixture, const juce::File& databaseFile, const juce::File& cacheRoot)
{
    if (! appdatabase::createContentDatabase (databaseFile))
        return "the database cannot be created at " + databaseFile.getFullPathName();

    appdatabase::DBal database (databaseFile.getFullPathName().toRawUTF8());
    SettingsStorage settings (cacheRoot, settingsSaveDelayMs);
    Cache cache (settings, cacheRoot, database);

    if (auto error = writeDocuments (fixture, cache.storage); error.isNotEmpty())
        return error;

    if (auto error = writePictures (fixture, cache.storage.getImgFolder()); error.isNotEmpty())
        return error;

    if (! cache.UpdateDatabaseFromCachedXmlFiles (true, nullptr, nullptr))
        return "the content packages did not go into the database";

    if (! cache.AddCachedContentRefreshIfNecessary (true, nullptr, nullptr))
        return "a picture the content names is missing";

    return {};
}

// Every preset arrived and passes the validator, and the file is sound.
juce::String checkDatabase (const contentfixture::Content& fixture, const juce::File& databaseFile, const juce::File& cacheRoot)
{
    appdatabase::DBal database (databaseFile.getFullPathName().toRawUTF8());

    if (! database.integrityCheckPasses())
        return "the integrity check of the database failed";

    SettingsStorage settings (cacheRoot, settingsSaveDelayMs);
    Cache cache (settings, cacheRoot, database);
    cache.InitBusinessEntitiesFromDatabase (nullptr);

    // The preset reader resolves artists and products through the installed lookup.
    auto* const previous = appdatabase::request::QueryBase::_cache.exchange (&cache);
    appdatabase::request::SonoplateList presets;
    database.getSonoplates (presets, {}, 0, {});
    appdatabase::request::QueryBase::_cache = previous;

    if ((size_t) presets.size() != fixture.presets.size())
        return juce::String (presets.size()) + " of the fixture's " + juce::String ((int) fixture.presets.size()) + " presets are in the database";

    const juce::SharedResourcePointer<SonoplateValidator> validator;
    juce::String failures;

    for (const auto& preset : presets)
        if (! validator->validateSonoplate (preset, false))
            failures << "\n"
                     << SonoplateValidator::getValidationPrintString (validator->testResults.getLast());

    validator->emptySPValTestArrays();

    if (failures.isNotEmpty())
        return "presets fail the validator:" + failures;

    if (! database.encrypt())
        return "the database cannot be encrypted with the page key";

    return {};
}

// The pictures in name order, spread over count archives of about equal numbers of files.
juce::String writeArchives (const juce::File& imageFolder, const juce::File& folder, int count)
{
    auto pictures = imageFolder.findChildFiles (juce::File::findFiles, false);
    pictures.sort();

    if (pictures.size() < count)
        return juce::String (count) + " archives for " + juce::String (pictures.size()) + " pictures would leave one empty";

    for (int number = 1; number <= count; ++number)
    {
        juce::ZipFile::Builder builder;

        for (int i = (number - 1) * pictures.size() / count; i < number * pictures.size() / count; ++i)
            builder.addFile (pictures[i], 9, pictures[i].getFileName());

        const auto file = folder.getChildFile (content::pictureArchiveFileName (number));
        bool written = false;

        {
            juce::FileOutputStream out (file);
            written = out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && builder.writeToStream (out, nullptr);
            out.flush();
            written = written && out.getStatus().wasOk();
        }

        if (! written)
            return "cannot write " + file.getFullPathName();
    }

    return {};
}

juce::String generateInto (const juce::File& folder, const juce::File& work, int archiveCount)
{
    const auto fixture = contentfixture::buildPublicContent();
    const auto cacheRoot = work.getChildFile ("cache");
    const auto databaseFile = cacheRoot.getChildFile ("database.sqlite3");
    const auto staged = work.getChildFile ("out");

    if (! cacheRoot.createDirectory() || ! staged.createDirectory())
        return "cannot create " + work.getFullPathName();

    // The validator checks against the shared model; its settings and folders stay in the work folder.
    ModelEnvironment environment;
    environment.cacheRoot = work.getChildFile ("model");
    environment.platformRoot = environment.cacheRoot;

    // An empty database where the model's storage looks for its own, so it writes none from resources
    // (it carries none here).
    if (! environment.cacheRoot.createDirectory() || ! appdatabase::createContentDatabase (environment.cacheRoot.getChildFile ("databaseV1.sqlite3")))
        return "cannot create the model's folder in " + work.getFullPathName();

    if (! ModelEnvironment::install (environment))
        return "the model environment cannot be installed";

    juce::String error;

    {
        const juce::SharedResourcePointer<DataModel> model;

        error = fillDatabase (fixture, databaseFile, cacheRoot);

        if (error.isEmpty())
            error = appdatabase::prepareInitialDatabase (databaseFile);

        if (error.isEmpty())
            error = checkDatabase (fixture, databaseFile, cacheRoot);
    }

    ModelEnvironment::uninstall();

    if (error.isEmpty())
        error = appdatabase::splitIntoSegments (databaseFile, staged);

    if (error.isEmpty())
        error = writeArchives (cacheRoot.getChildFile ("img"), staged, archiveCount);

    if (error.isNotEmpty())
        return error;

    // The start-up reads three names; the ones the database does not need stay empty.
    for (int i = 0; i < appdatabase::dbSegmentCount; ++i)
        if (const auto segment = staged.getChildFile (appdatabase::dbSegmentName (i)); ! segment.existsAsFile() && segment.create().failed())
            return "cannot write " + segment.getFullPathName();

    for (const auto& file : staged.findChildFiles (juce::File::findFiles, false))
        if (! file.moveFileTo (folder.getChildFile (file.getFileName())))
            return "cannot move " + file.getFileName() + " into " + folder.getFullPathName();

    if (! folder.getChildFile (stampFileName).replaceWithText ("generated\n"))
        return "cannot write the stamp";

    return {};
}
} // namespace

juce::String generate (const juce::File& folder, int archiveCount)
{
    if (! folder.createDirectory())
        return "cannot create " + folder.getFullPathName();

    // Whatever an earlier run left is gone before anything is made, so a failure leaves no output.
    removeOutputs (folder);

    if (archiveCount < 1 || archiveCount > content::maximumPictureArchives)
        return "the number of archives must be 1 to " + juce::String (content::maximumPictureArchives);
    const auto work = folder.getChildFile (".work");
    work.deleteRecursively();

    juce::String error;

    try
    {
        error = generateInto (folder, work, archiveCount);
    }
    catch (const std::exception& e)
    {
        error = juce::String (juce::CharPointer_UTF8 (e.what()));
    }

    work.deleteRecursively();

    if (error.isNotEmpty())
        removeOutputs (folder);

    return error;
}
} // namespace shippedcontent
