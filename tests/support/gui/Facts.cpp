/*
 * Lets GUI tests look into a JUCE component tree and state what they find there: components by
 * name, title or shown text, painted colours, bounds, and PNG snapshots filed by suite and test.
 * The searches by name, title and text all run through findAll and return its first hit, or null.
 * Failed expectations are reported as non-fatal gtest failures, with describe wording the
 * component in the message, so the test goes on after them.
 */
#include "support/gui/Facts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace testsupport::gui
{
namespace
{
std::string typeName (const juce::Component& component)
{
    const char* mangled = typeid (component).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it has to be released with free. The
    // return copies the text into a string before that happens.
    std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled != nullptr ? demangled.get() : mangled;
}

juce::String fileNamePart (const std::string& text)
{
    // Parameterised tests have slashes in their names. createLegalFileName would drop them, so
    // they become underscores first: "Sizes/1" turns into "Sizes_1", not "Sizes1".
    return juce::File::createLegalFileName (juce::String (text).replaceCharacters ("/", "_"));
}

juce::File outputFolder()
{
    // A variable that is set but empty counts as unset and falls back to the build folder.
    if (const char* chosen = std::getenv ("SONOPLATE_TEST_OUTPUT"); chosen != nullptr && *chosen != 0)
        return juce::File (chosen);

    return juce::File (SONOPLATE_BINARY_DIR).getChildFile ("test-output");
}

std::string describeColour (juce::Colour c)
{
    return "0x" + c.toDisplayString (true).toLowerCase().toStdString();
}
} // namespace

std::string describe (const juce::Component* component)
{
    if (component == nullptr)
        return "nothing";

    // The name goes before the title; with both empty only the type is printed.
    auto label = component->getName();
    if (label.isEmpty())
        label = component->getTitle();

    return typeName (*component) + (label.isEmpty() ? std::string() : " \"" + label.toStdString() + "\"");
}

juce::File snapshot (juce::Component& component, const juce::String& name)
{
    return snapshot (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), name);
}

juce::File snapshot (const juce::Image& image, const juce::String& name)
{
    // gtest returns null here when no test is running, for example in a suite's set-up, so
    // placeholder names are used then.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto suite = test != nullptr ? fileNamePart (test->test_suite_name()) : juce::String ("no-suite");
    const auto testName = test != nullptr ? fileNamePart (test->name()) : juce::String ("no-test");

    const auto file = outputFolder().getChildFile (suite).getChildFile (testName + "-" + fileNamePart (name.toStdString()) + ".png");
    const auto created = file.getParentDirectory().createDirectory();
    EXPECT_TRUE (created.wasOk()) << created.getErrorMessage();

    // FileOutputStream appends to an existing file, so a PNG left from an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const bool written = out.openedOk() && png.writeImageToStream (image, out);
    out.flush();
    EXPECT_TRUE (written) << "could not write the snapshot " << file.getFullPathName();
    // The file is returned even when writing failed; the failure has been recorded by then.
    return file;
}

juce::Colour colourAt (juce::Component& component, juce::Point<int> point)
{
    // Paints just the one pixel, children included, at scale 1. A point outside the component is
    // clipped away and leaves an invalid image, which gives the default transparent black.
    const auto image = component.createComponentSnapshot ({ point.x, point.y, 1, 1 }, true, 1.0f);
    return image.isValid() ? image.getPixelAt (0, 0) : juce::Colour();
}

bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance)
{
    // The tolerance is inclusive and applies to each channel by itself, alpha too: with 3, a red
    // of 200 matches 203 but not 204.
    auto close = [tolerance] (juce::uint8 x, juce::uint8 y)
    { return std::abs (static_cast<int> (x) - static_cast<int> (y)) <= tolerance; };
    return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen()) && close (a.getBlue(), b.getBlue())
           && close (a.getAlpha(), b.getAlpha());
}

void expectColourAt (juce::Component& component, juce::Point<int> point, juce::Colour expected)
{
    const auto actual = colourAt (component, point);
    EXPECT_TRUE (coloursMatch (actual, expected)) << describe (&component) << " at (" << point.toString() << ") paints "
                                                  << describeColour (actual) << ", expected " << describeColour (expected);
}

// Depth first, each parent before its own children and siblings in child order. The root itself is
// not tested, and hidden components are found too.
std::vector<juce::Component*> findAll (juce::Component& root, const std::function<bool (juce::Component&)>& predicate)
{
    std::vector<juce::Component*> found;
    for (auto* child : root.getChildren())
    {
        if (predicate (*child))
            found.push_back (child);

        const auto below = findAll (*child, predicate);
        found.insert (found.end(), below.begin(), below.end());
    }
    return found;
}

juce::Component* findByName (juce::Component& root, const juce::String& name)
{
    const auto all = findAll (root, [&name] (juce::Component& c)
                              { return c.getName() == name; });
    return all.empty() ? nullptr : all.front();
}

juce::Component* findByTitle (juce::Component& root, const juce::String& title)
{
    const auto all = findAll (root, [&title] (juce::Component& c)
                              { return c.getTitle() == title; });
    return all.empty() ? nullptr : all.front();
}

// Empty for a component of any other kind.
juce::String visibleText (const juce::Component& component)
{
    if (auto* label = dynamic_cast<const juce::Label*> (&component))
        return label->getText();
    if (auto* button = dynamic_cast<const juce::Button*> (&component))
        return button->getButtonText();
    if (auto* editor = dynamic_cast<const juce::TextEditor*> (&component))
        return editor->getText();
    if (auto* box = dynamic_cast<const juce::ComboBox*> (&component))
        return box->getText();
    return {};
}

juce::Component* findByText (juce::Component& root, const juce::String& text)
{
    const auto all = findAll (root, [&root, &text] (juce::Component& c)
                              {
                                  // isVisible tells only a component's own flag, so the parents
                                  // are checked as well. The walk stops below the root, so a root
                                  // that is not shown can still be searched.
                                  for (auto* p = &c; p != nullptr && p != &root; p = p->getParentComponent())
                                      if (! p->isVisible())
                                          return false;
                                  return visibleText (c) == text; });
    return all.empty() ? nullptr : all.front();
}

juce::Rectangle<int> boundsRelativeTo (const juce::Component& component, const juce::Component& ancestor)
{
    return ancestor.getLocalArea (&component, component.getLocalBounds());
}

void expectBounds (const juce::Component& component, juce::Rectangle<int> expected, const juce::Component* ancestor)
{
    // Without an ancestor the expected rectangle is in the direct parent's coordinates.
    const auto actual = ancestor != nullptr ? boundsRelativeTo (component, *ancestor) : component.getBoundsInParent();
    if (actual == expected)
        return;

    juce::StringArray differences;
    auto note = [&differences] (const char* what, int got, int wanted)
    {
        // Only sides that differ are listed, as got minus wanted: 12 for 10 gives "x +2", 7 for 10
        // gives "x -3". The minus comes from the number itself.
        if (got != wanted)
            differences.add (juce::String (what) + " " + (got > wanted ? "+" : "") + juce::String (got - wanted));
    };
    note ("x", actual.getX(), expected.getX());
    note ("y", actual.getY(), expected.getY());
    note ("width", actual.getWidth(), expected.getWidth());
    note ("height", actual.getHeight(), expected.getHeight());

    ADD_FAILURE() << "bounds of " << describe (&component) << (ancestor != nullptr ? " in " + describe (ancestor) : std::string (" in its parent"))
                  << ": expected (" << expected.toString() << "), got (" << actual.toString() << "): " << differences.joinIntoString (", ");
}
} // namespace testsupport::gui
