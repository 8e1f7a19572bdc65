/*
 * Applies to the shared data model what the device reports: moved controls, changed effect
 * parameters, a whole live preset, a preset assigned to a board slot, and a new current board and
 * slot. Each handler asserts the message thread, narrows its message with messageOf and skips
 * values that fall outside the known ranges. A SuspendedTransmission guard spans the value and
 * selection changes, and the views are told after the model holds the new state. Where effect
 * values or the selection change, transmission is also called to set its current and target
 * values.
 */
#include "device/DeviceChangeHandlers.h"

#include "device/ApplicationProtocolMessages.h"
#include "entities/Utf8Text.h"

#include "model/SonoplateBlob.h"
#include "products/ProductDefinitions.h"
#include "templates/SonoplateEffectTemplates.h"

#include <limits>
#include <optional>
#include <utility>

namespace
{
namespace dm = framework::datamodel;

// Knob array positions with a meaning of their own; 0 to 3 are the knobs.
constexpr int lastKnobIndex = 3;
constexpr int wempSwitchIndex = 4;
constexpr int expressionPedalIndex = 5;

// The 24 header bytes of a preset blob (version word and name) as six words.
constexpr int headerWords = 6;

void log (const juce::String& text)
{
    juce::Logger::writeToLog ("Device change: " + text);
}

// Casts the address rather than the reference, so a wrong type gives null instead of an exception;
// callers return on null.
template <typename Message>
const Message* messageOf (const juce::Message& message)
{
    auto* typed = dynamic_cast<const Message*> (&message);

    if (typed == nullptr)
        log ("a message of another type was ignored");

    return typed;
}

// The preset blob length the template takes on the product: 0 when the table lacks the template.
std::size_t expectedBlobLength (int midiId, const std::string& templateName)
{
    if (SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName) == nullptr)
        return 0;

    const auto parameters = SonoplateEffectTemplates::getNumberOfParametersForEffect (templateName)
                            + ProductDefinitions::getTotalNumberOfParametersForModifiers (midiId, templateName);
    // Four bytes for each word, header included: 10 parameters give 4 * (6 + 10) = 64 bytes.
    return parameters > 0 ? 4 * (headerWords + static_cast<std::size_t> (parameters)) : 0;
}

// The live preset's layer 1 as a preset blob: the header all 0xFF, every preset parameter of every
// effect section, then every modifiable parameter's effect, parameter and curve points.
juce::Array<juce::uint8> blobOfLayer (const dm::LiveSonoplateLayer& layer)
{
    juce::Array<juce::uint8> bytes;

    for (int i = 0; i < headerWords; ++i)
        sonoplateBlob::appendWord (bytes, -1);

    // All effect sections come before the first modifier section. The later length check would not
    // notice a changed order, since the number of bytes stays the same.
    for (const auto& section : layer.effects)
        for (const auto& parameter : section.presetParameters)
            sonoplateBlob::appendWord (bytes, parameter.value);

    // A modifiable parameter takes two words plus one for each curve point: with 3 points it adds
    // 5 words, 20 bytes.
    for (const auto& section : layer.modifiers)
        for (const auto& modifiable : section.parameters)
        {
            sonoplateBlob::appendWord (bytes, modifiable.effectId);
            sonoplateBlob::appendWord (bytes, modifiable.parameterId);

            for (const auto point : modifiable.curvepoints)
                sonoplateBlob::appendWord (bytes, point);
        }

    return bytes;
}
} // namespace

//==============================================================================
DeviceChangeHandlers::DeviceChangeHandlers (ParameterTransmission& t, DeviceViews& v)
    : transmission (t)
    , views (v)
{
}

DeviceChangeHandlers::~DeviceChangeHandlers() = default;

// Empty when nothing is selected, so a caller comparing ids must rule out an empty id of its own
// first, or the two would match.
juce::String DeviceChangeHandlers::selectedSonoplateId() const
{
    const auto selected = sharedDataModel->storage.getSelectedSonoplate();
    return selected != nullptr ? selected->id : juce::String();
}

//==============================================================================
void DeviceChangeHandlers::handleLiveSonoplateModifierLayerReceivedMessage (const juce::Message& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* received = messageOf<handleLiveSonoplateUpdateModifierLayerReceivedMessage> (message);

    if (received == nullptr)
        return;

    auto& model = *sharedDataModel;
    auto& connected = model.connectedProduct;
    // The guard lives until the function returns, so it covers the early return and all the writes
    // below.
    const SuspendedTransmission frame (transmission, true);

    if (received->slotNumber != model.products.currentSlotIndex)
        return;

    for (const auto& section : received->layer.modifiers)
    {
        const auto c = section.id;

        // The section id doubles as the index into potentiometerValues, so it must be in range
        // before anything is read or stored.
        if (section.potmeterValue.empty() || ! juce::isPositiveAndBelow (c, connected.potentiometerValues.size()))
            continue;

        // Just the first value counts, and of it the low 16 bits: 0x00020190 becomes 0x0190, which
        // is 400.
        const auto v = static_cast<int> (section.potmeterValue.front() & 0xFFFFu);

        // The previous values may be fewer than the current ones; each keeps its own index.
        while (connected.previousPotentiometerValues.size() <= c)
            connected.previousPotentiometerValues.add (2 * connected.potentiometerMaximum);

        // Done before deciding whether the new value is taken, so a control that is refused below
        // ends with equal previous and current values. When the list grows from 4 entries to reach
        // index 5, index 4 keeps the filler of twice the maximum.
        connected.previousPotentiometerValues.set (c, connected.potentiometerValues.getUnchecked (c));

        // Knobs 0 to 3 always take the value, while indexes 4 and 5 depend on the product and its
        // state. A higher index matches no branch and is left unwritten.
        auto writes = false;

        if (c <= lastKnobIndex)
        {
            writes = true;
        }
        else if (c == wempSwitchIndex)
        {
            // Support for the modifier is required in both cases; a product that is not a
            // multi-effect also needs the switch to be enabled.
            writes = connected.supportsWempModifier()
                     && (ProductDefinitions::isMultiEffect (model.products.getConnectedMidiId()) || connected.getWempSwitchEnabled());
        }
        else if (c == expressionPedalIndex)
        {
            const auto* product = model.products.getCurrentProduct();
            writes = product != nullptr && product->hasExpressionPedal && connected.expressionPedalSense == 1;
        }

        if (! writes)
            continue;

        connected.potentiometerValues.set (c, v);
        // Called once for each value stored, so a layer with three accepted sections notifies the
        // views three times.
        views.knobPositionsChanged();
    }
}

void DeviceChangeHandlers::handleLiveSonoplateEffectLayerReceivedMessage (const juce::Message& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* received = messageOf<handleLiveSonoplateUpdateEffectLayerReceivedMessage> (message);

    if (received == nullptr)
        return;

    auto& products = sharedDataModel->products;
    const SuspendedTransmission frame (transmission, true);
    const auto slotIndex = products.currentSlotIndex;

    if (received->slotNumber != slotIndex)
        return;

    for (const auto& section : received->layer.effects)
    {
        const auto e = section.id;
        // Looked up again for each section, so the pointer is not carried over the view calls made
        // for the section before.
        auto* slot = products.getSelectedSlot();

        // The copy indexes the slot's effects: a section naming none of them is dropped whole.
        if (slot == nullptr || ! juce::isPositiveAndBelow (e, slot->getNumberOfEffects()))
        {
            log ("an effect section of an unknown effect was ignored");
            continue;
        }

        // A negative id is rejected before the cast, where -1 would turn into 4294967295. The view
        // hears of a parameter when the model's setter returns true.
        for (const auto& parameter : section.presetParameters)
            if (parameter.id >= 0 && products.setParameterValueForEffect (static_cast<unsigned int> (e), static_cast<unsigned int> (parameter.id), parameter.value))
                views.parameterChanged (e, parameter.id);

        if (! slot->statusParametersToControl.isEmpty() && ! section.statusParameters.empty())
        {
            // Brings the size into int range for the comparison with k below.
            const auto count = static_cast<int> (juce::jmin (section.statusParameters.size(), static_cast<std::size_t> (std::numeric_limits<int>::max())));

            for (int i = 0; i < slot->statusParametersToControl.size(); ++i)
            {
                if (products.getStatusParameterAlgoId (i) != (e & 0xFF))
                    continue;

                const auto k = products.getStatusParameterId (i);

                // k is a position in the section's list, not an id to search for. With two status
                // parameters, k = 2 is skipped and the control keeps its earlier state.
                if (juce::isPositiveAndBelow (k, count))
                    slot->statusParametersToControl.getReference (i).state = section.statusParameters[static_cast<std::size_t> (k)].value;
            }

            views.statusParametersChanged();
        }

        // Runs for each section of a known effect, even when no parameter was reported as changed.
        transmission.setEffectCurrentToTargetValues (products.getCurrentProduct(), slotIndex, e);
    }
}

void DeviceChangeHandlers::handleLiveSonoplateReceivedMessage (const juce::Message& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* received = messageOf<onLiveSonoplateReceivedMessage> (message);

    if (received == nullptr || received->liveSonoplate == nullptr)
        return;

    auto& model = *sharedDataModel;
    auto& products = model.products;
    const auto& live = *received->liveSonoplate;
    const SuspendedTransmission frame (transmission, true);

    // A live preset without layer 1 goes on with emptyLayer and meets the same checks, instead of
    // leaving the handler early.
    const auto found = live.layers.find (dm::PersistenceLayer::layer1);
    const auto& layer = found != live.layers.end() ? found->second : live.emptyLayer;
    const auto spId = utf8text::toStringOrEmpty (live.spId);

    // Called on the spot. Its early returns leave just the lambda, so the last call of the handler
    // runs whether or not the preset was loaded.
    const auto loads = [&]
    {
        // The layer's id holds the slot number. Comparing in 64 bits keeps a large unsigned id
        // from wrapping round to match a negative index.
        if (static_cast<std::int64_t> (layer.id) != products.currentSlotIndex)
            return false;

        // The empty test must stay: without a selection selectedSonoplateId is empty too. The
        // preset must be both in the database and the one selected now.
        if (spId.isEmpty() || model.storage.database->getSonoplateById (spId) == nullptr || spId != selectedSonoplateId())
            return false;

        const auto midiId = products.getConnectedMidiId();
        // An effect id above 2147483647 does not fit the lookup's int, so it gets an empty name
        // rather than being converted to a negative id.
        const auto templateName = live.effectId <= static_cast<std::uint32_t> (std::numeric_limits<int>::max())
                                      ? ProductDefinitions::getEffectTemplateName (midiId, static_cast<int> (live.effectId))
                                      : std::string();
        const auto blob = blobOfLayer (layer);
        auto* slot = products.getSelectedSlot();

        // An expected length of 0, for an unknown template or one without parameters, never
        // matches, because the blob holds at least its header.
        if (static_cast<std::size_t> (blob.size()) != expectedBlobLength (midiId, templateName) || slot == nullptr || slot->getNumberOfEffects() < 1)
        {
            log ("a live preset that does not fit the current slot was ignored");
            return false;
        }

        return products.setSonoplateFromBuffer (juce::MemoryBlock (blob.getRawDataPointer(), static_cast<std::size_t> (blob.size())));
    }();

    // The editor reloads when the buffer was accepted; a refused preset leaves it as it is.
    if (loads)
        views.editorValuesReloaded();

    transmission.setCurrentValuesToTargetValues();
}

//==============================================================================
bool DeviceChangeHandlers::showsBoardSlot (int boardNumber, int slot)
{
    auto& model = *sharedDataModel;
    // Board numbers count from 1 and the selected index from 0, so index 2 is board 3. Slots count
    // from 0 on both sides.
    return model.connectedProduct.getSelectedBoardIndex() + 1 == boardNumber && model.products.currentSlotIndex == slot;
}

void DeviceChangeHandlers::fillBoardSlot (int boardNumber, int slot, const BE_Sonoplate& preset)
{
    auto& model = *sharedDataModel;

    if (! model.connected)
        return;

    // Held to the end, so the product lookup, the range check and the replacement see the same
    // boards.
    const juce::ScopedLock hold (model.connectedProduct.boardLock);
    auto* product = model.products.getCurrentProduct();

    // The smaller of the declared count and the list's size is the limit: with 8 declared and 5
    // present, board 6 is refused. The slot limit also bounds the filling loop below.
    if (product == nullptr || boardNumber < 1 || slot < 0 || boardNumber > juce::jmin (product->numberOfBoards, product->boards.size()) || slot >= product->slotsPerBoard)
        return;

    auto& slots = product->boards.getUnchecked (boardNumber - 1)->slots;

    // A board the device has not sent yet gets empty records up to the slot.
    while (slots.size() <= slot)
        slots.add (std::make_unique<BoardSonoplateInfo>());

    // The filling above makes this index valid: for slot 3 of an empty board it adds four records,
    // and the last is replaced here. The old record is deleted, so no pointer to it may be kept
    // outside the lock.
    slots.set (slot, std::make_unique<BoardSonoplateInfo> (preset), true);
}

void DeviceChangeHandlers::handleAssignedSonoplateUpdateRequestMessage (const juce::Message& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* received = messageOf<onAssignedSonoplateUpdateRequestReceivedMessage> (message);

    if (received == nullptr)
        return;

    auto& model = *sharedDataModel;
    const auto b = received->boardNumber;
    const auto s = received->slotNumber;
    const auto& id = received->sonoplateId;

    const auto preset = id.isNotEmpty() ? model.storage.database->getSonoplateById (id) : nullptr;

    // The lock ends with the lambda, so the selection and view calls further down do not run under
    // boardLock. fillBoardSlot takes it again and makes its own range check.
    const auto inRange = [&]
    {
        const juce::ScopedLock hold (model.connectedProduct.boardLock);
        const auto* product = model.products.getCurrentProduct();
        return product != nullptr && b >= 1 && b <= product->numberOfBoards && juce::isPositiveAndBelow (s, product->slots.size());
    }();

    if (preset == nullptr || ! inRange)
    {
        log ("a board assignment out of range or of an unknown preset was ignored");
        return;
    }

    // Stored before asking what is on show, so an assignment to a board in the background is
    // recorded too.
    fillBoardSlot (b, s, *preset);

    if (! showsBoardSlot (b, s) || id == selectedSonoplateId())
        return;

    {
        SuspendedTransmission frame (transmission, false);

        const auto selected = model.setSelectedSonoplate (id);
        // The editor is marked as hidden even when the selection fails.
        model.viewModel->editorIsShown = false;

        if (selected)
        {
            auto* product = model.products.getCurrentProduct();

            // Rebuilding needs an editable product and an active slot with at least one effect;
            // this runs after the selection, so the slot is judged in its new state.
            if (product != nullptr && product->sonoplatesCanBeEdited && model.connectedProduct.activeSlot.getNumberOfEffects() > 0)
                views.rebuildEditorModel();

            transmission.setCurrentAndTargetValues (product);
            model.connectedProduct.activeSlot.setStateValuesShowEditorAndSonoplateID (false, id);
        }

        // Resumed by hand, ahead of the block's end, so that the library view is updated outside
        // the suspension.
        frame.resume();

        // Asked again, because the detail should appear just when this board and slot are still
        // current after the calls above.
        if (showsBoardSlot (b, s))
            views.showLibraryDetail();
    }
}

void DeviceChangeHandlers::handleSystemStateCurrentBoardAndSlotReceivedMessage (const juce::Message& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* received = messageOf<onSystemStateCurrentBoardAndSlotReceivedMessage> (message);

    if (received == nullptr)
        return;

    auto& model = *sharedDataModel;
    auto& products = model.products;
    auto& connected = model.connectedProduct;
    // This index counts from 0, unlike the board number of an assignment request.
    const auto boardIndex = received->boardIndex;
    const auto slot = received->slot;

    SuspendedTransmission frame (transmission, true);

    {
        const juce::ScopedLock hold (connected.boardLock);
        auto* product = products.getCurrentProduct();

        // The board is selected by its id, not by its index; an index out of range leaves the
        // selected board unchanged.
        if (product != nullptr && product->hasBoards && juce::isPositiveAndBelow (boardIndex, product->boards.size()))
            connected.setSelectedBoard (product->boards.getUnchecked (boardIndex)->id);
    }

    {
        // The block above has already released boardLock, so the two locks are not held together
        // here. A slot out of range keeps the current one.
        const juce::ScopedLock hold (products.lock);
        auto* product = products.products[products.currentProductIndex];

        if (product != nullptr && juce::isPositiveAndBelow (slot, product->slots.size()))
            products.currentSlotIndex = slot;
    }

    // Both locks are released by now, and the board and slot are already set when the selection
    // changes.
    model.setSelectedSonoplate (connected.getBoardSonoplateID (boardIndex, slot));

    transmission.setCurrentAndTargetValues (products.getCurrentProduct());
    // Transmission resumes after its values are set for the new selection and before the views
    // rebuild.
    frame.resume();
    model.viewModel->editorIsShown = false;

    // The editor's model is rebuilt before the editor is recreated, and the library detail comes
    // last.
    views.rebuildEditorModel();
    views.recreateEditor();
    views.showLibraryDetail();
}
