/*
 * Takes reports from the connected device, updates the model with them and tells the views that
 * show them. Each handler casts the generic message without a check, so it must only be given a
 * type it casts to. State that is kept goes into connectedProduct before a view is called. It also
 * links the handlers: the pedal sense stored by one decides whether another accepts the pedal's
 * reading.
 */
#include "app/BriskoApplication.h"

#include "app/ApplicationMessages.h"
#include "app/DeviceStatusMessages.h"

#include "device/ApplicationProtocolMessages.h"
#include "device/HardwareStatusMessages.h"
#include "device/SysexCommandMessages.h"
#include "entities/BoundedJson.h"

namespace
{
constexpr int numPotentiometers = 6;
constexpr int mappingSetValues = 16;
constexpr int numMappingSets = 3;
} // namespace

void BriskoApplication::handlePotentiometerValuesMessage (const juce::Message& message)
{
    const auto& values = static_cast<const PotentiometerValuesMessage&> (message);
    auto& m = model();
    auto& product = m.connectedProduct;
    const auto* current = m.products.getCurrentProduct();
    const auto midiId = m.products.getConnectedMidiId();
    const auto multiEffect = midiId != 0xFFFF && m.products.getDefinitions().isMultiEffect (midiId);
    const auto hasPedalInput = current != nullptr && current->hasExpressionPedal;

    const auto wempSupported = product.supportsWempModifier();
    // An index of -1 matches no slot, so the loop below never skips a reading for an input the
    // product lacks.
    const auto wempIndex = wempSupported ? product.getWempSwitchHardwarePackageIndex() : -1;
    const auto pedalIndex = hasPedalInput ? product.getExpressionPedalHardwarePackageIndex() : -1;
    const auto takeWemp = wempSupported && (multiEffect || product.getWempSwitchEnabled());
    const auto takePedal = hasPedalInput && product.expressionPedalSense == 1;

    // The position here is the hardware index that wempIndex and pedalIndex are compared with:
    // wemp1 is at 4 and expr1 at 5.
    const std::array<int, numPotentiometers> received { values.v1, values.v2, values.v3, values.v4, values.wemp1, values.expr1 };

    while (product.potentiometerValues.size() < numPotentiometers)
        product.potentiometerValues.add (0);
    while (product.previousPotentiometerValues.size() < numPotentiometers)
        product.previousPotentiometerValues.add (0);

    for (int i = 0; i < numPotentiometers; ++i)
    {
        // This runs before the skips, so a reading that is ignored ends up with equal previous and
        // current values and does not look like a movement.
        product.previousPotentiometerValues.set (i, product.potentiometerValues[i]);

        if (i == wempIndex && ! takeWemp)
            continue;
        // When both inputs share an index, the wemp rule alone decides: with both at 4 and
        // takeWemp true, the reading is stored even with no pedal inserted.
        if (i == pedalIndex && i != wempIndex && ! takePedal)
            continue;

        product.potentiometerValues.set (i, received[(size_t) i]);
    }

    if (const auto* slot = m.products.getSelectedSlot(); slot != nullptr && slot->hasSonoplate)
    {
        // The result is read as flat pairs: four entries give two refreshes, from entries 0 and 1,
        // then 2 and 3.
        const auto changed = product.onPotentiometerValuesChanged (false);

        // An odd list is not a list of pairs: nothing is refreshed from it.
        if (! changed.isEmpty() && changed.size() % 2 == 0)
            for (int i = 0; i < changed.size(); i += 2)
                views().editor().refreshParameterControl (changed[i], changed[i + 1]);
    }

    views().deviceInformation().onPotentiometerValuesChanged();
}

void BriskoApplication::handleDipSwitchValuesMessage (const juce::Message& message)
{
    const auto& dip = static_cast<const DipSwitchValuesMessage&> (message);
    auto& m = model();
    // The raw values are kept for any product; only the display below depends on the product
    // having switches and not being multi-effect.
    m.connectedProduct.dipSwitch1 = dip.dipSwitch1;
    m.connectedProduct.dipSwitch2 = dip.dipSwitch2;

    const auto midiId = m.products.getConnectedMidiId();
    const auto multiEffect = midiId != 0xFFFF && m.products.getDefinitions().isMultiEffect (midiId);
    const auto* current = m.products.getCurrentProduct();

    // The switches read on at 0.
    if (! multiEffect && current != nullptr && current->hasDipSwitches)
        views().editor().showDipSwitches (dip.dipSwitch1 == 0, dip.dipSwitch2 == 0);
}

void BriskoApplication::handleExpressionPedalSenseMessage (const juce::Message& message)
{
    model().connectedProduct.expressionPedalSense = static_cast<const ExpressionPedalSenseMessage&> (message).inserted;
    views().editor().onExpressionPedalSenseChanged();
}

void BriskoApplication::handleHardwareStatusMessage (const juce::Message& message)
{
    if (getMessageType (message) == MessageType::HardwareStatusMessage)
    {
        views().deviceInformation().onHardwareStatusPackageReceived (static_cast<const HardwareStatusMessage&> (message).text);
        return;
    }

    // With no settings group the text stays empty and is still passed on.
    juce::String text;
    if (const auto* group = static_cast<const onHardwareStatusReceived&> (message).settingsGroup)
        for (const auto& setting : group->settings)
            text << juce::String (setting.key) << ":"
                 << " " << juce::String (setting.value) << "\n\n";

    views().deviceInformation().onHardwareStatusPackageReceived (text);
}

void BriskoApplication::handleTraceMessage (const juce::Message& message)
{
    views().deviceInformation().appendTrace (static_cast<const TraceMessage&> (message).text);
}

void BriskoApplication::handleProductSettingsPageUpdateMessage (const juce::Message& message)
{
    views().editor().updateProductSettings (static_cast<const ProductSettingsPageUpdateMessage&> (message).json);
}

void BriskoApplication::handleDisabledSonoplateEffectsListMessage (const juce::Message& message)
{
    juce::StringArray names;
    juce::var parsed;

    if (const auto result = boundedjson::parse (static_cast<const DisabledSonoplateEffectsListMessage&> (message).listOfDisabledSonoplateEffects, parsed);
        result.failed())
        juce::Logger::writeToLog ("Disabled effects: JSON refused: " + result.getErrorMessage());

    // Without a List array the names stay empty, and storing them below clears the earlier
    // disabled list instead of keeping it.
    if (const auto* list = parsed.getProperty ("List", {}).getArray())
        for (const auto& name : *list)
            if (name.toString().isNotEmpty())
                names.add (name.toString());

    model().connectedProduct.disabledEffects = names;
    views().library().refreshLibrarySearch (true);
}

void BriskoApplication::handleGainCurvesReceivedMessage (const juce::Message& message)
{
    const auto& curves = static_cast<const GainCurvesReceivedMessage&> (message);
    auto& product = model().connectedProduct;

    // A curve that yields no band leaves the stored curves as they were, yet the graphs are still
    // refreshed when three are held.
    if (const auto band = GainBandData::fromDeviceBytes (curves.data, curves.dataSize))
        product.storeGainBand (curves.curveIndex, *band);
    else
        juce::Logger::writeToLog ("Gain curves: a short curve is dropped");

    // The graphs show the curves only once all three are there.
    if (product.gainCurves.size() == 3)
        views().editor().showGainCurves();
}

void BriskoApplication::handleExpressionPedalMappingsCurvesReceivedMessage (const juce::Message& message)
{
    const auto& curves = static_cast<const ExpressionPedalMappingCurvesReceivedMessage&> (message);
    auto& product = model().connectedProduct;
    auto& map = product.expressionPedalCurveMap;

    // Each entry takes two bytes, so a map of 48 entries needs 96. Checking before the loop means
    // a short message changes nothing, not even part of a set.
    if (curves.data == nullptr || curves.dataSize < (int) (2 * map.size()))
    {
        juce::Logger::writeToLog ("Pedal mappings: a short message is dropped");
        return;
    }

    for (int set = 0; set < numMappingSets; ++set)
    {
        auto changed = false;

        for (int k = 0; k < mappingSetValues; ++k)
        {
            const auto at = (size_t) (set * mappingSetValues + k);
            // The high byte comes first: 0x01 and 0x2C give 300.
            const auto value = (juce::uint16) ((curves.data[2 * at] << 8) | curves.data[2 * at + 1]);
            // The comparison must come before the write, which would otherwise make every entry
            // look unchanged.
            changed = changed || map[at] != value;
            map[at] = value;
        }

        // The last set that changed becomes the active one.
        if (changed)
            product.expressionPedalCurveFootswitch = set;
    }

    // When no set changed this is still the earlier choice; a negative one means there is no set
    // to show.
    const auto active = product.expressionPedalCurveFootswitch;
    if (active < 0)
        return;

    // Any other index falls back to set 0, which keeps the reads below inside the map.
    const auto shown = active == 1 || active == 2 ? active : 0;
    juce::Array<juce::uint16> values;
    for (int k = 0; k < mappingSetValues; ++k)
        values.add (map[(size_t) (shown * mappingSetValues + k)]);

    views().editor().showExpressionPedalMapping (shown, values);
}
