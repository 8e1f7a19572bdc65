/*
 * Builds one product from its definition record and the application's own record for the same MIDI
 * id. The constructor copies texts, knobs, boards, preset slots and flags into public fields, asks
 * the factory for a status parser, and creates the effect slots last, because each slot is handed
 * a pointer to this product. Values a definition leaves out or gives inconsistently keep the
 * defaults of the class.
 */
#include "model/Product.h"

#include "products/ProductDefinitions.h"
#include "templates/SonoplateEffectTemplates.h"

namespace
{
bool isShippedTable (const productDefinitions::ProductTable& table)
{
    // Compares addresses, not contents: a table over an equal copy of the shipped records does not
    // count as the shipped one.
    return &table.getRecords() == &ProductDefinitions::productsDefinitions();
}
} // namespace

Product::Product (const productDefinitions::ProductTable& definitionTable,
                  const productDefinitions::ApplicationSpecificProductTable& applicationTable,
                  const productDefinitions::ProductDefinition& definition,
                  const HardwareStatusParserFactory* parserFactory)
    : midiId (definition.midiId)
    , displayName (stringFromUtf8 (definition.displayName))
    , productName (stringFromUtf8 (definition.productName))
    , shortName (stringFromUtf8 (definition.shortName))
    , definitions (definitionTable)
{
    // The shipped table's page address is a run-time setting; a table of tests has only its own.
    const auto pageUrl = isShippedTable (definitions) ? ProductDefinitions::getProductPageUrl (midiId) : definition.productPageUrl;

    if (! pageUrl.empty())
        productPageUrl = juce::URL (stringFromUtf8 (pageUrl));

    for (const auto& effect : definition.firmwareDependentEffects)
        firmwareDependentEffects.add (effect);

    // knobs, knobNames and knobValues run in parallel, so one index means the same knob in all
    // three; the values start at 0.
    knobs = definition.knobs;

    for (const auto& knob : knobs)
    {
        knobNames.add (stringFromUtf8 (knob.name));
        knobValues.add (0);
    }

    // All three conditions must hold. A definition that claims boards but gives 0 slots per board
    // leaves hasBoards false and both counts at -1.
    if (definition.hasBoards && definition.numberOfBoards > 0 && definition.slotsPerBoard > 0)
    {
        hasBoards = true;
        slotsPerBoard = definition.slotsPerBoard;
        numberOfBoards = definition.numberOfBoards;

        for (int i = 0; i < numberOfBoards; ++i)
            boards.add (std::make_unique<Board>());
    }

    numberOfPresetSlots = definition.numberOfPresetSlots;

    // The list is taken only when its length agrees with the count: 3 with three entries is
    // copied, 3 with four leaves presetSlots empty while numberOfPresetSlots still says 3.
    if (numberOfPresetSlots != -1 && static_cast<std::size_t> (numberOfPresetSlots) == definition.presetSlots.size())
        presetSlots.addArray (definition.presetSlots.data(), static_cast<int> (definition.presetSlots.size()));

    using Flag = productDefinitions::CapabilityFlag;
    const auto flags = definition.capabilityFlags();
    const auto flag = [&flags] (Flag f)
    { return flags[static_cast<std::size_t> (f)]; };

    // These assignments replace the class defaults, including the two that start as true. Some
    // fields differ in name from the flag that feeds them, so follow the pairs here when tracing a
    // flag.
    sonoplatesCanBeEdited = flag (Flag::hasSonoplateEditor);
    capabilityFlag1 = flag (Flag::knobsDriveParameters);
    hasExpressionPedal = flag (Flag::hasExpressionPedalInput);
    hasDipSwitches = flag (Flag::hasDipSwitches);
    storesUserSonoplatesOnDevice = flag (Flag::mirrorsLibraryOnDevice);
    serialNumberIsText = flag (Flag::serialNumberIsText);
    firmwareVersionIsDotted = flag (Flag::firmwareVersionIsDotted);
    sonoplatesNeedConnection = flag (Flag::sonoplatesNeedConnection);
    toggleSwitchMode = definition.toggleSwitchMode;

    // The factory refuses a name it does not know; an empty name is not asked for.
    if (parserFactory != nullptr && ! definition.hardwareStatusParserName.empty())
        hardwareStatusPackageParser = parserFactory->createParser (stringFromUtf8 (definition.hardwareStatusParserName),
                                                                   definition.hardwareStatusParserArg,
                                                                   definition.hardwareStatusParserFlag);

    // Without an application record the six flags stay false and no commands are expected.
    if (const auto* application = applicationTable.findFirst (midiId))
    {
        const auto& f = application->productFlags;
        applicationProductFlag0 = f[0];
        applicationProductFlag1 = f[1];
        applicationProductFlag2 = f[2];
        applicationProductFlag3 = f[3];
        applicationProductFlag4 = f[4];
        applicationProductFlag5 = f[5];

        // The record found above only decides whether commands are asked for; the values come from
        // the table's own lookup by MIDI id.
        if (! application->expectedCommandsWhenConnected.empty())
            for (const auto command : applicationTable.getExpectedCommandsToReceiveWhenConnected (midiId))
                expectedCommandsWhenConnected.add (command);
    }

    buildSlots (definition);
}

Product::~Product() = default;

const productDefinitions::ProductDefinition* Product::getDefinition() const
{
    // Looked up afresh on each call. Products builds its products from findLast as well, so both
    // use the same record when several share a MIDI id.
    return definitions.findLast (midiId);
}

void Product::buildSlots (const productDefinitions::ProductDefinition& definition)
{
    const auto numberOfSlots = definition.numberOfEffectSlots;

    if (numberOfSlots < 1)
        return;

    // A single slot needs no numbering, and with no template or several there is no common name to
    // number, so the slots are left as constructed.
    if (numberOfSlots == 1 || definition.effectTemplates.size() != 1)
    {
        for (int k = 0; k < numberOfSlots; ++k)
            slots.add (std::make_unique<SonoplateEffectSlot> (this));

        return;
    }

    // One template in several slots: its effects are named "... 1" and each slot k gets "... k".
    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (definition.effectTemplates.front());

    if (effectTemplate == nullptr)
        return;

    // Checked for every effect before the first slot is made: one name that does not end in 1
    // leaves the product without slots, not with a partly numbered set.
    for (const auto& effect : effectTemplate->effects)
        if (effect.name.empty() || effect.name.back() != '1')
            return;

    for (int k = 1; k <= numberOfSlots; ++k)
    {
        auto* slot = slots.add (std::make_unique<SonoplateEffectSlot> (this));

        // Slot 1 already has the right names from the template.
        if (k < 2)
            continue;

        const juce::ScopedLock hold (slot->lock);

        if (auto* instance = slot->getActiveSonoplateEffect())
        {
            // The instance and the template may differ in length; only effects present in both are
            // renamed.
            const auto count = juce::jmin (instance->effects.size(), static_cast<int> (effectTemplate->effects.size()));

            for (int j = 0; j < count; ++j)
            {
                const auto templateName = effectTemplate->effects[static_cast<std::size_t> (j)].name;
                // The name starts from the template, not the instance, with its last character
                // replaced by the slot number: "Delay 1" becomes "Delay 3" in slot 3 and "Delay
                // 12" in slot 12.
                instance->effects.getReference (j).name = stringFromLatin1 (templateName.substr (0, templateName.size() - 1)) + juce::String (k);
            }
        }
    }
}
