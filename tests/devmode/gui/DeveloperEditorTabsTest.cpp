// The developer tabs of the editor page on the shipped model, in windows of the private display: their
// layout and painting, the factory the program fills, the editor page building them from a tab list that
// names them, the options buttons through real clicks, and that no product's editor names them.
#include "devmode/DeveloperEditorTabs.h"
#include "editor/EditorJson.h"
#include "editor/EditorViewModel.h"
#include "products/ApplicationSpecificProductDefinitions.h"
#include "ui/LookAndFeel.h"

#include "support/gui/GuiTest.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::gui::click;
using testsupport::gui::TestWindow;
namespace keys = editorjson;

// Expected behind the views, in the trace editor and on the developer tabs alike.
const juce::Colour panel (0xff16323f);

// The name is the type plus " tab", so a test that reads names back cannot confuse them with
// types. The var takes over the released object and counts references to it.
juce::var tabEntry (const juce::String& type)
{
    auto entry = std::make_unique<juce::DynamicObject>();
    entry->setProperty (keys::tabType, type);
    entry->setProperty (keys::tabName, type + " tab");
    entry->setProperty (keys::tabTypeIndex, 0);
    return juce::var (entry.release());
}

juce::String tabsJsonOf (const juce::StringArray& types)
{
    juce::Array<juce::var> tabs;
    for (const auto& type : types)
        tabs.add (tabEntry (type));

    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty (keys::selectedSonoPlateName, "Developer");
    root->setProperty (keys::tabs, tabs);
    return juce::JSON::toString (juce::var (root.release()), true);
}

const juce::StringArray allDeveloperKinds { "Hardware Status", "Trace", "Log", "Usage Log", "Options" };

// A line far wider than the editor stays one line: no word wrap.
void expectOneUnwrappedLine (juce::TextEditor& editor)
{
    // 2000 characters are inserted from code, which works although the editors under test are
    // read-only to the user.
    editor.insertTextAtCaret (juce::String::repeatedString ("wide ", 400));
    EXPECT_GT (editor.getTextWidth(), editor.getWidth());
    // Less than two font heights means a single line. The width check before it shows that the
    // text was long enough to wrap.
    EXPECT_LT (editor.getTextHeight(), 2 * editor.getFont().getHeight());
    editor.clear();
}

// Typeface name, height and style flags decide. Other properties, such as kerning, are not
// compared.
bool sameFont (const juce::Font& a, const juce::Font& b)
{
    return a.getTypefaceName() == b.getTypefaceName() && a.getHeight() == b.getHeight() && a.getStyleFlags() == b.getStyleFlags();
}
} // namespace

class DeveloperEditorTabs : public testsupport::gui::ShippedModelFixture
{
protected:
    // The look and feel becomes the default before a test builds any component, so fonts and
    // colours are taken from it. The factory starts empty and has to be filled before a page uses
    // it.
    void SetUp() override
    {
        ShippedModelFixture::SetUp();
        lookAndFeel.makeDefault();
        registerDeveloperTabs (factory);
    }

    void TearDown() override
    {
        // The page goes first because its content was built from the editor view model, which the
        // next line lets go of. The base fixture is torn down last.
        page.reset();
        editorHolder.reset();
        // JUCE keeps the default as a global. Clearing it here stops it from pointing at the
        // fixture's member once that is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ShippedModelFixture::TearDown();
    }

    // Created on first use and then held until TearDown. A shared resource lives only while some
    // pointer to it does, so this holder keeps the tabsJson a test sets until a page reads it.
    EditorViewModel& editor()
    {
        if (editorHolder == nullptr)
        {
            // Brings the model up before the view model that works on it.
            model();
            editorHolder = std::make_unique<juce::SharedResourcePointer<EditorViewModel>>();
        }

        return editorHolder->get();
    }

    // A page of that size whose content is built from the editor view model's JSON; connects an
    // editable product first when none is.
    EditorContent& makePage (int width, int height)
    {
        if (model().products.getCurrentProduct() == nullptr)
            connect (editableProduct);

        EditorPageServices services;
        services.developerTabs = &factory;
        // The new page is constructed before the assignment destroys the old one. A content
        // reference from an earlier makePage() call dangles from here on.
        page = std::make_unique<Editor> (services);
        // The size has to be set before createContent(), since the width decides which tabs the
        // content gets.
        page->setSize (width, height);
        page->createContent();
        EXPECT_NE (page->getContent(), nullptr);
        return *page->getContent();
    }

    static constexpr int editableProduct = 258;

    // Members are destroyed in reverse order, so the page would go before the factory it points to
    // and the look and feel it draws with.
    qv_LookAndFeel lookAndFeel;
    DeveloperTabFactory factory;
    std::unique_ptr<juce::SharedResourcePointer<EditorViewModel>> editorHolder;
    std::unique_ptr<Editor> page;
};

//==============================================================================
TEST_F (DeveloperEditorTabs, TheFourViewsInsetTheirChildAndPaintThePanel)
{
    DazevorAvovuHardwareStatusComponent status;
    DazevorAvovuTraceComponent trace;
    DazevorAvovuLogComponent log;
    DazevorAvovuUsageLogComponent usage;

    // The views and children are references to the live components, while each font is a copy
    // taken before the views are sized.
    const struct
    {
        juce::Component& view;
        juce::Component& child;
        juce::Font font;
    } cases[] = {
        { status, status.getLabel(), status.getLabel().getFont() },
        { trace, trace.getTextEditor(), trace.getTextEditor().getFont() },
        { log, log.getLabel(), log.getLabel().getFont() },
        { usage, usage.getLabel(), usage.getLabel().getFont() },
    };

    const auto medium = qv_lookAndFeelHelpers::getDefaultMediumFont();
    EXPECT_TRUE (sameFont (cases[0].font, juce::Font (juce::Font::getDefaultMonospacedFontName(), 18.0f, juce::Font::plain)));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testsupport::gui::describe (&c.view));
        c.view.setSize (400, 300);
        // The inset is 18 on each side: 400 - 36 = 364 and 300 - 36 = 264.
        EXPECT_EQ (c.child.getBounds(), juce::Rectangle<int> (18, 18, 364, 264));
        EXPECT_TRUE (c.child.isVisible());
        // The point (5, 5) lies in the 18 pixel margin, where the child cannot cover the view's
        // own painting.
        testsupport::gui::expectColourAt (c.view, { 5, 5 }, panel);

        // The status label is the exception: it has the monospaced font checked above, the other
        // three the default medium font.
        if (&c.view != &status)
        {
            EXPECT_TRUE (sameFont (c.font, medium)) << c.font.getTypefaceName() << " " << c.font.getHeight();
        }
    }

    for (auto* label : { &status.getLabel(), &log.getLabel(), &usage.getLabel() })
    {
        EXPECT_EQ (label->getText(), "");
        EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::topLeft));
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffe2e2e2));
    }

    auto& editor = trace.getTextEditor();
    EXPECT_TRUE (editor.isMultiLine() && editor.isReadOnly() && ! editor.isCaretVisible());
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), panel);
    expectOneUnwrappedLine (editor);

    // The views paint on screen as off it.
    TestWindow window (usage);
    testsupport::gui::expectColourAt (usage, { 5, 5 }, panel);
}

TEST_F (DeveloperEditorTabs, TheOptionsColumnAndConsole)
{
    model(); // the options tab holds the gateway, which holds the model
    DazevorAvovuOptionsComponent options;
    options.setSize (600, 400);

    const juce::StringArray texts { "Erase user page",
                                    "Retransmit DSP Coefs",
                                    "Calibrate Hall Sensor 10kg",
                                    "Calibrate Hall from idle",
                                    "Calibrate All Hall from idle",
                                    "Calibrate Exp Pedal 2. 'Toe Down'",
                                    "Calibrate Exp Pedal 1. 'Heel Down'" };
    // Each row is 53 below the last: a button height of 35 plus a gap of 18.
    const int ys[] = { 18, 71, 124, 177, 230, 283, 336 };

    // Fatal on a mismatch, because the loop indexes the buttons by the number of texts.
    ASSERT_EQ (options.getButtons().size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
    {
        auto& button = *options.getButtons()[i];
        EXPECT_EQ (button.getButtonText(), texts[i]);
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (18, ys[i], 240, 35)) << texts[i];
        EXPECT_TRUE (button.isVisible());
    }

    // The console starts after margin, button and gap, 18 + 240 + 18 = 276. That leaves 600 - 276
    // - 18 = 306 across and 400 - 36 = 364 down.
    EXPECT_EQ (options.getConsole().getBounds(), juce::Rectangle<int> (276, 18, 306, 364));
    EXPECT_TRUE (options.getConsole().isReadOnly());
    EXPECT_TRUE (sameFont (options.getConsole().getFont(), juce::Font ("Andale Mono", 12.0f, juce::Font::plain)));
    expectOneUnwrappedLine (options.getConsole());
    testsupport::gui::expectColourAt (options, { 5, 5 }, panel);
    testsupport::gui::expectColourAt (options, { 20, 20 }, juce::Colours::white); // a button's face

    // Too small for the column: the buttons keep their size, the console shrinks to nothing.
    options.setSize (100, 20);
    EXPECT_EQ (options.getButtons().getLast()->getBounds(), juce::Rectangle<int> (18, 336, 240, 35));
    // Here 100 - 276 - 18 and 20 - 36 are both negative. The size stops at zero and the position
    // stays put.
    EXPECT_EQ (options.getConsole().getBounds(), juce::Rectangle<int> (276, 18, 0, 0));
}

TEST_F (DeveloperEditorTabs, TheRegisteredFactoryBuildsEachKindByItsTabType)
{
    model();
    // The caller owns the result. As a temporary it lives to the end of the statement, so the
    // casts below read a live object, and the last check compares two objects that exist at the
    // same time.
    const auto built = [this] (const juce::String& type)
    { return factory.create (type); };

    EXPECT_NE (dynamic_cast<DazevorAvovuHardwareStatusComponent*> (built ("Hardware Status").get()), nullptr);
    EXPECT_NE (dynamic_cast<DazevorAvovuTraceComponent*> (built ("Trace").get()), nullptr);
    EXPECT_NE (dynamic_cast<DazevorAvovuLogComponent*> (built ("Log").get()), nullptr);
    EXPECT_NE (dynamic_cast<DazevorAvovuUsageLogComponent*> (built ("Usage Log").get()), nullptr);
    EXPECT_NE (dynamic_cast<DazevorAvovuOptionsComponent*> (built ("Options").get()), nullptr);

    // Types match exactly and by case: "trace" and "Usage log" differ from known kinds only in
    // their capitals. No match gives null, not a fallback component.
    for (const auto* other : { "Cloud API", "Unknown", "", "trace", "Usage log" })
        EXPECT_EQ (built (other), nullptr) << other;

    // Each call builds a new one.
    EXPECT_NE (built ("Trace").get(), built ("Trace").get());
}

TEST_F (DeveloperEditorTabs, TheEditorBuildsFourTabsWideAndFiveNarrowFromAListNamingThem)
{
    auto types = allDeveloperKinds;
    types.add ("Cloud API");
    // Has to be in place before makePage(), which builds the content from this JSON.
    editor().tabsJson = tabsJsonOf (types);

    // The wide layout has no Trace tab, and "Cloud API" gets no tab at either width.
    const juce::StringArray wide { "Hardware Status tab", "Log tab", "Usage Log tab", "Options tab" };
    const juce::StringArray narrow { "Hardware Status tab", "Trace tab", "Log tab", "Usage Log tab", "Options tab" };

    for (const auto& [width, names] : { std::pair { 1300, wide }, std::pair { 900, narrow } })
    {
        SCOPED_TRACE (width);
        auto& content = makePage (width, 700);
        // Declared inside the loop so that the window is gone before the next makePage() replaces
        // the page it shows.
        TestWindow window (*page);
        EXPECT_EQ (content.tabs.getTabNames(), names);
        // Five at both widths, from six listed types. At 1300 the trace component is built
        // although no tab carries it, and the lookup by name below still finds it.
        EXPECT_EQ (content.developerComponents.size(), 5u);

        EXPECT_NE (devmode::developerComponent<DazevorAvovuTraceComponent> (&content, "Trace"), nullptr);
        EXPECT_NE (devmode::developerComponent<DazevorAvovuOptionsComponent> (&content, "Options"), nullptr);

        for (int i = 0; i < content.tabs.getNumTabs(); ++i)
            EXPECT_EQ (content.tabs.getTabBackgroundColour (i), panel) << i;

        // The shown developer tab lays its child out inside the tab area.
        auto* shown = dynamic_cast<DazevorAvovuHardwareStatusComponent*> (content.tabs.getCurrentContentComponent());
        // The cast gives null if another tab is in front, so this also pins Hardware Status as the
        // tab shown first.
        ASSERT_NE (shown, nullptr);
        EXPECT_TRUE (shown->isShowing());
        // Compared through the shared helper, since the tab area depends on the page size and not
        // on fixed numbers.
        EXPECT_EQ (shown->getLabel().getBounds(), devmode::tabChildBounds (shown->getBounds()));
    }
}

TEST_F (DeveloperEditorTabs, NoProductsEditorNamesADeveloperTab)
{
    int productsWithAPreset = 0;

    for (const auto midiId : ApplicationSpecificProductDefinitions::getMidiIdsForApplication())
    {
        SCOPED_TRACE (midiId);
        connect (midiId);

        // Products that did not become current, or whose presets cannot be edited, are skipped.
        if (model().products.getCurrentProduct() == nullptr || ! model().products.getCurrentProduct()->sonoplatesCanBeEdited)
            continue;

        appdatabase::request::SonoplateList presets;
        model().storage.database->getSonoplates (presets, {}, 0, {});

        bool selected = false;
        // The assignment inside the condition is intended. Selection is tried only on a preset of
        // this product, and if it fails the loop goes on to the next one.
        for (const auto& preset : presets)
            if (preset != nullptr && preset->modelId == midiId && (selected = model().setSelectedSonoplate (preset->id)))
                break;

        if (! selected)
            continue;

        ++productsWithAPreset;
        // The width is set before buildModel(), which produces the JSON parsed below.
        editor().availableWidth = EditorViewModel::parameterViewMaxWidth;
        editor().buildModel();

        const auto json = juce::JSON::parse (editor().tabsJson);
        const auto* entries = json.getProperty (keys::tabs, {}).getArray();
        // Null when the tabs property is missing or is not an array. Without this stop the loop
        // below would dereference it.
        ASSERT_NE (entries, nullptr);
        EXPECT_FALSE (entries->isEmpty());

        for (const auto& entry : *entries)
            EXPECT_FALSE (DeveloperTabFactory::isDeveloperTabType (entry.getProperty (keys::tabType, {}).toString()))
                << entry.getProperty (keys::tabType, {}).toString();

        // One width for each layout, narrow and wide. The page does get the filled factory, so an
        // empty result is down to the tab list alone.
        for (const auto width : { 900, 1300 })
            EXPECT_TRUE (makePage (width, 700).developerComponents.empty()) << width;
    }

    // Guards against passing on nothing: if every product were skipped, none of the checks in the
    // loop would have run.
    EXPECT_GT (productsWithAPreset, 0);
}

TEST_F (DeveloperEditorTabs, AClickWithoutAGatewayListenerSendsNothingAndLogsALine)
{
    model();
    DazevorAvovuOptionsComponent options;
    options.setSize (600, 400);
    TestWindow window (options);
    // Must exist before the clicks to catch the lines they log.
    testsupport::CapturingLogger log;

    for (auto* button : options.getButtons())
        ASSERT_TRUE (click (*button));

    const auto lines = log.getLines();
    // Each button has to name itself in a line of its own, so one shared message would not pass.
    for (const auto& text : DazevorAvovuOptionsComponent::buttonTexts())
        EXPECT_TRUE (lines.contains ("Options: no listener for \"" + text + "\"; nothing is sent")) << text;
}

TEST_F (DeveloperEditorTabs, EachClickDeliversItsMessageToTheGatewayListenerBeforeItReturns)
{
    model();
    // Refers to the same shared gateway the options tab uses, so a listener set here receives that
    // tab's messages.
    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
    testsupport::RecordingMessageListener listener;
    gateway->listener = &listener;

    // A message built on the clicker's stack has no owner; a posted one is held by the queue.
    std::vector<bool> ownerless;
    // Runs while the message is being delivered, the only time its reference count shows how it
    // was sent. A count of zero means that nobody holds it.
    listener.onMessage = [&ownerless] (const juce::Message& message)
    { ownerless.push_back (message.getReferenceCount() == 0); };

    DazevorAvovuOptionsComponent options;
    options.setSize (600, 400);
    TestWindow window (options);

    for (auto* button : options.getButtons())
        ASSERT_TRUE (click (*button)) << button->getButtonText();

    // The gateway keeps a plain pointer and is declared before the listener, so it outlives it.
    // The pointer is cleared before the listener goes.
    gateway->listener = nullptr;

    // Types follow the button order, from 38 for "Erase user page" to 44 for the last button.
    EXPECT_EQ (listener.getTypes(), (std::vector<int> { 38, 39, 40, 41, 42, 43, 44 }));
    EXPECT_EQ (ownerless, std::vector<bool> (7, true));

    juce::StringArray infos;
    for (const auto& message : listener.getMessages())
        infos.add (message.info);

    // Same order as the types. The sixth button, 'Toe Down', sends type 43 with the Max message,
    // and the seventh, 'Heel Down', sends type 44 with the Min message.
    EXPECT_EQ (infos, (juce::StringArray { "EraseUserPageMessage", "RetransmitDspCoefsMessage", "CalibrateHallSensorMessage", "CalibrateHallIdleMessage", "CalibrateAllHallIdleMessage", "CalibrateExpressionPedalMaxMessage", "CalibrateExpressionPedalMinMessage" }));
}
