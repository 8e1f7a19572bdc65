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
    std::unique_ptr<ContentService> serviceInterface; // null when the environment makes none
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

    // The product name of the first product with the MIDI id; empty for none (ids outside 0 to 65535
    // match nothing).
    juce::String getProductName (int midiId) const;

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
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataModel)
};
