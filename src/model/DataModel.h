// The one process-wide model: the attached device, the product list with the selected slot, the storage
// with the content database and settings, the content service, and the application's texts and flags.
#pragma once

#include "model/ConnectedProduct.h"
#include "model/ContentService.h"
#include "model/CredentialStore.h"
#include "model/ModelEnvironment.h"
#include "model/Products.h"
#include "model/ViewModel.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>

/*  Shared through juce::SharedResourcePointer<DataModel>: the first holder builds it from the installed
    ModelEnvironment, the last one deletes it. Members are public and read and written directly by their
    users. The model has no lock of its own: the product list's lock guards the selection indices, the
    connected product's locks its boards and settings groups.

    Runs on the message thread unless a method says otherwise. */
class DataModel
{
    // First, so the seams outlive every member built from them.
    const ModelEnvironmentLease environment;

public:
    DataModel();
    ~DataModel();

    // The release the what's-new notice describes.
    struct ApplicationVersionInfo
    {
        int major;
        int minor;
        int revision;
        juce::String text;
    };

    static const ApplicationVersionInfo applicationVersionInfo;

    ConnectedProduct connectedProduct;
    Products products;
    SonoplateStorage storage;
    std::unique_ptr<ContentService> serviceInterface; // null when the environment makes none; after storage,
        // so its threads stop before the storage goes
    std::atomic<bool> connected { false };
    juce::String emptyContentMessage;
    juce::String osVersionText;
    juce::String hardwareModel;
    juce::String applicationVersionText;
    juce::String applicationBuildNumber;
    bool shouldShowWhatsNew = false; // decided once, at construction
    juce::String privacyPolicyUrl;
    juce::String exportKeyText;
    juce::HeapBlock<juce::uint8> exportKey; // exportKeyLength key bytes, then a zero byte
    int exportKeyLength = 0;
    juce::SharedResourcePointer<ViewModel> viewModel;

    //==============================================================================
    // Enters or leaves the connected state. Entering (from not connected) selects the product with the
    // MIDI id (its low 16 bits) and its first slot, recreates its empty boards and resets the per-
    // connection state; leaving resets the board transfer and the toggle switches. Connecting again while
    // connected changes nothing but the flag.
    void setConnected (bool isConnected, int midiId);

    // Stops the content service's threads and timer and waits for them (ContentService::stop); nothing
    // when the environment made no service. The service stays in place until the model goes. The
    // application calls it before releasing the model, outside the shared pointer's lock.
    void stopContentService();

    // The product name of the first product with the MIDI id; empty for none (ids outside 0 to 65535
    // match nothing).
    juce::String getProductName (int midiId) const;

    // Makes the stored preset the storage's selected one (ID_ALL_SELECTED_STRING or an unknown id:
    // none) and, when it fits the connected device, loads it into the current slot: its template made
    // active, the slot's modifiers rebuilt for that template, its values loaded and the device's knob
    // positions applied once they have been received. True only when the slot was loaded; every
    // refusal leaves the slot as it was (the storage's selection has changed all the same). A preset
    // fits when its product, or the main product of its variant, has the connected product's name; it
    // needs a stored template name, the current slot an instance of the template, and a stored blob
    // not shorter than the template's.
    bool setSelectedSonoplate (const juce::String& sonoplateId);

    // Whether a stored preset fits the connected device by the rule of setSelectedSonoplate: connected,
    // and the preset's product (or its variant's main product) has the connected product's name.
    bool sonoplateFitsConnectedProduct (const BE_Sonoplate& preset);

    // The name of the storage's selected preset; empty when none is selected. Any thread.
    juce::String getSelectedSonoplateName() const;

    // The name of the stored preset with the id; empty when there is none. Any thread.
    juce::String getSonoplateNameFromID (const juce::String& sonoplateId);

    // For each content product id, in order: the cache's product entity of every initialised product
    // the database lists for it; a null entry where the cache lacks one (callers skip those).
    juce::Array<BE_Product::Ptr> getProducts (const juce::Array<int>& productCmsIds);

    //==============================================================================
    // Settings of the what's-new notice: "1" or "0".
    void setShouldShowWhatsNewInThisVersionPopupKey (bool show);

    // Whether the account's log-in is remembered. Switching it off also forgets the remembered
    // identifier and deletes the remembered password.
    void setShouldSaveAccountCredentials (bool save);

    // After a log-in, sign-up or password change: while remembering is on, keeps the identifier in the
    // settings and the password in the credential store; otherwise forgets both.
    void saveLocalUserCredentials (const juce::String& identifier, const juce::String& password);

    // The remembered password for the remembered identifier; empty when nothing is remembered.
    juce::String getSavedAccountPassword();

    // Scales the chosen picture (an absolute path) and stores it as the user's profile picture, then
    // records it as the user's artist image and reloads the selected preset. Anything that cannot be
    // stored is ignored without touching the database.
    void updateUserProfileImage (const juce::String& path);

    // The full path of the user's profile picture (the JPEG when both exist); empty when there is none.
    juce::String getUserProfileImageLocation() const;

    // Sets an existing key of the settings page's JSON object to a non-empty text value; anything else
    // changes nothing. The settings file is saved after its usual delay, or by commitUserSettings.
    void changeUserSetting (const juce::String& key, const juce::String& value);
    void commitUserSettings();

    // The library's browse mode ("ByArtist" or "ByProduct"); empty when the settings page's JSON does not
    // parse or lacks it.
    juce::String getByArtistOrByProductSorting() const;

    // The library's guitar-or-bass filter ("Guitar", "Bass" or "All"); empty when the settings page's
    // JSON does not parse or lacks it.
    juce::String getAllGuitarOrBassSorting() const;

    // Fills "cd1" to "cd11" for an analytics event ("N/A" where unknown) and keeps other keys. Also runs
    // on the content threads.
    void getCustomDimensions (juce::StringPairArray& dimensions);

    //==============================================================================
    static juce::String getApplicationVersion();
    static juce::String getApplicationBuildNumber();
    static bool isThisBuiltOnMasterBranchAndAPublicVersion();

    // Splits an enum's display text after its last digit: "100 ms" gives "100" and "ms", true. A text
    // without digits goes whole into value, unit stays as it was, false.
    static bool splitEnumDisplayValueIntoValueAndUnit (const juce::String& text, juce::String& value, juce::String& unit);

    // The colour of a modifier of the connected product by its type and, for knobs, its place in the
    // active template's modifier order; black when unknown.
    juce::Colour getModifierColor (const juce::String& modifierId);

private:
    void checkStoredVersion();
    void forgetAccountCredentials();
    void moveLegacyAccountPassword();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataModel)
};
