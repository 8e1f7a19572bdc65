/*
 * Builds the application's shared state from the model environment and keeps it consistent while
 * devices come and go, settings change and log-ins are remembered. Construction makes the
 * products, the storage and the content service in that order, then compares the stored version
 * with the build and moves an old password out of the settings file. After that, setConnected is
 * the step that resets selection, boards, slots and knob values, and the getters read what it left
 * behind. Account methods split a log-in between two places: the identifier goes into the
 * settings, the password into the credential store.
 */
#include "model/DataModel.h"

#include "entities/BoundedJson.h"
#include "model/ApplicationVersion.h"
#include "model/PlatformFacts.h"
#include "model/ProfilePicture.h"
#include "products/ProductDefinitions.h"
#include "templates/SharedConstants.h"

namespace
{
// The knob values a new connection starts from, one per hardware-package position.
constexpr int knobPositionsPerConnection = 6;

// Neither device nor definition uses the last 16-bit id: it stands for "no device".
constexpr int noDeviceMidiId = 0xFFFF;

// A row applies when both the type and the position match. Knobs therefore need one row per place,
// and the other types share the position -1.
struct ModifierColour
{
    const char* type;
    int positionInOrder; // for knobs: place in the template's modifier order; -1 for any other type
    juce::uint32 argb;
};

// clang-format off
constexpr ModifierColour modifierColours[] = {
    { productDefinitions::ModifierType::potentiometer,   0, 0xffb99f65 },
    { productDefinitions::ModifierType::potentiometer,   1, 0xffe34f3d },
    { productDefinitions::ModifierType::potentiometer,   2, 0xff467bbb },
    { productDefinitions::ModifierType::potentiometer,   3, 0xff3b8662 },
    { productDefinitions::ModifierType::wempSwitch,     -1, 0xff705089 },
    { productDefinitions::ModifierType::expressionPedal, -1, 0xffe46c12 },
    { productDefinitions::ModifierType::toggleSwitch,   -1, 0xffb93284 },
};
// clang-format on

// The settings page's JSON object, or a void var when the stored text is no JSON object.
juce::var settingsPageObject (const SettingsStorage& settings)
{
    juce::var parsed;
    const auto text = settings.getUserSettings()->getValue (SettingsStorage::settingsKeySettingsPageSettings);

    // Text can be valid JSON and still be an array or a number. Neither has a dynamic object, so
    // both end as a void var, just like broken text.
    if (boundedjson::parse (text, parsed).failed() || parsed.getDynamicObject() == nullptr)
        return {};

    return parsed;
}

// The first match wins. Callers in setConnected take -1 as "keep the current selection". The
// function takes no lock itself; they hold products.lock around it.
int indexOfProduct (const Products& products, int midiId)
{
    for (int i = 0; i < products.products.size(); ++i)
        if (products.products.getUnchecked (i)->midiId == midiId)
            return i;

    return -1;
}
} // namespace

// The three numbers follow the build, while the text spells out its release number by hand, so a
// new release needs the text edited separately.
const DataModel::ApplicationVersionInfo DataModel::applicationVersionInfo {
    applicationVersion::thisBuild().major,
    applicationVersion::thisBuild().minor,
    applicationVersion::thisBuild().revision,
    "Welcome to version 4.7.0 of the SonoPlate App.\n\n New in version 4.7.0: \n\n Added sonoplate 'save to file' and\n 'load from file' on Windows and Mac"
};

// Members are initialised in the order the class declares them, not the order written here. Both
// connectedProduct and the content service receive the model while it is still being built: the
// service can already reach products and storage, but the members declared after it, such as
// connected and the version texts, don't exist yet. A factory may keep the reference, but must not
// read those members during the call.
DataModel::DataModel()
    : connectedProduct (*this)
    , products (productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()),
                environment.get().applicationRecords,
                environment.get().parserFactory.get())
    , storage (environment.get().storageRoot(), environment.get().storageOptions())
    , serviceInterface (environment.get().contentHook.getServiceFactory() != nullptr ? environment.get().contentHook.getServiceFactory() (*this) : nullptr)
    , privacyPolicyUrl (applicationVersion::privacyPolicyUrl())
{
    checkStoredVersion();
    moveLegacyAccountPassword();

    const auto facts = PlatformFacts::read (environment.get().platformRoot);
    osVersionText = facts.osVersionText;
    hardwareModel = facts.hardwareModel;

    applicationVersionText = getApplicationVersion();
    applicationBuildNumber = getApplicationBuildNumber();

    exportKeyText = applicationVersion::exportKeyText();
    // length() counts characters, not bytes. One byte each plus the closing zero is enough as long
    // as the text is plain ASCII: 16 characters need 17 bytes.
    exportKeyLength = exportKeyText.length();
    exportKey.calloc (static_cast<size_t> (exportKeyLength) + 1);
    exportKeyText.copyToUTF8 (reinterpret_cast<char*> (exportKey.get()), static_cast<size_t> (exportKeyLength) + 1);
}

DataModel::~DataModel() = default;

void DataModel::stopContentService()
{
    if (serviceInterface != nullptr)
        serviceInterface->stop();
}

// Decides whether the what's-new notice is due. The stored numbers are overwritten only when they
// are older than this build, so starting an older build leaves the newer record alone, and the
// notice does not return when the newer build runs again.
void DataModel::checkStoredVersion()
{
    const auto& release = applicationVersion::thisBuild();
    auto* settings = storage.settings.getUserSettings();

    // getIntValue gives 0 for a key that has no value, so settings without a recorded version
    // compare as 0, 0, 0, 0.
    const std::array<int, 4> stored { settings->getIntValue (SettingsStorage::settingsKeyCurrentAppVersionOnMachineMajor),
                                      settings->getIntValue (SettingsStorage::settingsKeyCurrentAppVersionOnMachineMinor),
                                      settings->getIntValue (SettingsStorage::settingsKeyCurrentAppVersionOnMachineRevision),
                                      settings->getIntValue (SettingsStorage::settingsKeyCurrentAppVersionOnMachineBuild) };

    shouldShowWhatsNew = applicationVersion::isOlderThan (stored, release);

    if (shouldShowWhatsNew)
    {
        // All four parts are written together. Leaving one out would make the next start compare a
        // mixture of two releases.
        storage.settings.SetSetting (SettingsStorage::settingsKeyCurrentAppVersionOnMachineMajor, juce::String (release.major));
        storage.settings.SetSetting (SettingsStorage::settingsKeyCurrentAppVersionOnMachineMinor, juce::String (release.minor));
        storage.settings.SetSetting (SettingsStorage::settingsKeyCurrentAppVersionOnMachineRevision, juce::String (release.revision));
        storage.settings.SetSetting (SettingsStorage::settingsKeyCurrentAppVersionOnMachineBuild, juce::String (release.build));
    }
}

//==============================================================================
void DataModel::setConnected (bool isConnected, int midiId)
{
    // exchange sets the flag and returns the former state in one atomic step, so of two
    // simultaneous connects only one sees the change and does the reset.
    const bool wasConnected = connected.exchange (isConnected);

    if (isConnected && ! wasConnected)
    {
        // Only the low 16 bits count: 0x12345 selects the product with id 0x2345.
        const int id = midiId & 0xFFFF;

        {
            const juce::ScopedLock hold (products.lock);
            products.connectedMidiId = id;

            // An id that no product has leaves the index where it was, although connectedMidiId
            // already holds the new id.
            if (const auto index = indexOfProduct (products, id); index >= 0)
                products.currentProductIndex = index;

            products.currentSlotIndex = 0;
        }

        // products.lock was released at the end of the block above, so the board lock is not taken
        // inside it here.
        if (auto* product = products.getCurrentProduct())
        {
            {
                const juce::ScopedLock hold (connectedProduct.boardLock);
                product->boards.clear();

                // Nothing of a transfer before this connection counts towards this one's boards.
                connectedProduct.allBoardsReceived = false;
                // -1 can't be a real number of messages, so it marks that no count has been
                // received for this connection.
                connectedProduct.expectedBoardMessages = -1;
                connectedProduct.receivedBoardMessages.clear();

                for (int i = 0; i < product->numberOfBoards; ++i)
                    product->boards.add (std::make_unique<Board>());
            }

            // The slots and their modifiers stay; only the marks of a loaded preset go, so nothing
            // from the previous connection passes for loaded on this one.
            for (auto* slot : product->slots)
            {
                slot->sonoplateId = {};
                slot->hasSonoplate = false;
                slot->isUserSonoplate = false;
                slot->showEditor = false;
            }
        }

        connectedProduct.previousPotentiometerValues.clearQuick();
        connectedProduct.potentiometerValues.clearQuick();

        for (int i = 0; i < knobPositionsPerConnection; ++i)
        {
            // Both starting values lie outside the range from 0 to the maximum. With a maximum of
            // 100, the previous value starts at 200 and the current one at -1, so any real
            // position differs from the previous value by at least the full range.
            connectedProduct.previousPotentiometerValues.add (2 * connectedProduct.potentiometerMaximum);
            connectedProduct.potentiometerValues.add (-1);
        }

        // The dip switches are reset on entering, the toggle switches and the edit mode on
        // leaving. The dip values of the last device therefore stay readable until the next
        // connection.
        connectedProduct.dipSwitch1 = -1;
        connectedProduct.dipSwitch2 = -1;
    }

    // This does not depend on wasConnected, so a repeated disconnect runs it again and ends in the
    // same state.
    if (! isConnected)
    {
        {
            const juce::ScopedLock hold (products.lock);
            products.connectedMidiId = noDeviceMidiId;

            // When the product list has an entry with the "no device" id, the selection moves to
            // it; otherwise the last product stays selected. The slot index is left alone until
            // the next connection.
            if (const auto index = indexOfProduct (products, noDeviceMidiId); index >= 0)
                products.currentProductIndex = index;
        }

        {
            const juce::ScopedLock hold (connectedProduct.boardLock);
            connectedProduct.allBoardsReceived = false;
            connectedProduct.expectedBoardMessages = -1;
            connectedProduct.receivedBoardMessages.clear();
        }

        connectedProduct.toggleSwitch1 = -1;
        connectedProduct.toggleSwitch2 = -1;
        connectedProduct.editMode = false;
    }
}

juce::String DataModel::getProductName (int midiId) const
{
    // The id is checked and not masked, unlike in setConnected: 65541 (0x10005) finds nothing
    // here, but would select product 5 there.
    if (midiId < 0 || midiId > 0xFFFF)
        return {};

    for (const auto* product : products.products)
        if (product->midiId == midiId)
            return product->productName;

    return {};
}

juce::String DataModel::getSelectedSonoplateName() const
{
    // The selection is fetched once, so the null test and the name refer to the same preset even
    // if another one is selected in between.
    const auto selected = storage.getSelectedSonoplate();
    return selected != nullptr ? selected->name : juce::String();
}

juce::String DataModel::getSonoplateNameFromID (const juce::String& sonoplateId)
{
    const auto preset = storage.database->getSonoplateById (sonoplateId);
    return preset != nullptr ? preset->name : juce::String();
}

juce::Array<BE_Product::Ptr> DataModel::getProducts (const juce::Array<int>& productCmsIds)
{
    juce::Array<BE_Product::Ptr> found;

    // The result does not run parallel to the request. If the first id has two initialised
    // products and the second has none, two entries come back, both for the first id. An id
    // requested twice gives its products twice.
    for (const auto requested : productCmsIds)
        for (const auto initialised : storage.database->getInitializedProductCmsIDsForCmsIDs (requested))
            found.add (storage.cache->getProductByCmsId (initialised));

    return found;
}

//==============================================================================
void DataModel::setShouldShowWhatsNewInThisVersionPopupKey (bool show)
{
    storage.settings.SetSetting (SettingsStorage::settingsKeyShowWhatsNewInThisVersionPopup, show ? "1" : "0");
}

void DataModel::setShouldSaveAccountCredentials (bool save)
{
    storage.settings.SetSetting (SettingsStorage::settingsKeyShouldSaveAccountCredentials, save ? "1" : "0");

    // Turning remembering off (also on logging out) leaves no secret behind.
    if (! save)
        forgetAccountCredentials();
}

void DataModel::saveLocalUserCredentials (const juce::String& identifier, const juce::String& password)
{
    // With remembering off, anything left from an earlier log-in is removed as well, not merely
    // left unsaved.
    if (! storage.settings.getUserSettings()->getBoolValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials))
    {
        forgetAccountCredentials();
        return;
    }

    storage.settings.SetSetting (SettingsStorage::settingsKeyAccountIdentifier, identifier);

    // The result of storePassword is not used: when no password can be stored, the identifier
    // still stays remembered.
    if (auto* credentials = environment.get().credentialStore.get())
        credentials->storePassword (identifier, password);
}

juce::String DataModel::getSavedAccountPassword()
{
    auto* credentials = environment.get().credentialStore.get();
    const auto identifier = storage.settings.getUserSettings()->getValue (SettingsStorage::settingsKeyAccountIdentifier);

    // The store looks passwords up by account, so an empty identifier ends here. The remember
    // setting is tested as well, so an item still in the store is not handed out while remembering
    // is off.
    if (credentials == nullptr || identifier.isEmpty()
        || ! storage.settings.getUserSettings()->getBoolValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials))
        return {};

    return credentials->findPassword (identifier);
}

// An older release kept the password in the settings file. It moves to the credential store for the
// remembered identifier when a store takes it, and leaves the file in every case: a password in clear on
// disk costs more than typing it once more.
void DataModel::moveLegacyAccountPassword()
{
    const auto password = storage.settings.getLegacyAccountPassword();

    if (password.isNotEmpty())
    {
        auto* credentials = environment.get().credentialStore.get();
        const auto identifier = storage.settings.getUserSettings()->getValue (SettingsStorage::settingsKeyAccountIdentifier);

        // The tests run from left to right, so storePassword is called only with a store and an
        // identifier at hand. A failure of any of the three leads to the same log line.
        if (credentials == nullptr || identifier.isEmpty() || ! credentials->storePassword (identifier, password))
            juce::Logger::writeToLog ("Account: the password an older release kept in the settings file is removed; it is asked for at the next log-in");
    }

    // The file keeps it until it can be written again (every later save drops it as well).
    if (! storage.settings.removeLegacyAccountPassword() && password.isNotEmpty())
        juce::Logger::writeToLog ("Account: the settings file could not be written; the password an older release kept there is still in it");
}

// Clears every place a log-in can be kept: the identifier, the old password entry in the settings
// file and the credential store. deletePassword takes no account, so erasing the identifier first
// does not hinder it.
void DataModel::forgetAccountCredentials()
{
    storage.settings.SetSetting (SettingsStorage::settingsKeyAccountIdentifier, {});
    storage.settings.removeLegacyAccountPassword();

    if (auto* credentials = environment.get().credentialStore.get())
        credentials->deletePassword();
}

void DataModel::updateUserProfileImage (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const auto userId = storage.userAccount->getCreatorId();
    const auto name = profilePicture::storeScaledPicture (juce::File (path), storage.cacheStorage.getImgFolder(), userId);

    // An empty name means that no picture was stored, so the artist record keeps its present
    // image.
    if (name.isEmpty())
        return;

    // The record has to change before the refresh; the other way round, the reloaded preset would
    // still carry the old image name.
    storage.updateArtistImage (userId, name);
    storage.refreshSelectedSonoplate();
}

juce::String DataModel::getUserProfileImageLocation() const
{
    // Searches the folder and user id that updateUserProfileImage stores under. A default File has
    // an empty path, which becomes the "none" result.
    return profilePicture::findPicture (storage.cacheStorage.getImgFolder(), storage.userAccount->getCreatorId()).getFullPathName();
}

void DataModel::changeUserSetting (const juce::String& key, const juce::String& value)
{
    auto object = settingsPageObject (storage.settings);

    // hasProperty limits changes to keys that already exist, so a misspelt key cannot add a new
    // entry to the stored object.
    if (object.isVoid() || key.isEmpty() || value.isEmpty() || ! object.hasProperty (key))
        return;

    // The var refers to a shared DynamicObject, so setting the property through the pointer
    // changes the object that is written out next. The value goes in as text: "1" is stored as a
    // string, not as a number. The whole object is written back, which keeps the other keys.
    object.getDynamicObject()->setProperty (key, value);
    storage.settings.SetSetting (SettingsStorage::settingsKeySettingsPageSettings, juce::JSON::toString (object, false));
}

void DataModel::commitUserSettings()
{
    storage.settings.saveIfNeeded();
}

juce::String DataModel::getByArtistOrByProductSorting() const
{
    const auto object = settingsPageObject (storage.settings);
    // A missing key yields the void default, whose text is empty, so callers can't tell it from
    // settings that did not parse.
    return object.isVoid() ? juce::String() : object.getProperty ("ByArtistOrProduct", {}).toString();
}

juce::String DataModel::getAllGuitarOrBassSorting() const
{
    const auto object = settingsPageObject (storage.settings);
    return object.isVoid() ? juce::String() : object.getProperty ("AllGuitarOrBass", {}).toString();
}

void DataModel::getCustomDimensions (juce::StringPairArray& dimensions)
{
    static const char* const keys[] = { "cd1", "cd2", "cd3", "cd4", "cd5", "cd6", "cd7", "cd8", "cd9", "cd10", "cd11" };
    const juce::String notAvailable ("N/A");

    // Every key is set first, so an array reused from an earlier event can't carry old values
    // over. The steps below overwrite only what is known.
    for (const auto* key : keys)
        dimensions.set (key, notAvailable);

    if (connected)
    {
        dimensions.set ("cd1", juce::String (products.getConnectedMidiId()));

        if (const auto* product = products.getCurrentProduct())
            dimensions.set ("cd2", product->displayName);

        // While connected, this key is empty and not "N/A".
        dimensions.set ("cd3", {});
    }

    // The selected preset does not depend on the connection, so these keys can be filled with no
    // device attached. A preset without an artist or product keeps "N/A" in that key.
    if (const auto selected = storage.getSelectedSonoplate())
    {
        dimensions.set ("cd4", selected->id);
        dimensions.set ("cd5", selected->name);

        if (selected->artist != nullptr)
            dimensions.set ("cd6", selected->artist->name);

        if (selected->product != nullptr)
            dimensions.set ("cd7", selected->product->name);
    }

    dimensions.set ("cd8", osVersionText);
    dimensions.set ("cd9", hardwareModel);
    dimensions.set ("cd10", applicationVersionText);
    dimensions.set ("cd11", applicationBuildNumber);
}

//==============================================================================
juce::String DataModel::getApplicationVersion()
{
    return applicationVersion::versionText (applicationVersion::thisBuild());
}

juce::String DataModel::getApplicationBuildNumber()
{
    return applicationVersion::buildNumberText (applicationVersion::thisBuild());
}

bool DataModel::isThisBuiltOnMasterBranchAndAPublicVersion()
{
    // The answer comes from the build's version data alone; this method looks at no branch.
    return applicationVersion::isPublicVersion (applicationVersion::thisBuild());
}

bool DataModel::splitEnumDisplayValueIntoValueAndUnit (const juce::String& text, juce::String& value, juce::String& unit)
{
    const auto lastDigit = text.lastIndexOfAnyOf ("0123456789");

    if (lastDigit < 0)
    {
        value = text;
        return false;
    }

    // The cut follows the last digit, so earlier signs, points and words stay in the value: "1.5
    // kHz" gives "1.5" and "kHz", and "3 to 5 s" gives "3 to 5" and "s". A text ending in a digit
    // gives an empty unit. value is assigned before text is read again for the unit, so the two
    // must not be the same string.
    value = text.substring (0, lastDigit + 1);
    unit = text.substring (lastDigit + 1).trim();
    return true;
}

juce::Colour DataModel::getModifierColor (const juce::String& modifierId)
{
    const auto black = juce::Colour (0xff000000);
    const int midiId = products.getConnectedMidiId();
    const auto templateName = products.getNameOfCurrentlyActiveSonoplateEffect().toStdString();
    const auto& definitions = products.getDefinitions();

    // Without a definition for the id, as when no device is connected, the search for the modifier
    // is skipped.
    if (definitions.findFirst (midiId) == nullptr)
        return black;

    const auto* modifier = definitions.getModifier (midiId, modifierId.toStdString());

    if (modifier == nullptr)
        return black;

    // -1 is the position in the table rows of types other than knobs, so those types match by type
    // alone.
    int positionInOrder = -1;

    if (modifier->type == productDefinitions::ModifierType::potentiometer)
    {
        const auto order = definitions.getModifierIDs (midiId, templateName);
        const auto found = std::find (order.begin(), order.end(), modifier->id);

        // A knob that the active template does not use has no place in the order, and so no colour
        // of its own.
        if (found == order.end())
            return black;

        // With the order a, b, c, the knob c gets position 2 and the colour 0xff467bbb. The table
        // has knob rows for positions 0 to 3, so a knob at position 4 falls through to black.
        positionInOrder = static_cast<int> (found - order.begin());
    }

    for (const auto& row : modifierColours)
        if (modifier->type == row.type && positionInOrder == row.positionInOrder)
            return juce::Colour (row.argb);

    return black;
}
