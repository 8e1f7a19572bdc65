// The developer tabs fed through the application core: its trace, usage-log and hardware-status
// dispatch reaches the editor page's developer components through the views' feeds, in windows of the
// private display.
#include "app/ApplicationMessages.h"
#include "devmode/DeveloperEditorTabs.h"
#include "devmode/UsageLog.h"
#include "device/ApplicationProtocolMessages.h"
#include "editor/EditorJson.h"
#include "editor/EditorViewModel.h"
#include "entities/Utf8Text.h"
#include "ui/LookAndFeel.h"

#include "support/app/ApplicationFixture.h"
#include "support/gui/GuiTest.h"
#include "support/juce/CapturingLogger.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
using testsupport::gui::TestWindow;
namespace keys = editorjson;

// The shell's side of the feeds, over the page the test shows; every call is still recorded.
class EditorFeedViews : public testsupport::RecordingApplicationViews
{
public:
    // Not owned. It stays null until startedWithPage has built the page, and TearDown sets it back
    // to null before the page goes. A test may also clear it early to act out a shell that has no
    // content.
    Editor* page = nullptr;

    void onHardwareStatusPackageReceived (const juce::String& text) override
    {
        // The base records first, so the call is listed even when the feed below finds no
        // component to show the text in. The same order holds in the other two overrides, and the
        // test of feeds without content relies on it.
        RecordingApplicationViews::onHardwareStatusPackageReceived (text);
        devmode::showHardwareStatus (content(), text);
    }

    void onUsageLogReceived (const juce::MemoryBlock& block) override
    {
        RecordingApplicationViews::onUsageLogReceived (block);
        devmode::showUsageLog (content(), block);
    }

    void appendTrace (const juce::String& text) override
    {
        RecordingApplicationViews::appendTrace (text);
        devmode::appendTrace (content(), text);
    }

private:
    // Asked anew at each call, so clearing the page takes effect with the next message. The null
    // result is handed on as it is, which makes the devmode functions deal with it themselves.
    EditorContent* content() const { return page != nullptr ? page->getContent() : nullptr; }
};

// Gives the page its tab list as JSON: one entry per kind, in the given order, with the kind used
// as both type and name. For { "Trace", "Options" } that is two entries, and it lets a test
// compare the current tab's name with the kind it asked for.
juce::String tabsJsonOf (const juce::StringArray& types)
{
    juce::Array<juce::var> tabs;
    for (const auto& type : types)
    {
        auto entry = std::make_unique<juce::DynamicObject>();
        entry->setProperty (keys::tabType, type);
        entry->setProperty (keys::tabName, type);
        // A var holds a DynamicObject by reference count, so the unique_ptr has to let go of it
        // here; keeping both owners would delete it twice.
        tabs.add (juce::var (entry.release()));
    }

    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty (keys::tabs, tabs);
    return juce::JSON::toString (juce::var (root.release()), true);
}
} // namespace

class DeveloperTabFeeds : public testsupport::ApplicationFixture
{
protected:
    // All of this has to stand before startedWithPage starts the core and builds the page, which
    // take the content factory, the registered kinds and the default look and feel from here.
    void SetUp() override
    {
        ApplicationFixture::SetUp();
        environment.storage.embeddedResources = &BinaryData::getNamedResource;
        options.makeMainContent = [this]
        {
            MainContent content;
            content.component = std::make_unique<juce::Component>();
            auto made = std::make_unique<EditorFeedViews>();
            // Both raw pointers are taken before the move below, which leaves made empty.
            // feedViews gives access to the page pointer, views to the recorded calls.
            feedViews = made.get();
            views = made.get();
            content.views = std::move (made);
            return content;
        };
        lookAndFeel.makeDefault();
        registerDeveloperTabs (factory);
    }

    void TearDown() override
    {
        // The views belong to the core and outlive the page, so they are cut off from it first; a
        // late message then finds no content instead of a deleted page. The pointer is null if the
        // core never asked for its main content.
        if (feedViews != nullptr)
            feedViews->page = nullptr;

        page.reset();
        // Let go after the page that reads the model and before the core ends. Holding the shared
        // pointer in a unique_ptr is what allows this order to be set by hand.
        editorModel.reset();
        ApplicationFixture::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // The started core with an editable product connected and the page built, narrow, from a tab list
    // naming the given kinds, shown in a window.
    BriskoApplication& startedWithPage (const juce::StringArray& kinds)
    {
        auto& app = core();
        app.initialise();
        connect (258);
        // A SharedResourcePointer gives the one instance shared by its holders in the process, so
        // the tab list written here is the one the page finds. It has to be written before
        // createContent, and this holder keeps the model alive until TearDown.
        editorModel = std::make_unique<juce::SharedResourcePointer<EditorViewModel>>();
        (*editorModel)->tabsJson = tabsJsonOf (kinds);

        EditorPageServices services;
        services.developerTabs = &factory;
        page = std::make_unique<Editor> (services);
        // The width of 900 is below the point where the side panel comes in; the first test grows
        // the page to 1300 to cross it.
        page->setSize (900, 700);
        page->createContent();
        // An EXPECT, since gtest's ASSERT macros need a function returning void and this one
        // returns the core.
        EXPECT_NE (page->getContent(), nullptr);
        feedViews->page = page.get();
        window = std::make_unique<TestWindow> (*page);
        return app;
    }

    // Valid only after startedWithPage. It goes through the fixture's own page, so it still works
    // once a test has cleared the views' pointer.
    EditorContent& content() { return *page->getContent(); }

    // Looks the component up at each call, so after a rebuild it gives the new one. A pointer kept
    // from before a rebuild must not be used. Tests check the result for null before they rely on
    // it.
    template <typename ComponentClass>
    ComponentClass* developer (const char* kind)
    {
        return devmode::developerComponent<ComponentClass> (page->getContent(), kind);
    }

    juce::String traceText() { return developer<DazevorAvovuTraceComponent> ("Trace")->getTextEditor().getText(); }
    juce::String optionsText() { return developer<DazevorAvovuOptionsComponent> ("Options")->getConsole().getText(); }

    qv_LookAndFeel lookAndFeel;
    DeveloperTabFactory factory;
    EditorFeedViews* feedViews = nullptr; // owned by the core
    std::unique_ptr<juce::SharedResourcePointer<EditorViewModel>> editorModel;
    std::unique_ptr<Editor> page;
    std::unique_ptr<TestWindow> window;
};

//==============================================================================
TEST_F (DeveloperTabFeeds, TraceTextsFollowOneAnotherInTheTraceAndOptionsConsolesUntilARebuild)
{
    auto& app = startedWithPage ({ "Trace", "Options" });
    ASSERT_NE (developer<DazevorAvovuTraceComponent> ("Trace"), nullptr);
    ASSERT_NE (developer<DazevorAvovuOptionsComponent> ("Options"), nullptr);

    app.handleMessage (TraceMessage ("a"));
    app.handleMessage (TraceMessage ("b"));
    EXPECT_EQ (traceText(), "ab");
    EXPECT_EQ (optionsText(), "ab");

    // Control characters and any characters go in as they come. Outside bytes become a text the way
    // every outside text does: broken UTF-8 gives an empty one, which adds nothing.
    const char broken[] = { 'x', (char) 0xC3, (char) 0x28, (char) 0xFF, 'y' };
    // The part outside ASCII goes through fromUTF8, since juce::String's plain constructor takes
    // char text as ASCII only.
    const auto odd = juce::String ("\x01\t\x1b[0m\n") + juce::String::fromUTF8 ("\xc3\xa9\xf0\x9f\x98\x80");
    app.handleMessage (TraceMessage (odd));
    // The array has no terminator, so its size of five is passed along. The byte 0xC3 opens a
    // two-byte sequence that 0x28 cannot continue, which makes the whole text invalid, the
    // readable x and y included.
    app.handleMessage (TraceMessage (utf8text::toStringOrEmpty (broken, sizeof (broken))));
    EXPECT_EQ (traceText(), "ab" + odd);
    EXPECT_EQ (optionsText(), "ab" + odd);

    const auto longLine = juce::String::repeatedString ("0123456789", 5000);
    // 5000 times ten digits makes 50000 characters in one message, which must arrive whole and
    // without a line break.
    app.handleMessage (TraceMessage (longLine));
    EXPECT_EQ (traceText(), "ab" + odd + longLine);
    EXPECT_EQ (optionsText(), "ab" + odd + longLine);

    // Crossing the width of the side panel rebuilds the tabs: new consoles, empty.
    page->setSize (1300, 700);
    // The first build counts as one, so a single crossing makes two.
    EXPECT_EQ (content().rebuildCount, 2);
    EXPECT_EQ (traceText(), "");
    EXPECT_EQ (optionsText(), "");

    app.handleMessage (TraceMessage ("c"));
    EXPECT_EQ (traceText(), "c");
    EXPECT_EQ (optionsText(), "c");
}

TEST_F (DeveloperTabFeeds, AUsageLogBlockShowsItsTextAndAShortOneChangesNothing)
{
    auto& app = startedWithPage ({ "Usage Log" });
    auto* usage = developer<DazevorAvovuUsageLogComponent> ("Usage Log");
    ASSERT_NE (usage, nullptr);

    juce::uint8 block[128] {};
    // Byte 3 set to 7 shows as the value 7, and byte 67 set to 59 as 59 seconds, so each is the
    // lowest byte of its number.
    block[3] = 7;
    block[67] = 59;
    app.handleMessage (UsageLogReceivedMessage (block, sizeof (block)));
    // Comparing with render shows that the label takes its text unchanged; the two literal checks
    // below pin the format itself, which a comparison with render alone would not.
    const auto expected = devmode::usagelog::render (block, sizeof (block));
    ASSERT_TRUE (expected.has_value());
    EXPECT_EQ (usage->getLabel().getText(), *expected);
    EXPECT_TRUE (usage->getLabel().getText().startsWith ("E. Power Up: 7\n"));
    EXPECT_TRUE (usage->getLabel().getText().contains ("\n\nS. Bypassed: 0 y, 0 d, 00:00:59\n"));

    // Short blocks, whether the core drops them or they reach the view, leave the text.
    app.handleMessage (UsageLogReceivedMessage (block, 127));
    for (const size_t size : { (size_t) 0, (size_t) 1, (size_t) 127 })
        usage->updateContent (block, size);
    // The size is sufficient here, so only the null pointer can be the reason to leave the text
    // alone.
    usage->updateContent (nullptr, 128);
    EXPECT_EQ (usage->getLabel().getText(), *expected);
}

TEST_F (DeveloperTabFeeds, HardwareStatusReachesItsLabelOnlyWhileItsTabShows)
{
    auto& app = startedWithPage ({ "Hardware Status", "Log" });
    auto* status = developer<DazevorAvovuHardwareStatusComponent> ("Hardware Status");
    ASSERT_NE (status, nullptr);
    // The first tab is the current one after the build, so the label's tab is showing when the
    // first status arrives.
    ASSERT_EQ (content().tabs.getCurrentTabName(), "Hardware Status");

    framework::datamodel::SettingsGroup group;
    group.settings.resize (2);
    group.settings[0].key = "temperature";
    group.settings[0].value = "41";
    group.settings[1].key = "voltage";
    group.settings[1].value = "9.1";
    app.handleMessage (onHardwareStatusReceived (group));
    // Each setting becomes "key: value" followed by an empty line, in the group's order and with
    // one after the last as well.
    EXPECT_EQ (status->getLabel().getText(), "temperature: 41\n\nvoltage: 9.1\n\n");

    content().tabs.setCurrentTabIndex (1);
    ASSERT_FALSE (status->isShowing());
    group.settings[0].value = "99";
    app.handleMessage (onHardwareStatusReceived (group));
    // A ready-made text is held back by the hidden tab just as a settings group is.
    app.handleMessage (HardwareStatusMessage ("other"));
    EXPECT_EQ (status->getLabel().getText(), "temperature: 41\n\nvoltage: 9.1\n\n");

    // Shown again: an empty group clears the label.
    content().tabs.setCurrentTabIndex (0);
    app.handleMessage (onHardwareStatusReceived (framework::datamodel::SettingsGroup {}));
    EXPECT_EQ (status->getLabel().getText(), "");
}

TEST_F (DeveloperTabFeeds, FeedsWithoutTheComponentOrWithoutContentDoNothing)
{
    auto& app = startedWithPage ({ "Log" });
    juce::uint8 block[128] {};

    // A content without those kinds, then no content at all.
    for (const auto withContent : { true, false })
    {
        SCOPED_TRACE (withContent);
        if (! withContent)
            feedViews->page = nullptr;

        // Cleared in each pass, so the list below holds just that pass's three calls.
        views->calls.clear();
        app.handleMessage (TraceMessage ("t"));
        app.handleMessage (UsageLogReceivedMessage (block, sizeof (block)));
        app.handleMessage (HardwareStatusMessage ("h"));
        EXPECT_EQ (views->calls, (juce::StringArray { "appendTrace t", "onUsageLogReceived 128", "onHardwareStatusPackageReceived h" }));
    }

    // The feeds made no component of their own kind, and the label below shows that they did not
    // write into the one of another kind.
    EXPECT_EQ (content().developerComponents.size(), 1u);
    EXPECT_EQ (developer<DazevorAvovuLogComponent> ("Log")->getLabel().getText(), "");
}

TEST_F (DeveloperTabFeeds, ClicksWithNoDeviceReachTheCoreAndSendNothing)
{
    startedWithPage ({ "Options" });
    auto* options = developer<DazevorAvovuOptionsComponent> ("Options");
    ASSERT_NE (options, nullptr);
    // A real mouse click needs its button on screen, so the options tab is made the current one.
    content().tabs.setCurrentTabIndex (0);
    views->calls.clear();

    testsupport::CapturingLogger log;
    for (auto* button : options->getButtons())
        ASSERT_TRUE (testsupport::gui::click (*button)) << button->getButtonText();

    EXPECT_TRUE (ports.getSent().empty());
    EXPECT_EQ (views->count ("invokeCommand"), 0);
    // That nothing was sent would also be true of clicks that went nowhere; the log without this
    // text tells the two cases apart.
    EXPECT_FALSE (log.getLines().joinIntoString ("\n").contains ("no listener"));
}
