// The settings file "SonoPlate.Properties" in the settings folder ($XDG_CONFIG_HOME/SonoPlate in the
// program), with a default for every key.
#pragma once

#include "storage/BoundedProperties.h"

#include <juce_data_structures/juce_data_structures.h>

/*  Values are text: booleans "1" or "0", integers in decimal, JSON as its text. A key the file lacks
    reads its default. Changes are saved on the message thread once the save delay has passed without a
    further change, and at destruction. Reads and writes are safe from any thread (the property sets
    lock themselves).

    The file is read once and checked (boundedproperties): one that is refused is moved aside, readable
    by its owner only, with a log line, and the defaults apply; one that may hold "accountPassword" is
    removed instead. It is written readable by its owner only.

    The account password never goes to this file: SetSetting refuses a non-empty value for it. One found
    in a file of an older release is read once at start by the model, which offers it to the credential
    store and removes it from the file (getLegacyAccountPassword, removeLegacyAccountPassword); it is
    never logged. */
class SettingsStorage
{
public:
    static const juce::String filenameSuffix; // "Properties"

    static const juce::String settingsKeyWebserver;
    static const juce::String settingsKeyWebservice;
    static const juce::String settingsKeyOnline;
    static const juce::String settingsKeyHttpTimeout;
    static const juce::String settingsKeyCacheSpImages;
    static const juce::String settingsKeyNoOfSonoplates;
    static const juce::String settingsKeyCurrentAppVersionOnMachineMajor;
    static const juce::String settingsKeyCurrentAppVersionOnMachineMinor;
    static const juce::String settingsKeyCurrentAppVersionOnMachineRevision;
    static const juce::String settingsKeyCurrentAppVersionOnMachineBuild;
    static const juce::String settingsKeyHaveAskedForPermission;
    static const juce::String settingsKeyPermissionGranted;
    static const juce::String settingsKeyCid;
    static const juce::String settingsKeyUpdateRate;
    static const juce::String settingsKeySettingsPageSettings;
    static const juce::String settingsKeyBeamingWizardWanted;
    static const juce::String settingsKeyLatestVersionURL;
    static const juce::String settingsKeyAppScreenSizeWidth;
    static const juce::String settingsKeyAppScreenSizeHeight;
    static const juce::String settingsKeyAppScreenPositionX;
    static const juce::String settingsKeyAppScreenPositionY;
    static const juce::String settingsKeyAppClosedWhileMaximized;
    static const juce::String settingsKeyShouldSaveAccountCredentials;
    static const juce::String settingsKeyAccountIdentifier;
    static const juce::String settingsKeyAccountPassword;
    // The account server's host (optional ":port") and application id. Absent from the file, they read
    // the account library's build settings; the settings here hold no default for them.
    static const juce::String settingsKeyAccountServer;
    static const juce::String settingsKeyAccountApplicationId;
    static const juce::String settingsKeyDeveloperSettingShouldDisableSPSlotPopup;
    static const juce::String settingsKeyDeveloperSonoplateXmlExportImportPath;
    static const juce::String settingsKeyShowWhatsNewInThisVersionPopup;
    // Read at start-up, never logged: the analytics batch endpoint and property id (empty: analytics
    // off), and the personal-cloud access token the application's connection record carries.
    static const juce::String settingsKeyAnalyticsEndpoint;
    static const juce::String settingsKeyAnalyticsPropertyId;
    static const juce::String settingsKeyPersonalCloudAccessToken;
    // The folders the preset-file import and export choosers opened in last (empty: the user's home).
    static const juce::String settingsKeyLastImportFolder;
    static const juce::String settingsKeyLastExportFolder;

    // The build's defaults of the two addresses (development builds: a reserved example domain).
    static juce::String defaultWebserver();
    static juce::String defaultLatestVersionUrl();
    static juce::String defaultAnalyticsEndpoint();

    // The options of the application's properties files (the settings, the legacy presets): per user,
    // keys case-sensitive, compressed binary, no inter-process lock.
    static juce::PropertiesFile::Options propertiesFileOptions (const juce::String& applicationName,
                                                                const juce::String& suffix,
                                                                int millisecondsBeforeSaving);

    // Opens (reads) folder / "SonoPlate.Properties" and installs the defaults as its fallback. open:
    // what the file is written through (null: the checked writer's own).
    explicit SettingsStorage (const juce::File& folder, int millisecondsBeforeSaving = 3000, checkedwrite::StreamOpener open = {});
    ~SettingsStorage(); // saves an unsaved change

    // The settings as read and written; reads fall back to the defaults.
    boundedproperties::PropertiesFile* getUserSettings() const noexcept { return userSettings.get(); }
    const juce::PropertySet& getDefaults() const noexcept { return defaults; }

    // Stores value as text under key (not for a non-empty account password; see above).
    void SetSetting (const juce::String& key, const juce::String& value);

    // Writes an unsaved change now; whether the file holds every change.
    bool saveIfNeeded();

    // The password a file of an older release holds; empty when there is none.
    juce::String getLegacyAccountPassword() const;

    // Removes it from the file and saves at once; whether the file no longer holds it.
    bool removeLegacyAccountPassword();

private:
    void fillDefaults();

    juce::PropertySet defaults { true };
    std::unique_ptr<boundedproperties::PropertiesFile> userSettings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStorage)
};
