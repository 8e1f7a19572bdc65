// What a test reads off components: pictures for a person, single colours, components found the way a
// person would name them, and bounds. None of these needs the component to be on the screen.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport::gui
{
// `Type "name"` (or `Type "title"`) for failure texts; "nothing" for null.
std::string describe (const juce::Component* component);

// Paints the component into a PNG for a person to look at (never compared whole):
// $SONOPLATE_TEST_OUTPUT/<suite>/<test>-<name>.png, by default under the build's test-output folder.
// Returns the file; the test fails when it could not be written.
juce::File snapshot (juce::Component& component, const juce::String& name);

// The same for a picture the test took itself (the screen as the X server shows it, for one).
juce::File snapshot (const juce::Image& image, const juce::String& name);

// The colour the component paints at the point (its own coordinates).
juce::Colour colourAt (juce::Component& component, juce::Point<int> point);

// Whether two colours differ by at most tolerance in each channel (alpha included).
bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance = 2);

// Fails the test, naming both colours, unless the component paints expected at the point (± 2 a channel).
void expectColourAt (juce::Component& component, juce::Point<int> point, juce::Colour expected);

// Every component below root (root itself not included), depth first, that satisfies the predicate.
std::vector<juce::Component*> findAll (juce::Component& root, const std::function<bool (juce::Component&)>& predicate);

template <typename ComponentType>
std::vector<ComponentType*> findAllOfType (juce::Component& root)
{
    std::vector<ComponentType*> found;
    for (auto* c : findAll (root, [] (juce::Component& candidate)
                            { return dynamic_cast<ComponentType*> (&candidate) != nullptr; }))
        found.push_back (dynamic_cast<ComponentType*> (c));
    return found;
}

// The first match below root, or null.
template <typename ComponentType = juce::Component>
ComponentType* findOfType (juce::Component& root)
{
    const auto all = findAllOfType<ComponentType> (root);
    return all.empty() ? nullptr : all.front();
}

juce::Component* findByName (juce::Component& root, const juce::String& name);
juce::Component* findByTitle (juce::Component& root, const juce::String& title);

// The first visible component showing exactly the text: a label's, a button's, a text editor's or a
// combo box's text.
juce::Component* findByText (juce::Component& root, const juce::String& text);

// The visible text of a label, button, text editor or combo box; empty for anything else.
juce::String visibleText (const juce::Component& component);

// The component's bounds in the ancestor's coordinates.
juce::Rectangle<int> boundsRelativeTo (const juce::Component& component, const juce::Component& ancestor);

// Fails the test unless the component's bounds in the ancestor (its parent when null) are expected; the
// text names the component and says which edges differ by how much.
void expectBounds (const juce::Component& component, juce::Rectangle<int> expected, const juce::Component* ancestor = nullptr);
} // namespace testsupport::gui
