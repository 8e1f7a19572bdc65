/*
 * Holds what the model knows about the connected device: its gain curves, serial number, firmware
 * version and settings. Device data is stored through the setters, and the firmware checks compare
 * the reported version with the minimum in the product tables. The settings methods share one list
 * of groups, which they read and change only while holding settingsLock. Much of the rest depends
 * on the product list reached through the data model.
 */
#include "model/ConnectedProduct.h"

#include "model/DataModel.h"
#include "model/FirmwareVersion.h"

#include "products/ProductTable.h"

#include <juce_analytics/juce_analytics.h>

#include <bit>
#include <cstring>

namespace
{
using framework::datamodel::SettingsGroup;

// A group with the right name but without the key does not match, so the searches go on to later
// groups.
bool hasNameAndKey (const SettingsGroup& group, const std::string& name, const std::string& key)
{
    return group.name == name && group.hasSetting (key);
}
} // namespace

ConnectedProduct::ConnectedProduct (DataModel& owner)
    : activeSlot (owner)
    , dataModel (&owner)
{
}

ConnectedProduct::~ConnectedProduct() = default;

//==============================================================================
std::optional<GainBandData> GainBandData::fromDeviceBytes (const juce::uint8* bytes, int size)
{
    // The length is checked once here, since the loop below reads 36 words of 4 bytes, 144 bytes
    // in all, without further tests.
    if (bytes == nullptr || size < deviceBytes)
        return std::nullopt;

    std::array<float, 36> words {};

    // Each word is a big-endian float, so the bytes 3f 80 00 00 become 1.0. The first numSegments
    // words are the segment starts and the coefficients follow directly.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = std::bit_cast<float> (juce::ByteOrder::bigEndianInt (bytes + 4 * i));

    GainBandData band;
    std::memcpy (band.segmentStarts.data(), words.data(), sizeof (band.segmentStarts));
    std::memcpy (band.coefficients.data(), words.data() + numSegments, sizeof (band.coefficients));
    return band;
}

// Bands must arrive without gaps. With 3 bands held, 0 to 2 replace an existing one, 3 is
// appended, and 4 is logged and refused.
bool ConnectedProduct::storeGainBand (int band, const GainBandData& data)
{
    if (juce::isPositiveAndBelow (band, gainCurves.size()))
        gainCurves.set (band, data);
    else if (band == gainCurves.size())
        gainCurves.add (data);
    else
    {
        juce::Logger::writeToLog ("Gain band " + juce::String (band) + " dropped: the model holds " + juce::String (gainCurves.size()) + " bands");
        return false;
    }

    return true;
}

//==============================================================================
void ConnectedProduct::setSerialNumber (const juce::String& number)
{
    // Receiving the same number again clears the flag, so serialNumberChanged describes the latest
    // call only.
    if (number == serialNumber)
    {
        serialNumberChanged = false;
        return;
    }

    serialNumber = number;
    serialNumberChanged = true;

    // An empty number is stored and counts as a change, but no analytics event is sent for it.
    if (number.isEmpty())
        return;

    juce::StringPairArray dimensions (true);
    dataModel->getCustomDimensions (dimensions);
    juce::Analytics::getInstance()->logEvent ("serial number received", dimensions);
}

juce::String ConnectedProduct::getSvnNumberString()
{
    // -1 means that no firmware version is known, and the text is then empty rather than "-1".
    if (firmwareVersion == -1)
        return {};

    if (const auto* product = dataModel->products.getCurrentProduct(); product != nullptr && product->firmwareVersionIsDotted)
        return firmwareVersion::dottedText (firmwareVersion);

    return juce::String (firmwareVersion);
}

// Command-protocol devices report their version as text; the others as the firmware word.
juce::String ConnectedProduct::getDeviceVersionText()
{
    const auto* definition = dataModel->products.getDefinitions().findFirst (dataModel->products.getConnectedMidiId());
    return definition != nullptr && definition->usesCommandProtocol ? softwareVersion : getSvnNumberString();
}

// Answers false unless an update can be both judged and offered: the device is connected, its
// product has a page address, and the table gives a minimum version of at least three numbers.
bool ConnectedProduct::needsFirmwareUpdate()
{
    if (! dataModel->connected)
        return false;

    const auto* product = dataModel->products.getCurrentProduct();
    const auto required = dataModel->products.getApplicationTable().getMinimumFirmwareVersion (dataModel->products.getConnectedMidiId());

    if (product == nullptr || product->productPageUrl.isEmpty() || required.size() < 3)
        return false;

    return firmwareVersion::isLower (firmwareVersion::parse (getDeviceVersionText()), required);
}

bool ConnectedProduct::needsFirmwareUpdateForSonoplateEffect (const juce::String& templateName)
{
    if (! dataModel->connected)
        return false;

    const auto name = templateName.toStdString();
    const auto midiId = dataModel->products.getConnectedMidiId();

    // Several definitions can match the same MIDI id, so the search goes on until one of them
    // lists the template. The first entry found decides, and a template that is not listed needs
    // no update.
    for (const auto& definition : dataModel->products.getDefinitions().getRecords())
    {
        if (definition.midiId != midiId)
            continue;

        for (const auto& entry : definition.firmwareDependentEffects)
            if (entry.templateName == name)
                return firmwareVersion::isLower (firmwareVersion::parse (getDeviceVersionText()), entry.minimumFirmwareVersion);
    }

    return false;
}

//==============================================================================
bool ConnectedProduct::setSettingsValue (const juce::String& group, const juce::String& key, int value)
{
    const auto name = group.toStdString();
    const auto keyText = key.toStdString();
    const juce::ScopedLock hold (settingsLock);

    for (auto& found : settingsGroups)
    {
        if (! hasNameAndKey (found, name, keyText))
            continue;

        for (auto& setting : found.settings)
            if (setting.key == keyText)
                setting.value = std::to_string (value);

        return true;
    }

    return false;
}

// On false, value keeps what the caller put in it.
bool ConnectedProduct::getSettingsValue (const juce::String& group, const juce::String& key, int& value)
{
    const auto name = group.toStdString();
    const auto keyText = key.toStdString();
    const juce::ScopedLock hold (settingsLock);

    for (const auto& found : settingsGroups)
    {
        if (hasNameAndKey (found, name, keyText))
        {
            value = found.getSettingValueInt (keyText);
            return true;
        }
    }

    return false;
}

// Returns a copy, which the caller can go on using after the lock is released, even while another
// thread changes the settings.
std::optional<framework::datamodel::Setting> ConnectedProduct::getSetting (const juce::String& group, const juce::String& key)
{
    const auto name = group.toStdString();
    const auto keyText = key.toStdString();
    const juce::ScopedLock hold (settingsLock);

    for (const auto& found : settingsGroups)
        if (hasNameAndKey (found, name, keyText))
            for (const auto& setting : found.settings)
                if (setting.key == keyText)
                    return setting;

    return std::nullopt;
}

void ConnectedProduct::getTwoValuesSettingAllowedValuesTexts (const juce::String& group, const juce::String& key, juce::String& textOfOne, juce::String& textOfZero)
{
    const auto name = group.toStdString();
    const auto keyText = key.toStdString();
    const juce::ScopedLock hold (settingsLock);

    for (const auto& found : settingsGroups)
    {
        if (! hasNameAndKey (found, name, keyText))
            continue;

        for (const auto& setting : found.settings)
        {
            // Settings with the key but another number of values are passed over.
            if (setting.key != keyText || setting.allowedValues.size() != 2)
                continue;

            // Matching goes by the stored values "1" and "0", not by their order in the list. A
            // text whose value is absent stays as the caller passed it.
            for (const auto& allowed : setting.allowedValues)
            {
                if (allowed.value == "1")
                    textOfOne = stringFromUtf8 (allowed.name);
                else if (allowed.value == "0")
                    textOfZero = stringFromUtf8 (allowed.name);
            }

            // The first setting with exactly two values ends the search, even if neither is "1" or
            // "0".
            return;
        }
    }
}
