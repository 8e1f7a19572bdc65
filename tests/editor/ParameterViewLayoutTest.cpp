// The flow layout of a parameter view and its JSON, on views whose controls the test makes: no model.
#include "editor/EditorJson.h"
#include "editor/ViewModelParameterView.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// Builds parameter views by hand, lets resized lay them out at a given width, and compares the
// positions, content size and JSON that result. viewOf makes the view, boxesOf copies its
// positions into comparable values, and keysOf lists JSON keys in order. The expected numbers
// share one grid: a margin of 32, 20 between columns, 40 below a row, sliders of 124 by 124,
// combos and switches of 268 by 68.
struct Box
{
    int x, y, w, h;

    bool operator== (const Box&) const = default;
};

std::ostream& operator<< (std::ostream& out, const Box& b)
{
    return out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}

// A view of controls of the given types, parameters numbered from 0.
std::unique_ptr<ViewModelParameterView> viewOf (const std::vector<int>& types)
{
    auto view = std::make_unique<ViewModelParameterView> ("Test", 1, -1, 2);

    for (const auto type : types)
    {
        auto control = std::make_unique<parameterViewControl>();
        control->controlType = type;
        control->parameterIndex = view->controls.size();
        control->name = "P" + juce::String (control->parameterIndex);
        // Of the types used here only sliderNewRow, 3, passes this test, so it alone carries the
        // flag.
        control->startsNewRow = type > 2;
        view->controls.add (control.release());
    }

    return view;
}

std::vector<Box> boxesOf (const ViewModelParameterView& view)
{
    std::vector<Box> boxes;

    for (const auto* c : view.controls)
        boxes.push_back ({ c->x, c->y, c->w, c->h });

    return boxes;
}

// Keeps the order in which the parsed text listed the keys. A value that is not an object gives an
// empty list, so a failed parse shows up as a mismatch.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;

    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            keys.add (property.name.toString());

    return keys;
}

constexpr int slider = 0;
constexpr int onOff = 1;
constexpr int combo = 2;
constexpr int sliderNewRow = 3;
} // namespace

// A row takes controls while they fit the width. At 635 the fourth slider ends at 464 + 124 = 588
// and a fifth would end at 732, so it wraps. The next row begins at 32 + 124 + 40 = 196, and the
// height counts the gap below the last row too: 196 + 124 + 40 = 360.
TEST (ParameterViewLayout, FlowsControlsIntoRowsOfOneType)
{
    const Box s00 { 32, 32, 124, 124 };

    struct Case
    {
        const char* what;
        int width;
        std::vector<int> types;
        std::vector<Box> boxes;
        int height;
    };

    // A row of combos or switches moves the next one down by 68 + 40 = 108, hence 196 and then 304
    // in the second case. In the third case a slider would still fit at 464, so the width is not
    // what wraps it.
    const Case cases[] = {
        { "six sliders at 635", 635, { slider, slider, slider, slider, slider, slider }, { s00, { 176, 32, 124, 124 }, { 320, 32, 124, 124 }, { 464, 32, 124, 124 }, { 32, 196, 124, 124 }, { 176, 196, 124, 124 } }, 360 },
        { "a type change starts a row", 635, { slider, combo, slider }, { s00, { 32, 196, 268, 68 }, { 32, 304, 124, 124 } }, 468 },
        { "type 3 after three sliders starts a row", 635, { slider, slider, slider, sliderNewRow }, { s00, { 176, 32, 124, 124 }, { 320, 32, 124, 124 }, { 32, 196, 124, 124 } }, 360 },
        { "type 3 stands alone in its row", 635, { sliderNewRow, sliderNewRow }, { s00, { 32, 196, 124, 124 } }, 360 },
        { "two sliders a row at 400", 400, { slider, slider, slider, slider }, { s00, { 176, 32, 124, 124 }, { 32, 196, 124, 124 }, { 176, 196, 124, 124 } }, 360 },
        { "two switches a row at 635", 635, { onOff, onOff, onOff }, { { 32, 32, 268, 68 }, { 320, 32, 268, 68 }, { 32, 140, 268, 68 } }, 248 },
        { "a width narrower than one control still places every control", 100, { slider, slider }, { s00, { 32, 196, 124, 124 } }, 360 },
    };

    for (const auto& c : cases)
    {
        auto view = viewOf (c.types);
        view->resized (c.width);
        EXPECT_EQ (boxesOf (*view), c.boxes) << c.what;
        EXPECT_EQ (view->contentWidth, c.width) << c.what;
        EXPECT_EQ (view->contentHeight, c.height) << c.what;
    }
}

// The resize to 400 must really move the controls, or the comparison would prove nothing: the five
// sliders take rows of two, two and one there, against four and one at 635.
TEST (ParameterViewLayout, TheSameWidthGivesTheSamePositions)
{
    auto view = viewOf ({ slider, slider, slider, slider, slider, combo, combo, onOff });
    view->resized (635);
    const auto first = boxesOf (*view);
    const auto firstJson = view->layoutJson;

    view->resized (400);
    EXPECT_NE (boxesOf (*view), first);

    view->resized (635);
    EXPECT_EQ (boxesOf (*view), first);
    EXPECT_EQ (view->layoutJson, firstJson);
}

TEST (ParameterViewLayout, NoWidthLeavesTheLayoutAsItWas)
{
    auto view = viewOf ({ slider, combo });
    view->resized (635);
    const auto boxes = boxesOf (*view);
    const auto json = view->layoutJson;

    // The smallest int is included because subtracting even a margin from it would overflow.
    for (const auto width : { 0, -1, std::numeric_limits<int>::min() })
    {
        view->resized (width);
        EXPECT_EQ (boxesOf (*view), boxes) << width;
        EXPECT_EQ (view->contentWidth, 635) << width;
        EXPECT_EQ (view->layoutJson, json) << width;
    }
}

TEST (ParameterViewLayout, AHugeWidthKeepsOneRowWithoutOverflow)
{
    auto view = viewOf ({ slider, slider, slider, slider, slider, slider });
    view->resized (std::numeric_limits<int>::max());

    const auto boxes = boxesOf (*view);
    ASSERT_EQ (boxes.size(), 6u);
    // The step from slider to slider is 124 + 20 = 144, so the sixth stands at 32 + 720 = 752,
    // still in the first row.
    EXPECT_EQ (boxes.back(), (Box { 32 + 5 * 144, 32, 124, 124 }));
    EXPECT_EQ (view->contentHeight, 196);
}

TEST (ParameterViewLayout, AViewWithoutControlsHasNoHeight)
{
    auto view = viewOf ({});
    view->resized (635);
    EXPECT_EQ (view->contentWidth, 635);
    EXPECT_EQ (view->contentHeight, 0);

    const auto root = juce::JSON::parse (view->layoutJson);
    EXPECT_EQ (static_cast<int> (root[editorjson::contentViewWidth]), 635);
    EXPECT_EQ (static_cast<int> (root[editorjson::contentViewHeight]), 0);
    ASSERT_NE (root[editorjson::parameterViewControls].getArray(), nullptr);
    EXPECT_TRUE (root[editorjson::parameterViewControls].getArray()->isEmpty());
}

TEST (ParameterViewLayout, TheJsonCarriesEveryFieldInItsKeyOrder)
{
    auto view = viewOf ({ slider, combo });
    view->shouldShowSliderPopUp = true;
    view->sliderPopupType = 2;
    // The quotes have to be escaped and the umlaut has to survive the way through text and back.
    view->controls[1]->name = juce::String::fromUTF8 ("Höhe \"1\"");
    view->controls[1]->visibleModifierIds = { "PM1", "PM1" };
    view->controls[1]->hiddenModifierIds = { "VM0" };
    view->resized (635);

    const auto root = juce::JSON::parse (view->layoutJson);
    // The keys are spelled out instead of taken from editorjson, so a changed constant fails here.
    EXPECT_EQ (keysOf (root), juce::StringArray ({ "Name", "ParameterView controls", "ShouldShowSliderPopUp", "SliderPopupType", "ContentView width", "ContentView height" }));
    EXPECT_EQ (root["Name"].toString(), "Test");
    EXPECT_TRUE (static_cast<bool> (root["ShouldShowSliderPopUp"]));
    EXPECT_EQ (static_cast<int> (root["SliderPopupType"]), 2);
    EXPECT_EQ (static_cast<int> (root["ContentView height"]), 304);

    const auto* controls = root["ParameterView controls"].getArray();
    ASSERT_NE (controls, nullptr);
    ASSERT_EQ (controls->size(), 2);

    const auto& combo = controls->getReference (1);
    // The full key list also proves that the flag checked below is present, since a missing key
    // would read as false too.
    EXPECT_EQ (keysOf (combo), juce::StringArray ({ "Control type", "Control effect id", "Control parameter id", "Control name", "controlledByVisibleModifierIDs", "controlledByHiddenModifierIDs", "isOnlyVisibleInTheDazevorAvovu", "x", "y", "w", "h" }));
    EXPECT_EQ (static_cast<int> (combo["Control type"]), 2);
    EXPECT_EQ (static_cast<int> (combo["Control effect id"]), 1);
    EXPECT_EQ (static_cast<int> (combo["Control parameter id"]), 1);
    EXPECT_EQ (combo["Control name"].toString(), juce::String::fromUTF8 ("Höhe \"1\""));
    EXPECT_EQ (juce::JSON::toString (combo["controlledByVisibleModifierIDs"], true), "[\"PM1\", \"PM1\"]");
    EXPECT_EQ (juce::JSON::toString (combo["controlledByHiddenModifierIDs"], true), "[\"VM0\"]");
    EXPECT_FALSE (static_cast<bool> (combo["isOnlyVisibleInTheDazevorAvovu"]));
    EXPECT_EQ ((Box { combo["x"], combo["y"], combo["w"], combo["h"] }), (Box { 32, 196, 268, 68 }));
}
