/*
 * Keeps the application's settings as text in one properties file, backed by an in-memory set of
 * defaults. The constructor fills the defaults first, then opens the file and links the defaults
 * as its fallback, so a read goes to the file and, for a key it lacks, on to the defaults.
 * SetSetting changes only the file's set, which reaches the disk by a delayed save, saveIfNeeded
 * or the destructor. The account password stands apart: it can be read and removed here, while
 * SetSetting turns a new one away.
 */
#include "storage/SettingsStorage.h"

#include "storage/CacheStorage.h"

// Addresses of the installation's content service and download page; release builds configure theirs.
#ifndef SONOPLATE_CONTENT_WEBSERVER
    #define SONOPLATE_CONTENT_WEBSERVER "content.sonoplate.example.com"
#endif

// The analytics batch endpoint (https); the property id stays empty, so analytics is off until set.
#ifndef SONOPLATE_ANALYTICS_ENDPOINT
    #define SONOPLATE_ANALYTICS_ENDPOINT "https://analytics.sonoplate.example.com/batch"
#endif

#ifndef SONOPLATE_LATEST_VERSION_URL
    #define SONOPLATE_LATEST_VERSION_URL "https://www.sonoplate.example.com/download"
#endif

const juce::String SettingsStorage::filenameSuffix { "Properties" };

// These strings are the names under which values lie in users' files, so changing one orphans the
// stored value and the default takes its place. They are objects built at program start, so no
// SettingsStorage may be constructed during the static initialisation of another source file.
const juce::String SettingsStorage::settingsKeyWebserver { "webserver" };
const juce::String SettingsStorage::settingsKeyWebservice { "webservice" };
const juce::String SettingsStorage::settingsKeyOnline { "online" };
const juce::String SettingsStorage::settingsKeyHttpTimeout { "httpTimeout" };
const juce::String SettingsStorage::settingsKeyCacheSpImages { "cacheSpImages" };
const juce::String SettingsStorage::settingsKeyNoOfSonoplates { "sonoplates" };
const juce::String SettingsStorage::settingsKeyCurrentAppVersionOnMachineMajor { "major" };
const juce::String SettingsStorage::settingsKeyCurrentAppVersionOnMachineMinor { "minor" };
const juce::String SettingsStorage::settingsKeyCurrentAppVersionOnMachineRevision { "revision" };
const juce::String SettingsStorage::settingsKeyCurrentAppVersionOnMachineBuild { "build" };
const juce::String SettingsStorage::settingsKeyHaveAskedForPermission { "haveAsked" };
const juce::String SettingsStorage::settingsKeyPermissionGranted { "permissionGranted" };
// Has no row in the table of fillDefaults: when the file lacks it, a read finds nothing in the
// defaults either and yields the fallback the caller passes.
const juce::String SettingsStorage::settingsKeyCid { "clientId" };
const juce::String SettingsStorage::settingsKeyUpdateRate { "updateRate" };
const juce::String SettingsStorage::settingsKeySettingsPageSettings { "SettingsPageSettings" };
const juce::String SettingsStorage::settingsKeyBeamingWizardWanted { "beamingWizardWanted" };
const juce::String SettingsStorage::settingsKeyLatestVersionURL { "latestVersionURL" };
// The four size and position keys have empty defaults, not missing ones. An integer read that
// reaches them gives 0 instead of the caller's own fallback, so it cannot tell an unstored value
// from a stored 0.
const juce::String SettingsStorage::settingsKeyAppScreenSizeWidth { "appScreenSizeWidth" };
const juce::String SettingsStorage::settingsKeyAppScreenSizeHeight { "appScreenSizeHeight" };
const juce::String SettingsStorage::settingsKeyAppScreenPositionX { "appScreenPositionX" };
const juce::String SettingsStorage::settingsKeyAppScreenPositionY { "appScreenPositionY" };
const juce::String SettingsStorage::settingsKeyAppClosedWhileMaximized { "appClosedWhileMaximized" };
const juce::String SettingsStorage::settingsKeyShouldSaveAccountCredentials { "shouldSaveAccountCredentials" };
const juce::String SettingsStorage::settingsKeyAccountIdentifier { "accountIdentifier" };
const juce::String SettingsStorage::settingsKeyAccountPassword { "accountPassword" };
const juce::String SettingsStorage::settingsKeyAccountServer { "accountServer" };
const juce::String SettingsStorage::settingsKeyAccountApplicationId { "accountApplicationId" };
const juce::String SettingsStorage::settingsKeyDeveloperSettingShouldDisableSPSlotPopup { "shouldDisableSPSlotPopup" };
const juce::String SettingsStorage::settingsKeyDeveloperSonoplateXmlExportImportPath { "DeveloperSonoplateXmlExportImportPath" };
const juce::String SettingsStorage::settingsKeyShowWhatsNewInThisVersionPopup { "ShowWhatsNewInThisVersionPopup" };
const juce::String SettingsStorage::settingsKeyAnalyticsEndpoint { "analyticsEndpoint" };
const juce::String SettingsStorage::settingsKeyAnalyticsPropertyId { "analyticsPropertyId" };
const juce::String SettingsStorage::settingsKeyPersonalCloudAccessToken { "personalCloudAccessToken" };
const juce::String SettingsStorage::settingsKeyLastImportFolder { "lastImportFolder" };
const juce::String SettingsStorage::settingsKeyLastExportFolder { "lastExportFolder" };

namespace
{
juce::String defaultSettingsPageSettings()
{
    // The var made below holds a reference to this counted object and frees it when the var goes,
    // so it must not be deleted here.
    auto* object = new juce::DynamicObject();
    object->setProperty ("AllGuitarOrBass", "All");
    object->setProperty ("ByArtistOrProduct", "ByProduct");
    return juce::JSON::toString (juce::var (object));
}

// Takes no argument, so the refused value cannot reach the log; only the key's name is written.
void logRefusedPassword()
{
    juce::Logger::writeToLog ("Settings: \"" + SettingsStorage::settingsKeyAccountPassword + "\" is never stored in the settings file");
}
} // namespace

// A literal fixed when the program is compiled, like the next two. fillDefaults copies it into the
// defaults, so an address stored in the file still wins over it.
juce::String SettingsStorage::defaultWebserver()
{
    return SONOPLATE_CONTENT_WEBSERVER;
}

juce::String SettingsStorage::defaultAnalyticsEndpoint()
{
    return SONOPLATE_ANALYTICS_ENDPOINT;
}

juce::String SettingsStorage::defaultLatestVersionUrl()
{
    return SONOPLATE_LATEST_VERSION_URL;
}

juce::PropertiesFile::Options SettingsStorage::propertiesFileOptions (const juce::String& applicationName,
                                                                      const juce::String& suffix,
                                                                      int millisecondsBeforeSaving)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = suffix;
    options.folderName = CacheStorage::folderName;
    options.osxLibrarySubFolder = CacheStorage::appleLibrarySubFolder;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // By JUCE's rules a positive delay restarts with each change, 0 writes at each change and a
    // negative one leaves saving to explicit calls. With 3000, changes at 0 ms and 2000 ms are
    // written together at about 5000 ms.
    options.millisecondsBeforeSaving = millisecondsBeforeSaving;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.processLock = nullptr;
    return options;
}

SettingsStorage::SettingsStorage (const juce::File& folder, int millisecondsBeforeSaving, checkedwrite::StreamOpener open)
{
    // Comes before the file is opened, so the fallback is complete by the time a setting can be
    // read.
    fillDefaults();

    // JUCE's own place for the file on Linux is elsewhere: name it in the folder.
    const auto file = folder.getChildFile (CacheStorage::folderName + "." + filenameSuffix);
    userSettings = std::make_unique<boundedproperties::PropertiesFile> (file, propertiesFileOptions (CacheStorage::folderName, filenameSuffix, millisecondsBeforeSaving), boundedproperties::settingsLimits, "Settings", settingsKeyAccountPassword, std::move (open));
    // Only the address is passed, so defaults has to outlive userSettings; it does, being declared
    // first and therefore destroyed last.
    userSettings->setFallbackPropertySet (&defaults);
}

SettingsStorage::~SettingsStorage()
{
    // A change younger than the save delay exists only in memory, so it is written here. The
    // result is dropped, as a destructor has no caller to report it to.
    userSettings->saveNow();
    userSettings.reset();
}

// Sets the text that stands in for a key the file lacks. Nothing here is written to the file, so a
// changed default also reaches users who have stored no value of their own. The desktop path is
// looked up at each construction and so follows the current user.
void SettingsStorage::fillDefaults()
{
    // JUCE's property sets read a boolean as an integer that is not 0, so the text "true" would
    // count as false.
    const juce::String yes ("1");
    const juce::String no ("0");

    // clang-format off
    const std::pair<const juce::String&, juce::String> table[] = {
        { settingsKeyWebserver,                                defaultWebserver() },
        { settingsKeyWebservice,                               "SonoPlateService.svc" },
        { settingsKeyOnline,                                   yes },
        { settingsKeyHttpTimeout,                              "5" },
        { settingsKeyCacheSpImages,                            no },
        { settingsKeyNoOfSonoplates,                           {} },
        { settingsKeyCurrentAppVersionOnMachineMajor,          "4" },
        { settingsKeyCurrentAppVersionOnMachineMinor,          "1" },
        { settingsKeyCurrentAppVersionOnMachineRevision,       "10" },
        { settingsKeyCurrentAppVersionOnMachineBuild,          {} },
        { settingsKeyHaveAskedForPermission,                   no },
        { settingsKeyPermissionGranted,                        no },
        { settingsKeyUpdateRate,                               "360" },
        { settingsKeyBeamingWizardWanted,                      yes },
        { settingsKeyLatestVersionURL,                         defaultLatestVersionUrl() },
        { settingsKeyAppScreenSizeWidth,                       {} },
        { settingsKeyAppScreenSizeHeight,                      {} },
        { settingsKeyAppScreenPositionX,                       {} },
        { settingsKeyAppScreenPositionY,                       {} },
        { settingsKeyAppClosedWhileMaximized,                  no },
        { settingsKeyShouldSaveAccountCredentials,             no },
        { settingsKeyAccountIdentifier,                        {} },
        { settingsKeyAccountPassword,                          {} },
        { settingsKeyDeveloperSettingShouldDisableSPSlotPopup, yes },
        { settingsKeyDeveloperSonoplateXmlExportImportPath,    juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName() },
        { settingsKeyShowWhatsNewInThisVersionPopup,           yes },
        { settingsKeySettingsPageSettings,                     defaultSettingsPageSettings() },
        { settingsKeyAnalyticsEndpoint,                        defaultAnalyticsEndpoint() },
        { settingsKeyAnalyticsPropertyId,                      {} },
        { settingsKeyPersonalCloudAccessToken,                 {} },
        { settingsKeyLastImportFolder,                         {} },
        { settingsKeyLastExportFolder,                         {} },
    };
    // clang-format on

    for (const auto& [key, value] : table)
        defaults.setValue (key, value);
}

juce::String SettingsStorage::getLegacyAccountPassword() const
{
    // Tests for the entry before reading it, so a file without one gives an empty string. An entry
    // with empty text gives the same result.
    return userSettings->containsKey (settingsKeyAccountPassword) ? userSettings->getValue (settingsKeyAccountPassword) : juce::String();
}

bool SettingsStorage::removeLegacyAccountPassword()
{
    // Without the entry there is nothing to remove: that counts as success, and the file is not
    // rewritten.
    if (! userSettings->containsKey (settingsKeyAccountPassword))
        return true;

    userSettings->removeValue (settingsKeyAccountPassword);
    // Saves now instead of after the delay, so the old password does not stay on disk until the
    // timer runs.
    return userSettings->saveNow();
}

void SettingsStorage::SetSetting (const juce::String& key, const juce::String& value)
{
    // An empty value is let through, so a caller can clear the entry. A non-empty one is dropped
    // and leaves the stored entry as it was; the caller gets no sign of this beyond the log line.
    if (key == settingsKeyAccountPassword && value.isNotEmpty())
    {
        logRefusedPassword();
        return;
    }

    userSettings->setValue (key, value);
}

bool SettingsStorage::saveIfNeeded()
{
    return userSettings->saveNow();
}
