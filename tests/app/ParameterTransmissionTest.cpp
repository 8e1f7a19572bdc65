// The core's parameter transmission: the 0x0D payload and the live-preset updates as built, and the
// tick against an emulated SysEx pedal (frames observed where they leave the core).
#include "app/BriskoApplication.h"
#include "app/ParameterUpdates.h"

#include "device/SysexHelpers.h"
#include "framework/commands/Commands.h"
#include "products/ProductDefinitions.h"

#include "EmulatedDeviceFixture.h"

#include "support/app/ApplicationFixture.h"
#include "support/emulator/DeviceEmulator.h"
#include "support/emulator/DeviceProfile.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::pumpUntil;

// Widening through uint8 keeps 0xFF as 255 rather than -1, so payloads can be compared with plain
// integer lists and a failed check prints readable numbers.
std::vector<int> bytesOf (const juce::Array<juce::uint8>& bytes)
{
    return { bytes.begin(), bytes.end() };
}

TEST (ParameterPayload, EightBytesOrTwelveWithTheSelectedPresetsIds)
{
    Parameter p;
    p.effectIndex = 2;
    p.parameterIndex = 7;
    p.value = -1;

    // The payload is a zero byte, the kind, the effect index and the parameter index, then the
    // optional two ids of 16 bits each, then the value in 32 bits, all high byte first. The value
    // -1 therefore ends as four 0xFF bytes, with or without the ids in front of it.
    EXPECT_EQ (bytesOf (parameterUpdates::parameterPayload (p, parameterUpdates::PresetIds { 0x0123, 0x0045 })),
               (std::vector<int> { 0x00, 0x00, 0x02, 0x07, 0x01, 0x23, 0x00, 0x45, 0xFF, 0xFF, 0xFF, 0xFF }));
    EXPECT_EQ (bytesOf (parameterUpdates::parameterPayload (p, std::nullopt)),
               (std::vector<int> { 0x00, 0x00, 0x02, 0x07, 0xFF, 0xFF, 0xFF, 0xFF }));

    // As the board 52 gets it.
    auto payload = parameterUpdates::parameterPayload (p, parameterUpdates::PresetIds { 0x0123, 0x0045 });
    // SysEx data bytes must stay below 0x80, so each run of up to seven payload bytes is preceded
    // by one byte holding their top bits, the first byte's in bit 6. The second run here is 45 FF
    // FF FF FF: bits 5 to 2 are set, which gives 0x3C, and the FF bytes travel as 7F. Board 52
    // appears as 00 34.
    const auto frame = SysexHelpers::addSysexHeaderAndPackData (52, 0x0D, payload);
    const auto* frameBytes = static_cast<const juce::uint8*> (frame.getData());
    EXPECT_EQ (std::vector<int> (frameBytes, frameBytes + frame.getSize()),
               (std::vector<int> { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x34, 0x0D, 0x00, 0x00, 0x00, 0x02, 0x07, 0x01, 0x23, 0x00, 0x3C, 0x45, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7 }));

    // Only the low 16 bits of the ids; the value's full 32 bits; a modifier value's kind.
    p.kind = 1;
    // Four different bytes make any swap in the byte order visible, which the earlier value of -1
    // could not show.
    p.value = 0x12345678;
    EXPECT_EQ (bytesOf (parameterUpdates::parameterPayload (p, parameterUpdates::PresetIds { 0x7ABCD, 0x10002 })),
               (std::vector<int> { 0x00, 0x01, 0x02, 0x07, 0xAB, 0xCD, 0x00, 0x02, 0x12, 0x34, 0x56, 0x78 }));
}

const framework::datamodel::views::AssignedLiveSonoplate& payloadOf (const framework::commandProtocol::CommandProtocolBase& request)
{
    // The cast to a reference throws std::bad_cast when the request is of another type, so a wrong
    // request fails the test instead of being misread. The result refers into the request, which
    // the caller has to keep alive while using it.
    return dynamic_cast<const framework::commands::LiveSonoplateUpdateRequest&> (request).payload;
}

TEST (LiveUpdates, OneParameterFillsOneEffectSectionInBothLayers)
{
    // The arguments are slot 3, effect 2, parameter 7 and value -5. Each number is different, so
    // an exchange of two arguments would show in the checks below.
    const auto request = parameterUpdates::liveParameterUpdate (3, 2, 7, -5);
    const auto& assigned = payloadOf (*request);
    EXPECT_EQ (assigned.slotNumber, 3);

    for (const auto layer : framework::datamodel::LiveSonoplateLayer::allPersistenceLayers)
    {
        // The payload is reached through a const reference, so the layer is fetched from a
        // modifiable copy. The reference taken from it is valid only until the end of this pass.
        auto live = assigned.liveSonoplate;
        const auto& l = live.getLayer (layer);
        // Size checks before an index use ASSERT, because reading element 0 of an empty vector
        // would be undefined; the plain comparisons use EXPECT so that the rest still run.
        ASSERT_EQ (l.effects.size(), 1u);
        EXPECT_EQ (l.effects[0].id, 2);
        ASSERT_EQ (l.effects[0].presetParameters.size(), 1u);
        EXPECT_EQ (l.effects[0].presetParameters[0].id, 7);
        EXPECT_EQ (l.effects[0].presetParameters[0].value, -5);
        EXPECT_TRUE (l.effects[0].statusParameters.empty());
        EXPECT_TRUE (l.modifiers.empty());
    }
}

TEST (LiveUpdates, AModifierUpdateCarriesItsAssignmentAndFiveCurvePoints)
{
    // The 1, 3 and 9 come back as the entry's id, effect id and parameter id. Only three curve
    // points are given, and the entry must still hold five, the missing ones filled with zeros.
    const auto request = parameterUpdates::liveModifierUpdate (0, 4, 1, 3, 9, { 10, 20, 30 });
    auto live = payloadOf (*request).liveSonoplate;

    for (const auto layer : framework::datamodel::LiveSonoplateLayer::allPersistenceLayers)
    {
        const auto& l = live.getLayer (layer);
        EXPECT_TRUE (l.effects.empty());
        ASSERT_EQ (l.modifiers.size(), 1u);
        ASSERT_EQ (l.modifiers[0].parameters.size(), 1u);
        const auto& m = l.modifiers[0].parameters[0];
        EXPECT_EQ (m.id, 1u);
        EXPECT_EQ (m.effectId, 3);
        EXPECT_EQ (m.parameterId, 9);
        EXPECT_EQ (m.curvepoints, (std::vector<int> { 10, 20, 30, 0, 0 }));
    }
}

TEST (LiveUpdates, TheSectionIdCountsOnlyModifiersSupportingTheTemplate)
{
    // Two groups are used because the count runs on across group borders. For Echo, K1 is skipped,
    // so K2 is 0 and P is 1; for Drive, K1 is 0, K2 is 1 and P is 2. A modifier that does not
    // support the template, an id not found and a null definition all give -1.
    productDefinitions::ProductDefinition definition;
    productDefinitions::ModifierGroup knobs;
    knobs.modifiers.resize (2);
    knobs.modifiers[0].id = "K1";
    knobs.modifiers[0].unsupportedTemplates = { "Echo" };
    knobs.modifiers[1].id = "K2";
    productDefinitions::ModifierGroup pedal;
    pedal.modifiers.resize (1);
    pedal.modifiers[0].id = "P";
    definition.modifierGroups = { knobs, pedal };

    EXPECT_EQ (parameterUpdates::modifierSectionId (&definition, "P", "Echo"), 1);
    EXPECT_EQ (parameterUpdates::modifierSectionId (&definition, "P", "Drive"), 2);
    EXPECT_EQ (parameterUpdates::modifierSectionId (&definition, "K1", "Echo"), -1);
    EXPECT_EQ (parameterUpdates::modifierSectionId (&definition, "none", "Drive"), -1);
    EXPECT_EQ (parameterUpdates::modifierSectionId (nullptr, "P", "Drive"), -1);
}

//==============================================================================
class ParameterTransmissionCore : public apptest::EmulatedDeviceFixture
{
protected:
    // A SysEx product of the application with effects in its first slot.
    static int sysexProductId()
    {
        return 103;
    }

    // Brings the application to a settled connection: the emulated device is plugged in before the
    // application starts and is made known before scanning begins. EXPECT is used for the wait
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    BriskoApplication& connected (int midiId)
    {
        plugIn (midiId);
        auto& app = core();
        app.initialise();
        makeKnown (app, midiId);
        app.getMidiConnection()->startScanning();
        // The connection handler connects the model and takes the values as last sent.
        EXPECT_TRUE (pumpUntil ([&]
                                { return app.model().connected.load(); }));
        // From here on ticks run only when a test asks for one. A tick from the timer could send
        // an edit before valuesAfterTick has taken its starting count, and that value would then
        // be missing from its result.
        app.stopTimer (BriskoApplication::transmitTimerId);
        return app;
    }

    // The 0x0D payloads sent so far, up to the last marker frame.
    std::vector<std::vector<int>> sentValues (int* markers = nullptr)
    {
        std::vector<std::vector<int>> values;
        int seen = 0;

        // The whole record is read again on each call, so both the values and the marker count are
        // totals since the start and callers work with differences. Messages that do not parse as
        // a frame, and other commands, are passed over.
        for (const auto& sent : devicePorts->getSent())
            if (auto frame = SysexHelpers::readFrame (sent.bytes.data(), sent.bytes.size()); frame.has_value())
            {
                if (frame->command == 0x0D)
                    values.push_back (bytesOf (frame->payload));
                else if (frame->command == markerCommand)
                    ++seen;
            }

        if (markers != nullptr)
            *markers = seen;

        return values;
    }

    // What one tick sent: the send queue keeps its order, so a marker queued after the tick closes it.
    std::vector<std::vector<int>> valuesAfterTick (BriskoApplication& app)
    {
        // Both totals are taken before the tick. With three values already recorded and a tick
        // that sends two, the final list has five and the slice returned is the last two.
        int markers = 0;
        const auto before = sentValues (&markers).size();
        app.transmitParametersIfNeeded();

        juce::Array<juce::uint8> marker;
        app.getMidiConnection()->prepareAndSendSysexData (markerCommand, marker);
        // Waiting for the marker count to rise is what lets an empty result mean that nothing was
        // sent: once the marker is out, whatever the tick queued before it is out too. No fixed
        // delay is needed.
        EXPECT_TRUE (pumpUntil ([&]
                                {
                                    int now = 0;
                                    sentValues (&now);
                                    return now > markers; }));

        auto all = sentValues();
        return { all.begin() + (long) before, all.end() };
    }

    // It has to differ from 0x0D, or the markers would be collected as parameter values.
    static constexpr juce::uint8 markerCommand = 0x5A;

    Parameter* firstParameter (BriskoApplication& app)
    {
        // Gives null when there is no selected slot, no first effect or no parameter, so tests
        // assert on it first. The pointer goes into the effect's array and must not be used after
        // that array has been resized or cleared.
        auto* slot = app.model().products.getSelectedSlot();
        auto* effect = slot != nullptr ? slot->getActiveEffect (0) : nullptr;
        return effect != nullptr && ! effect->parameters.isEmpty() ? &effect->parameters.getReference (0) : nullptr;
    }
};

TEST_F (ParameterTransmissionCore, AnEditIsSentOnceWithItsLatestValueAndAReturnToTheSentValueSendsNothing)
{
    auto& app = connected (sysexProductId());
    auto* p = firstParameter (app);
    ASSERT_NE (p, nullptr);
    const auto original = p->value;

    // Nothing has been edited since the connection, so the first tick must find no difference from
    // the values taken as last sent.
    EXPECT_TRUE (valuesAfterTick (app).empty());

    // Two edits before one tick collapse into one frame, since the tick looks at the value as it
    // stands then and not at the edits made in between.
    p->value = original + 1;
    p->value = original + 2;
    const auto sent = valuesAfterTick (app);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], bytesOf (parameterUpdates::parameterPayload (*p, std::nullopt)));

    EXPECT_TRUE (valuesAfterTick (app).empty());

    // The last sent value is original + 2. Going to original + 3 and back leaves nothing to send
    // at the moment of the tick.
    p->value = original + 3;
    p->value = original + 2;
    EXPECT_TRUE (valuesAfterTick (app).empty());
}

TEST_F (ParameterTransmissionCore, SuspendedOrNotConnectedNothingIsSentAndACopyTakesTheEdit)
{
    auto& app = connected (sysexProductId());
    auto* p = firstParameter (app);
    ASSERT_NE (p, nullptr);

    // Suspension holds the tick back but leaves the difference between the edited and the last
    // sent value in place, which is why the same edit goes out once it is lifted.
    app.getParameterTransmission().setTransmitSuspended (true);
    p->value += 5;
    EXPECT_TRUE (valuesAfterTick (app).empty());

    // Cleared without a copy: the edit goes out.
    app.getParameterTransmission().setTransmitSuspended (false);
    EXPECT_EQ (valuesAfterTick (app).size(), 1u);

    // Copied before clearing: never echoed.
    app.getParameterTransmission().setTransmitSuspended (true);
    p->value += 5;
    {
        // The copy is made with the transmit lock held, and the inner block releases it before
        // suspension is lifted. Copying has to come before lifting: in the other order a tick in
        // between would still see the difference and send it.
        const juce::ScopedLock hold (app.getParameterTransmission().transmitLock());
        app.getParameterTransmission().setCurrentValuesToTargetValues();
    }
    app.getParameterTransmission().setTransmitSuspended (false);
    EXPECT_TRUE (valuesAfterTick (app).empty());

    // Only the model's flag is cleared; the emulated device stays plugged in. The marker frame
    // therefore still gets through, and valuesAfterTick can finish although no value may be sent.
    app.model().connected = false;
    p->value += 5;
    EXPECT_TRUE (valuesAfterTick (app).empty());
    app.transmitParameter (*p);
    EXPECT_TRUE (valuesAfterTick (app).empty());
}

TEST_F (ParameterTransmissionCore, ResendAllSendsEveryEffectValueThenEveryModifierValueOnceAndClears)
{
    auto& app = connected (sysexProductId());
    auto* slot = app.model().products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);

    // The expected totals are counted from the slot itself, so the test does not depend on how
    // many parameters the product's template happens to have.
    size_t effectValues = 0;
    for (int e = 0; e < slot->getNumberOfEffects(); ++e)
        effectValues += (size_t) slot->getActiveEffect (e)->parameters.size();

    size_t modifierValues = 0;
    for (const auto& id : slot->getModifierIDs())
        modifierValues += (size_t) slot->getModifier (id)->parameters.size();

    // This only places the request. The next tick carries it out and clears it, so resendsAll is
    // false afterwards and the tick after that sends nothing.
    app.parameterTransmitter().resendAll();
    const auto sent = valuesAfterTick (app);
    ASSERT_EQ (sent.size(), effectValues + modifierValues);
    EXPECT_FALSE (app.parameterTransmitter().resendsAll());

    // Effect values first (kind 0), then modifier values (kind 1).
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ (sent[i][1], i < effectValues ? 0 : 1) << i;

    EXPECT_TRUE (valuesAfterTick (app).empty());
}

TEST_F (ParameterTransmissionCore, ResendAllOnAPedalOfTwentyParametersAndAModifierOfThreeControlledParametersSendsFortyOne)
{
    // The slot shaped as such a pedal: no shipped template has twenty parameters.
    auto& app = connected (sysexProductId());
    auto* slot = app.model().products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    ASSERT_GE (slot->getNumberOfEffects(), 1);
    const auto ids = slot->getModifierIDs();
    ASSERT_FALSE (ids.isEmpty());

    for (int e = 0; e < slot->getNumberOfEffects(); ++e)
    {
        auto* effect = slot->getActiveEffect (e);
        // One parameter is copied before the array is cleared, so that the new entries keep its
        // remaining fields and only the index and value are set afresh.
        const auto shape = effect->parameters.isEmpty() ? Parameter() : effect->parameters[0];
        effect->parameters.clearQuick();
        // The test on e inside the loop condition gives the twenty parameters to the first effect
        // alone; the other effects end up empty and add nothing to the total.
        for (int i = 0; e == 0 && i < 20; ++i)
        {
            auto p = shape;
            p.parameterIndex = (juce::uint8) i;
            p.value = i;
            effect->parameters.add (p);
        }
        // The stored count is kept in step with the array, which has just changed its length.
        effect->numberOfParameters = effect->parameters.size();
    }

    for (const auto& id : ids)
    {
        auto* modifier = slot->getModifier (id);
        modifier->parameters.clearQuick();
        // Each controlled parameter takes two ids and five curve points, so three of them make 21
        // values, and with the 20 effect values that gives 41. Only the first modifier is filled;
        // the others are left empty.
        for (int k = 0; id == ids[0] && k < 3 * (5 + 2); ++k)
            modifier->parameters.add ({ 1, (juce::uint8) modifier->index, (juce::uint8) k, k });
        modifier->numberOfParameters = modifier->parameters.size();
    }

    // The arrays have changed length, so the transmitter's copies are rebuilt from the product
    // before any tick. The empty tick that follows shows that the new values now count as already
    // sent.
    app.setCurrentAndTargetValues (app.model().products.getCurrentProduct());
    EXPECT_TRUE (valuesAfterTick (app).empty());

    app.parameterTransmitter().resendAll();
    const auto sent = valuesAfterTick (app);
    ASSERT_EQ (sent.size(), 41u);
    EXPECT_FALSE (app.parameterTransmitter().resendsAll());

    for (size_t i = 0; i < sent.size(); ++i)
    {
        const bool effectValue = i < 20;
        const auto index = (int) (effectValue ? i : i - 20);
        // The value equals the index, so each frame shows its own place. Frame 23, for example, is
        // modifier value 3: kind 1, the modifier's index, 3, then 0 0 0 3. All values are below
        // 256 and fit in the last byte.
        EXPECT_EQ (sent[i], (std::vector<int> { 0, effectValue ? 0 : 1, effectValue ? 0 : (int) slot->getModifier (ids[0])->index, index, 0, 0, 0, index })) << i;
    }
}

TEST_F (ParameterTransmissionCore, TimerSixRunsTheTick)
{
    auto& app = connected (sysexProductId());
    auto* p = firstParameter (app);
    ASSERT_NE (p, nullptr);
    // The edit is made before the timer starts, so the first tick already finds it. The wait below
    // counts from the start of the connection, so it also requires that connecting itself sent no
    // value.
    p->value += 1;

    app.startApplicationTimer (BriskoApplication::transmitTimerId);
    ASSERT_TRUE (pumpUntil ([&]
                            { return sentValues().size() == 1; }));
    EXPECT_EQ (sentValues()[0], bytesOf (parameterUpdates::parameterPayload (*p, std::nullopt)));
    app.stopTimer (BriskoApplication::transmitTimerId);
}
} // namespace

namespace
{
TEST_F (ParameterTransmissionCore, EffectValuesOfALaterSlotLandAfterThePrecedingSlotsAndAreNotEchoed)
{
    auto& app = connected (16);
    auto* product = app.model().products.getCurrentProduct();
    ASSERT_NE (product, nullptr);
    // Slot 2 is used below, so at least three slots are needed.
    ASSERT_GE (product->slots.size(), 3);

    // Position of slot 2, effect 1: every parameter of slots 0 and 1, then slot 2's effect 0.
    int position = 0;
    for (int t = 0; t < 2; ++t)
        for (int e = 0; e < product->slots[t]->getNumberOfEffects(); ++e)
            position += product->slots[t]->getActiveEffect (e)->parameters.size();
    // The transmitter keeps one flat list ordered by slot, then effect, then parameter. If slots 0
    // and 1 held 10 and 12 parameters and effect 0 of slot 2 held 4, effect 1 would start at
    // position 26.
    position += product->slots[2]->getActiveEffect (0)->parameters.size();

    auto* effect = product->slots[2]->getActiveEffect (1);
    ASSERT_NE (effect, nullptr);
    ASSERT_FALSE (effect->parameters.isEmpty());

    // A snapshot by value, taken before the edit, since the call under test changes the
    // transmitter's own list.
    const auto before = app.parameterTransmitter().getCurrentParameters();
    for (auto& p : effect->parameters)
        p.value += 3;

    app.getParameterTransmission().setEffectCurrentToTargetValues (product, 2, 1);

    // The values must be overwritten in place. A list that had grown or shrunk would shift the
    // positions of all later slots.
    ASSERT_EQ (app.parameterTransmitter().getCurrentParameters().size(), before.size());
    for (int i = 0; i < before.size(); ++i)
    {
        // The range includes its start and excludes its end: with position 26 and 5 parameters,
        // entries 26 to 30 take the edited values and every other entry must equal the snapshot.
        const bool inEffect = i >= position && i < position + effect->parameters.size();
        EXPECT_EQ (app.parameterTransmitter().getCurrentParameters()[i].value, inEffect ? effect->parameters[i - position].value : before[i].value) << i;
    }

    EXPECT_TRUE (valuesAfterTick (app).empty());
}

TEST_F (ParameterTransmissionCore, EveryOtherTemplateSelectedWithoutARebuildNeverCrashesAndARebuildSendsNothing)
{
    auto& app = connected (16);
    auto* slot = app.model().products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    ASSERT_GE (slot->sonoplateEffects.size(), 1);

    for (int t = 0; t < slot->sonoplateEffects.size(); ++t)
    {
        SCOPED_TRACE (t);
        // Selecting another template changes which effects and how many parameters the slot
        // reports, while the transmitter's copies still have the layout of the earlier one.
        slot->activeSonoplateEffectIndex = t;
        // The result is ignored on purpose: what a tick sends while the layouts disagree is not
        // laid down here, only that it returns. The rebuild after it brings both sides together
        // again.
        valuesAfterTick (app);

        app.setCurrentAndTargetValues (app.model().products.getCurrentProduct());
        EXPECT_TRUE (valuesAfterTick (app).empty());
    }

    // An index naming no template reads nothing.
    slot->activeSonoplateEffectIndex = -1;
    EXPECT_TRUE (valuesAfterTick (app).empty());
}
} // namespace
