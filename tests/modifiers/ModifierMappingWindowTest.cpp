// The modifier records and the mapping-curve editors: records cut from the model's list, points picked
// and dragged through real input with the commands they invoke, the curves, marker and footswitch level
// as painted, and the live-value rule.
#include "ModifiersTestSupport.h"

#include "app/ApplicationCommandIds.h"
#include "modifiers/ModifierMappingWindow.h"

#include <cmath>
#include <limits>

using namespace modifierstest;
namespace gui = testsupport::gui;
using Invocation = gui::RecordingCommandTarget::Invocation;
using Delivery = gui::RecordingCommandTarget::Delivery;

namespace
{
constexpr juce::uint32 black = 0xff000000;
constexpr juce::uint32 panel = 0xff16323f;
constexpr juce::uint32 curve0 = 0xffbe9f5c;
constexpr juce::uint32 curve1Dimmed = 0xff5a1f18;
constexpr juce::uint32 curve2Dimmed = 0xff203148;
constexpr juce::uint32 curve0Ring = 0xff6c5a34;

constexpr juce::CommandID valuesChanged = ApplicationCommandIds::modifierValuesHasChanged;
constexpr juce::CommandID refreshUi = ApplicationCommandIds::refreshUiForModifierControlledParameters;

const juce::Array<float> rising { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };

// A record whose curves are given and whose flag (when not -1) marks the edited curve.
modifierData record (std::initializer_list<juce::Array<float>> curves, int activeCurve)
{
    modifierData r;
    std::copy (curves.begin(), curves.begin() + std::min<size_t> (curves.size(), 3), r.curveValues.begin());
    if (activeCurve >= 0)
        r.curveActive[(size_t) activeCurve] = true;
    return r;
}

// Counts its paints, so a test sees that a repaint happened.
template <typename Editor>
struct Counting : Editor
{
    using Editor::Editor;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        Editor::paint (g);
    }

    int paints = 0;
};

// The editor in a parent that the tests disable or that deletes the editor from a command.
struct Tab : juce::Component
{
    explicit Tab (juce::Array<modifierData>& records, int width = 288, int height = 200)
    {
        editor = std::make_unique<Counting<PotentiometerMappingWindow>> (records);
        editor->setBounds (0, 0, width, height);
        addAndMakeVisible (*editor);
        setSize (288, 200);
        setOpaque (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (panel)); }

    std::unique_ptr<Counting<PotentiometerMappingWindow>> editor;
};

// Pixels inside the rounded corners that are neither the black field nor the page.
int drawnPixels (const juce::Image& image)
{
    const auto inner = image.getBounds().reduced (6);
    return inner.getWidth() * inner.getHeight() - countColour (image, black, inner, 0) - countColour (image, panel, inner, 0);
}

bool commandsArePairs (const std::vector<Invocation>& invocations)
{
    if (invocations.empty() || invocations.size() % 2 != 0)
        return false;

    for (size_t i = 0; i < invocations.size(); i += 2)
        if (invocations[i] != Invocation { valuesChanged, Delivery::synchronous } || invocations[i + 1] != Invocation { refreshUi, Delivery::synchronous })
            return false;

    return true;
}
} // namespace

TEST (ModifierRecord, CurvesAreCutInThirdsAndTypesSetTheirFlag)
{
    juce::Array<float> fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.add ((float) i / 16.0f);

    const auto fromFifteen = modifiers::splitIntoCurves (fifteen);
    for (int curve = 0; curve < 3; ++curve)
    {
        ASSERT_EQ (fromFifteen[(size_t) curve].size(), 5) << curve;
        for (int point = 0; point < 5; ++point)
            EXPECT_EQ (fromFifteen[(size_t) curve][point], fifteen[curve * 5 + point]) << curve << ", " << point;
    }

    const auto fromSeven = modifiers::splitIntoCurves ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f });
    EXPECT_EQ (fromSeven[0], juce::Array<float> ({ 0.1f, 0.2f }));
    EXPECT_EQ (fromSeven[1], juce::Array<float> ({ 0.3f, 0.4f }));
    EXPECT_EQ (fromSeven[2], juce::Array<float> ({ 0.5f, 0.6f }));

    for (const auto& shortList : { juce::Array<float> {}, juce::Array<float> { 0.5f, 0.5f } })
        for (const auto& curve : modifiers::splitIntoCurves (shortList))
            EXPECT_TRUE (curve.isEmpty()) << shortList.size();

    const struct
    {
        const char* type;
        bool wemp, pedal;
    } types[] = {
        { "WempSwitch", true, false },
        { "ExpressionPedal", false, true },
        { "wempswitch", false, false },
        { "Potentiometer", false, false },
    };

    for (const auto& t : types)
    {
        const auto r = modifiers::makeModifierRecord ("knob1", t.type, fifteen);
        EXPECT_EQ (r.isWempSwitch, t.wemp) << t.type;
        EXPECT_EQ (r.isExpressionPedal, t.pedal) << t.type;
        EXPECT_EQ (r.modifierId, "knob1");
        EXPECT_EQ (r.modifierType, t.type);
        EXPECT_EQ (r.curveValues, fromFifteen);
        EXPECT_EQ (r.curveActive, (std::array<bool, 3> {}));
        EXPECT_TRUE (r.dotX[0].isEmpty() && r.dotY[2].isEmpty());
    }
}

TEST (ModifierRecord, CopiesShareNothingAndTheFirstFlaggedRecordIsActive)
{
    juce::Array<modifierData> records;
    records.add (record ({ rising, rising, rising }, -1));
    records.getReference (0).dotX[0].add (7.0f);
    records.getReference (0).modifierId = "knob1";

    auto copy = records[0];
    copy.curveValues[1].set (2, 0.9f);
    copy.dotX[0].set (0, 1.0f);
    copy.curveActive[2] = true;
    copy.modifierId = "knob2";

    EXPECT_EQ (records[0].curveValues[1], rising);
    EXPECT_EQ (records[0].dotX[0], juce::Array<float> ({ 7.0f }));
    EXPECT_EQ (records[0].curveActive, (std::array<bool, 3> {}));
    EXPECT_EQ (records[0].modifierId, "knob1");

    PotentiometerMappingWindow editor (records);
    EXPECT_EQ (editor.getIndexOfActiveModifier(), -1);

    records.add (copy);
    records.add (record ({}, 0));
    EXPECT_EQ (editor.getIndexOfActiveModifier(), 1);
    EXPECT_EQ (modifiers::activeCurveOf (records[1]), 2);
}

TEST_F (ModifierViewTest, PressPicksTheNearestPointOfTheEditedCurve)
{
    juce::Array<modifierData> records;
    records.add (record ({ {}, rising, {} }, 1));
    Tab tab (records);
    auto& editor = *tab.editor;
    gui::TestWindow window (tab);

    EXPECT_EQ (editor.selectedPoint, -1);
    EXPECT_EQ (editor.mouseDownY, -1);

    for (const auto& [x, point] : { std::pair { 35, 0 }, { 36, 1 }, { 179, 2 }, { 287, 4 } })
    {
        ASSERT_TRUE (gui::click ({ editor, { x, 50 } }));
        EXPECT_EQ (editor.selectedPoint, point) << x;
        EXPECT_EQ (editor.mouseDownY, 50);
    }

    // Without an edited curve a press keeps what the last one picked.
    records.getReference (0).curveActive = {};
    ASSERT_TRUE (gui::click ({ editor, { 100, 60 } }));
    EXPECT_EQ (editor.selectedPoint, 4);
    EXPECT_EQ (editor.mouseDownY, 50);

    // A one-point curve, and a field narrower than its points, have nothing to pick.
    records.getReference (0) = record ({ { 0.5f }, {}, {} }, 0);
    ASSERT_TRUE (gui::click ({ editor, { 0, 60 } }));
    EXPECT_EQ (editor.selectedPoint, -1);

    records.getReference (0) = record ({ rising, {}, {} }, 0);
    editor.setSize (3, 200);
    ASSERT_TRUE (gui::click ({ editor, { 1, 60 } }));
    EXPECT_EQ (editor.selectedPoint, -1);
}

TEST_F (ModifierViewTest, DraggingAPointSetsItsValueAndAnnouncesIt)
{
    juce::Array<modifierData> records;
    records.add (record ({}, -1));
    records.add (record ({ rising, rising, {} }, 0));
    Tab tab (records);
    auto& editor = *tab.editor;
    gui::TestWindow window (tab);
    gui::RecordingCommandTarget commands ({ valuesChanged, refreshUi });

    const struct
    {
        juce::Point<int> from;
        int byY;
        int point;
        float value;
    } drags[] = {
        { { 144, 100 }, -150, 2, 1.0f }, // above the top edge
        { { 72, 150 }, 100, 1, 0.0f }, // below the bottom edge
        { { 216, 40 }, 60, 3, 0.5f }, // to half the height
    };

    for (const auto& d : drags)
    {
        commands.clear();
        ASSERT_TRUE (gui::drag ({ editor, d.from }, { 0, d.byY }));
        EXPECT_EQ (editor.selectedPoint, d.point);
        EXPECT_EQ (records[1].curveValues[0][d.point], d.value) << d.point;
        EXPECT_TRUE (commandsArePairs (commands.getInvocations())) << ::testing::PrintToString (commands.getInvocations());
    }

    // One motion, one pair; only the edited curve of the active record changed.
    commands.clear();
    ASSERT_TRUE (gui::drag ({ editor, { 0, 100 } }, { 0, -25 }, 1));
    EXPECT_EQ (commands.getInvocations(), (std::vector<Invocation> { { valuesChanged, Delivery::synchronous }, { refreshUi, Delivery::synchronous } }));
    EXPECT_EQ (records[1].curveValues[0], juce::Array<float> ({ 0.625f, 0.0f, 1.0f, 0.5f, 1.0f }));
    EXPECT_EQ (records[1].curveValues[1], rising);
    EXPECT_TRUE (records[0].curveValues[0].isEmpty());
}

TEST_F (ModifierViewTest, DraggingChangesNothingOnAnUnassignedCurveOrWhileDisabled)
{
    const juce::Array<float> unassigned { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
    juce::Array<modifierData> records;
    records.add (record ({ rising, unassigned, rising }, 1));
    Tab tab (records);
    auto& editor = *tab.editor;
    gui::TestWindow window (tab);
    gui::RecordingCommandTarget commands ({ valuesChanged, refreshUi });

    // Nothing to move on the unassigned curve, but the field is drawn again.
    const auto paintsBefore = editor.paints;
    ASSERT_TRUE (gui::drag ({ editor, { 144, 100 } }, { 0, -50 }));
    EXPECT_EQ (records[0].curveValues[1], unassigned);
    EXPECT_TRUE (commands.getInvocations().empty());
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return editor.paints > paintsBefore; },
                                         "the editor repaints after the drag"));

    // Disabled, by itself or through its parent: a press picks nothing and a drag moves nothing.
    records.getReference (0).curveActive = { true, false, false };
    editor.selectedPoint = -1;
    juce::Component* disabledOnes[] = { &editor, &tab };

    for (auto* disabled : disabledOnes)
    {
        disabled->setEnabled (false);
        ASSERT_FALSE (editor.isEnabled());
        ASSERT_TRUE (gui::drag ({ editor, { 144, 100 } }, { 0, -50 }));
        EXPECT_EQ (editor.selectedPoint, -1) << gui::describe (disabled);
        EXPECT_EQ (records[0].curveValues[0], rising) << gui::describe (disabled);
        EXPECT_TRUE (commands.getInvocations().empty()) << gui::describe (disabled);
        disabled->setEnabled (true);
    }

    // Enabled again, the same drag edits.
    ASSERT_TRUE (gui::drag ({ editor, { 144, 100 } }, { 0, -50 }));
    EXPECT_EQ (records[0].curveValues[0][2], 0.75f);
    EXPECT_TRUE (commandsArePairs (commands.getInvocations()));
}

TEST_F (ModifierViewTest, AnEditorDeletedByTheFirstCommandStopsThere)
{
    // The editor page rebuilding the tab while it stores the values.
    struct DeletingTarget : juce::ApplicationCommandTarget
    {
        explicit DeletingTarget (Tab& t)
            : tab (t)
        {
        }

        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.add (valuesChanged); }
        void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
        bool perform (const InvocationInfo&) override
        {
            tab.editor.reset();
            return true;
        }

        Tab& tab;
    };

    juce::Array<modifierData> records;
    records.add (record ({ rising, {}, {} }, 0));
    Tab tab (records);
    gui::TestWindow window (tab);
    DeletingTarget deleting (tab);
    gui::RecordingCommandTarget commands ({ refreshUi }, &deleting);

    ASSERT_TRUE (gui::drag ({ *tab.editor, { 144, 100 } }, { 0, -50 }, 1));
    EXPECT_EQ (tab.editor, nullptr);
    EXPECT_EQ (commands.getInvocations(), (std::vector<Invocation> { { valuesChanged, Delivery::synchronous } }));
    EXPECT_EQ (records[0].curveValues[0][2], 0.75f);
}

TEST_F (ModifierViewTest, TheEditedCurveIsDrawnOnTopOfTheDimmedOnes)
{
    // Edited curve 0 level at y 100; curve 1 high but meeting it at point 2; curve 2 low, one point above
    // the field, one on an untidy height.
    juce::Array<modifierData> records;
    records.add (record ({ rising, rising, rising }, -1));
    records.add (record ({ { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
                           { 0.875f, 0.875f, 0.5f, 0.875f, 0.875f },
                           { 0.125f, 0.333f, 0.125f, 0.125f, 1.5f } },
                         0));
    PotentiometerMappingWindow editor (records);
    editor.setSize (288, 200);
    const auto image = paintImage (editor);
    gui::snapshot (editor, "curves");

    // Edited: a ring around a black centre, and the line between the points.
    for (const int x : { 72, 216 })
    {
        EXPECT_TRUE (near (image.getPixelAt (x, 94), juce::Colour (curve0))) << x;
        EXPECT_TRUE (near (image.getPixelAt (x, 100), juce::Colour (black))) << x;
    }
    for (const int x : { 36, 108, 180, 252 })
        EXPECT_TRUE (near (image.getPixelAt (x, 100), juce::Colour (curve0))) << x;

    // Dimmed curves.
    EXPECT_TRUE (near (image.getPixelAt (72, 19), juce::Colour (curve1Dimmed)));
    EXPECT_TRUE (near (image.getPixelAt (72, 25), juce::Colour (black)));
    EXPECT_TRUE (near (image.getPixelAt (252, 25), juce::Colour (curve1Dimmed)));
    EXPECT_TRUE (near (image.getPixelAt (216, 169), juce::Colour (curve2Dimmed)));
    EXPECT_TRUE (near (image.getPixelAt (180, 175), juce::Colour (curve2Dimmed)));

    // Where curve 1 meets the edited curve, the edited one shows.
    EXPECT_TRUE (near (image.getPixelAt (144, 94), juce::Colour (curve0)));
    EXPECT_TRUE (near (image.getPixelAt (144, 106), juce::Colour (curve0)));

    // The page colour in the corners only.
    EXPECT_TRUE (near (image.getPixelAt (0, 0), juce::Colour (panel))) << "0, 0";
    EXPECT_TRUE (near (image.getPixelAt (287, 199), juce::Colour (panel))) << "287, 199";
    EXPECT_TRUE (near (image.getPixelAt (287, 0), juce::Colour (panel))) << "287, 0";
    EXPECT_TRUE (near (image.getPixelAt (0, 199), juce::Colour (panel))) << "0, 199";
    EXPECT_EQ (image.getPixelAt (150, 140), juce::Colour (black));

    // Where the points were drawn, stored in the active record only.
    const auto& drawn = records[1];
    for (int curve = 0; curve < 3; ++curve)
        EXPECT_EQ (drawn.dotX[(size_t) curve], juce::Array<float> ({ 0.0f, 72.0f, 144.0f, 216.0f, 288.0f })) << curve;
    EXPECT_EQ (drawn.dotY[0], juce::Array<float> ({ 100.0f, 100.0f, 100.0f, 100.0f, 100.0f }));
    EXPECT_EQ (drawn.dotY[1], juce::Array<float> ({ 25.0f, 25.0f, 100.0f, 25.0f, 25.0f }));
    EXPECT_EQ (drawn.dotY[2], juce::Array<float> ({ 175.0f, 133.0f, 175.0f, 175.0f, -100.0f }));
    EXPECT_TRUE (records[0].dotX[0].isEmpty());
}

TEST_F (ModifierViewTest, UnassignedEmptyOrInactiveCurvesDrawNothing)
{
    const juce::Array<float> unassigned { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
    const struct
    {
        const char* what;
        modifierData r;
    } cases[] = {
        { "no edited curve", record ({ rising, rising, rising }, -1) },
        { "unassigned and empty curves", record ({ unassigned, {}, {} }, 0) },
        { "edited curve empty", record ({ {}, unassigned, {} }, 0) },
    };

    for (const auto& c : cases)
    {
        juce::Array<modifierData> records;
        records.add (c.r);
        PotentiometerMappingWindow editor (records);
        editor.setSize (288, 200);
        ASSERT_TRUE (editor.setLiveValue (0.5f));
        const auto image = paintImage (editor);

        EXPECT_EQ (drawnPixels (image), 0) << c.what;
        EXPECT_TRUE (near (image.getPixelAt (0, 0), juce::Colour (panel))) << c.what;
        EXPECT_EQ (image.getPixelAt (144, 100), juce::Colour (black)) << c.what;
    }
}

TEST_F (ModifierViewTest, TheLiveMarkerSitsOnTheCurveAndRefusesPositionsOffTheTravel)
{
    juce::Array<modifierData> records;
    records.add (record ({ rising, {}, {} }, 0));
    PotentiometerMappingWindow editor (records);
    editor.setSize (288, 200);

    EXPECT_EQ (editor.liveValue, 0.0f);
    ASSERT_TRUE (editor.setLiveValue (0.5f));
    EXPECT_FALSE (editor.setLiveValue (0.5f));

    for (const float off : { 1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        EXPECT_FALSE (editor.setLiveValue (off)) << off;
        EXPECT_EQ (editor.liveValue, 0.5f) << off;
    }

    auto image = paintImage (editor);
    EXPECT_TRUE (near (image.getPixelAt (144, 100), juce::Colour (black)));
    EXPECT_TRUE (near (image.getPixelAt (154, 100), juce::Colour (curve0Ring)));
    EXPECT_TRUE (near (image.getPixelAt (134, 100), juce::Colour (curve0Ring)));
    EXPECT_TRUE (near (image.getPixelAt (144, 87), juce::Colour (curve0)));

    // Between points 2 and 3 (y 100 and 50): 5/8 of the width lies at y 75.
    ASSERT_TRUE (editor.setLiveValue (0.625f));
    image = paintImage (editor);
    EXPECT_TRUE (near (image.getPixelAt (180, 75), juce::Colour (black)));
    EXPECT_TRUE (near (image.getPixelAt (190, 75), juce::Colour (curve0Ring)));
    EXPECT_FALSE (colourNear (image, { 154, 100 }, curve0Ring, 0));

    // Both ends of the travel are taken.
    EXPECT_TRUE (editor.setLiveValue (1.0f));
    EXPECT_TRUE (editor.setLiveValue (0.0f));

    // The ring colours are the curve colours divided by 1.75, truncated.
    EXPECT_EQ (editor.markerRingColour (1), juce::Colour (129, 45, 34));
    EXPECT_EQ (editor.markerRingColour (2), juce::Colour (46, 70, 104));
    EXPECT_EQ (editor.dimmedColour (0), juce::Colour (76, 63, 36));
}

TEST_F (ModifierViewTest, FootswitchEditorDrawsTheDefaultLevelAndSnapsTheMarker)
{
    // Released at half height; the pressure curve high and level from point 1.
    juce::Array<modifierData> records;
    records.add (record ({ { 0.5f, 0.875f, 0.875f, 0.875f, 0.875f }, {}, {} }, 0));
    WempMappingWindow editor (records);
    editor.setSize (288, 200);
    ASSERT_TRUE (editor.setLiveValue (0.5f));

    auto image = paintImage (editor);
    gui::snapshot (editor, "footswitch");

    // The dashed level: drawn from x 20 to 30, left out from 10 to 20.
    EXPECT_TRUE (near (image.getPixelAt (25, 100), juce::Colour (curve0)));
    EXPECT_TRUE (near (image.getPixelAt (15, 100), juce::Colour (black)));
    EXPECT_TRUE (near (image.getPixelAt (110, 100), juce::Colour (black)));

    // No line from the released point to the pressure curve; lines along the pressure curve.
    EXPECT_TRUE (near (image.getPixelAt (36, 62), juce::Colour (black)));
    EXPECT_TRUE (near (image.getPixelAt (108, 25), juce::Colour (curve0)));

    // The caption in its box above the level.
    EXPECT_GT (countColour (image, curve0, { 20, 80, 100, 17 }, 40), 20);

    // The potentiometer editor draws that first line.
    PotentiometerMappingWindow potentiometer (records);
    potentiometer.setSize (288, 200);
    EXPECT_TRUE (near (paintImage (potentiometer).getPixelAt (36, 62), juce::Colour (curve0)));

    // Barely pressed shows on the released point; lightly pressed on the pressure curve's first point.
    ASSERT_TRUE (editor.setLiveValue (0.01f));
    image = paintImage (editor);
    EXPECT_EQ (editor.liveValue, 0.0f);
    EXPECT_TRUE (near (image.getPixelAt (10, 100), juce::Colour (curve0Ring)));

    ASSERT_TRUE (editor.setLiveValue (0.1f));
    image = paintImage (editor);
    EXPECT_EQ (editor.liveValue, 0.25f);
    EXPECT_TRUE (near (image.getPixelAt (72, 25), juce::Colour (black)));
    EXPECT_TRUE (near (image.getPixelAt (82, 25), juce::Colour (curve0Ring)));

    ASSERT_TRUE (editor.setLiveValue (0.3f));
    paintImage (editor);
    EXPECT_EQ (editor.liveValue, 0.3f);
}

TEST_F (ModifierViewTest, TinyCurvesAndFieldsDrawWithoutDividingByZero)
{
    // One point: drawn at x 0, nothing to join.
    juce::Array<modifierData> records;
    records.add (record ({ { 0.5f }, {}, {} }, 0));
    PotentiometerMappingWindow editor (records);
    editor.setSize (288, 200);
    auto image = paintImage (editor);
    EXPECT_EQ (records[0].dotX[0], juce::Array<float> ({ 0.0f }));
    EXPECT_EQ (records[0].dotY[0], juce::Array<float> ({ 100.0f }));
    EXPECT_TRUE (near (image.getPixelAt (6, 100), juce::Colour (curve0)));
    EXPECT_TRUE (near (image.getPixelAt (30, 100), juce::Colour (black)));

    // Five points on 3 pixels: the whole spacing is 0, so the marker takes the segment's start height.
    records.getReference (0) = record ({ rising, {}, {} }, 0);
    editor.setSize (3, 200);
    ASSERT_TRUE (editor.setLiveValue (0.5f));
    image = paintImage (editor);
    EXPECT_EQ (records[0].dotX[0], juce::Array<float> ({ 0.0f, 0.75f, 1.5f, 2.25f, 3.0f }));
    EXPECT_TRUE (near (image.getPixelAt (1, 150), juce::Colour (black)));
    EXPECT_TRUE (near (image.getPixelAt (1, 140), juce::Colour (curve0Ring)));
}
