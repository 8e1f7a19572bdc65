// The settings overlay on the test model: its layout, the info texts from the device and the content
// service, the browse choices clicked through real input, the command buttons and the links.
#include "FakeXdgOpen.h"

#include "support/gui/GuiTest.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/DataModelFixture.h"
#include "support/juce/RecordingContentService.h"

#include "app/MainWindow.h"
#include "model/ApplicationVersion.h"
#include "ui/LookAndFeel.h"
#include "ui/SettingsPage.h"
#include "app/ApplicationCommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace gui = testsupport::gui;
using Rect = juce::Rectangle<int>;
using Invocation = gui::RecordingCommandTarget::Invocation;

namespace
{
// One product of each kind: 258 uses the command protocol and 35 doesn't, which the device tests
// assert before they rely on it.
constexpr int commandProtocolProduct = 258;
constexpr int sysexProduct = 35;

// Both notices must match the page's text to the letter. Their length matters too: behind the
// build number they pass 130 characters, which makes the label two lines tall.
const juce::String updateRequiredNotice ("In offline mode: You can keep using this software, but you cannot access new artist SonoPlates until you have updated to the new software version.");
const juce::String unreachableNotice ("In offline mode: There is currently not access to the SonoPlate server via the Internet, so you cannot access new artist SonoPlates.");

// Holds the overlay and, for tests with real input, the window around it. Whatever the page reads
// when it is built, such as stored choices, the latest version address or the content hook, has to
// be set before makeOverlay or showOverlay. Values read by updateInfoTexts can change later, but a
// test must then call it itself. The click helper needs showOverlay, as a real click can only land
// on a component on the screen.
class SettingsPageTest : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        // Has to be in place before the first model() call, since the model gets its content
        // service through this hook. Tests therefore use service only after the model is built.
        environment.contentHook = testsupport::recordingContentHook (service);
    }

    void TearDown() override
    {
        // The window shows the overlay, so it goes first. The overlay's page uses the model, so it
        // goes before the base fixture is taken down.
        window.reset();
        overlay.reset();
        applicationCommandManager.reset();
        DataModelFixture::TearDown();
    }

    // Builds the model first (with the test's environment), then the overlay at the size.
    SettingsPageScrollable& makeOverlay (int width = 383, int height = 800, bool publicBuild = DataModel::isThisBuiltOnMasterBranchAndAPublicVersion())
    {
        model();
        overlay = std::make_unique<SettingsPageScrollable> (publicBuild);
        overlay->setSize (width, height);
        return *overlay;
    }

    // The overlay on the screen, for real input.
    SettingsPage& showOverlay (bool publicBuild = DataModel::isThisBuiltOnMasterBranchAndAPublicVersion())
    {
        makeOverlay (383, 800, publicBuild);
        window = std::make_unique<gui::TestWindow> (*overlay, Rect {}, &lookAndFeel);
        return overlay->page;
    }

    // Writes the text as it is, so a test can also store something that isn't valid JSON. A page
    // that already exists keeps its buttons as they are.
    void storeChoices (const juce::String& text) { settings().setValue (SettingsStorage::settingsKeySettingsPageSettings, text); }

    // Gives an empty text when the stored settings can't be parsed or lack the key, so a test that
    // expects unreadable settings to survive compares the raw value instead.
    juce::String storedChoice (const char* key)
    {
        return juce::JSON::parse (settings().getValue (SettingsStorage::settingsKeySettingsPageSettings)).getProperty (key, {}).toString();
    }

    // A real click on the page's component (inside it at local, its centre when none is given), with
    // the page scrolled so that the component is in view.
    bool clickOnPage (juce::Component& component, std::optional<juce::Point<int>> local = {})
    {
        // Leaves 100 pixels of page above the component where there are that many. A component
        // nearer the top scrolls to 0. The new position has to settle before the click, which is
        // aimed at where the component is on the screen.
        overlay->viewport.setViewPosition (0, juce::jmax (0, component.getY() - 100));
        if (! gui::settle())
            return false;
        return local.has_value() ? gui::click ({ component, *local }) : gui::click (component);
    }

    // A block reaches to the top of the next one, and the last to the end of the content: with
    // tops 5 and 259 the first is 254 tall. The content height never shrinks, so after a text has
    // become shorter the last value would include the room left over.
    juce::Array<int> blockHeights() const
    {
        const auto& page = overlay->page;
        juce::Array<int> heights;
        for (int i = 0; i < page.blockTops.size(); ++i)
            heights.add ((i + 1 < page.blockTops.size() ? page.blockTops[i + 1] : overlay->contentHeight) - page.blockTops[i]);
        return heights;
    }

    // Declared before the window that is given its address, so it is destroyed later.
    qv_LookAndFeel lookAndFeel;
    // Not owned here. Null until the model has been built with the hook, and it stays null in the
    // test that clears the hook.
    testsupport::RecordingContentService* service = nullptr;
    std::unique_ptr<SettingsPageScrollable> overlay;
    std::unique_ptr<gui::TestWindow> window;
};

// This build is the one the page's worked example describes.
void expectThisBuild()
{
    // The expected positions and texts hold for a build that isn't public and has a real build
    // number. On another build this names the cause, instead of leaving a row of wrong pixel
    // numbers to puzzle over.
    ASSERT_FALSE (DataModel::isThisBuiltOnMasterBranchAndAPublicVersion());
    ASSERT_NE (DataModel::getApplicationBuildNumber(), "0000");
}
} // namespace

//==============================================================================
TEST_F (SettingsPageTest, TheBlocksFollowOneAnotherAndThePageTakesTheirHeight)
{
    expectThisBuild();
    auto& overlay = makeOverlay();
    const auto& page = overlay.page;

    EXPECT_EQ (page.blockTops, (juce::Array<int> { 5, 259, 473, 653, 787 }));
    EXPECT_EQ (blockHeights(), (juce::Array<int> { 254, 214, 180, 134, 174 }));
    EXPECT_EQ (overlay.contentHeight, 961);
    EXPECT_EQ (page.getHeight(), 961);
    EXPECT_EQ (page.separatorLines.size(), 1);
    EXPECT_EQ (page.separatorLines[0], juce::Array<int> { 123 });

    // The variant of a build that is not public; the other one is never shown.
    EXPECT_TRUE (page.betaDownloadButton.isVisible());
    // 473 + 27 + 13 = 513. The right margin is 2.5 % of 358, cut from 8.95 to 8.
    EXPECT_EQ (page.betaDownloadButton.getBounds(), Rect (8, 513, 358 - 8 - 8, 50));
    EXPECT_EQ (page.cleanDatabaseButton.getY(), 576);
    EXPECT_FALSE (page.checkForUpdatesButton.isVisible());
    EXPECT_EQ (page.checkForUpdatesButton.getParentComponent(), nullptr);
    EXPECT_EQ (page.betaToolsTitle.getText(), "BETA TOOLS");
    EXPECT_TRUE (page.applicationBuildLabel.isVisible());
    EXPECT_EQ (page.editorHelpLink.getBounds(), Rect (8, 827, 350, 27));
}

TEST_F (SettingsPageTest, APublicBuildShowsTheUpdateBlockInsteadOfTheBetaTools)
{
    expectThisBuild();
    auto& overlay = makeOverlay (383, 800, true);
    const auto& page = overlay.page;

    // One button in place of two makes the third block 27 + 63 + 27 = 117 tall instead of 180, so
    // what follows moves up by 63 and the content ends at 961 - 63 = 898.
    EXPECT_EQ (page.blockTops, (juce::Array<int> { 5, 259, 473, 590, 724 }));
    EXPECT_EQ (blockHeights(), (juce::Array<int> { 254, 214, 117, 134, 174 }));
    EXPECT_EQ (page.downloadTitle.getText(), "DOWNLOAD SONOPLATES");
    EXPECT_EQ (page.checkForUpdatesButton.getBounds(), Rect (8, 513, 342, 50));
    for (const auto* hidden : std::initializer_list<const juce::Component*> { &page.betaToolsTitle, &page.betaDownloadButton, &page.cleanDatabaseButton })
    {
        EXPECT_FALSE (hidden->isVisible());
        // Not merely hidden: a component without a parent can't be found on the page or take a
        // click.
        EXPECT_EQ (hidden->getParentComponent(), nullptr);
    }
    // The page is as tall as its blocks need, and never below the starting height.
    EXPECT_EQ (overlay.contentHeight, 898);
}

TEST_F (SettingsPageTest, TheOverlayGivesThePageTheWidthBesideTheScrollBar)
{
    auto& overlay = makeOverlay (383, 800);
    gui::expectBounds (overlay.title, { 0, 0, 383, 54 });
    gui::expectBounds (overlay.okButton, { 333, 0, 47, 54 });
    gui::expectBounds (overlay.viewport, { 3, 54, 377, 746 });
    // The bar takes 18 of the viewport's 377, and one more pixel goes, which leaves 358.
    EXPECT_EQ (overlay.page.getWidth(), 358); // the content is taller than 746
    EXPECT_EQ (overlay.page.getHeight(), 961);
    EXPECT_TRUE (overlay.viewport.isVerticalScrollBarShown());
    EXPECT_FALSE (overlay.viewport.isHorizontalScrollBarShown());
    EXPECT_EQ (overlay.viewport.getScrollBarThickness(), 18);
    EXPECT_EQ (overlay.title.getText(), "Settings");
    EXPECT_EQ (overlay.okButton.getButtonText(), "OK");

    // Room for the whole page: no bar, the full width.
    overlay.setSize (383, 54 + 961);
    EXPECT_EQ (overlay.page.getWidth(), 377);
    overlay.setSize (383, 54 + 960);
    EXPECT_EQ (overlay.page.getWidth(), 358);
    EXPECT_EQ (overlay.contentHeight, 961);
}

TEST_F (SettingsPageTest, ALongApplicationBuildLineGrowsItsBlockAndThePageNeverShrinks)
{
    expectThisBuild();
    auto& overlay = makeOverlay();
    auto& page = overlay.page;
    ASSERT_NE (service, nullptr);

    service->updateState = 2; // the build line gets the long notice
    page.updateInfoTexts();
    // From 130 to 194 characters is two lines. The label grows from 27 to 54, so the links block
    // moves from 787 to 814 and the content from 961 to 988.
    ASSERT_GE (page.applicationBuildLine.length(), 130);
    ASSERT_LT (page.applicationBuildLine.length(), 195);
    EXPECT_EQ (page.applicationBuildLabel.getHeight(), 54);
    EXPECT_EQ (page.blockTops, (juce::Array<int> { 5, 259, 473, 653, 814 }));
    EXPECT_EQ (overlay.contentHeight, 988);
    EXPECT_EQ (page.getHeight(), 988);
    EXPECT_EQ (page.linksTitle.getY(), page.applicationBuildLabel.getBottom() + 27);

    service->updateState = 0;
    page.updateInfoTexts();
    // The blocks move back up at once, while the content and the page keep the tallest height they
    // have had.
    EXPECT_EQ (page.blockTops[4], 787);
    EXPECT_EQ (overlay.contentHeight, 988);
    EXPECT_EQ (page.getHeight(), 988);
    EXPECT_GE (overlay.contentHeight, 670);
}

TEST_F (SettingsPageTest, LongDeviceTextsGrowTheirBlockAndPushTheNextOnesDown)
{
    connect (sysexProduct);
    model().connectedProduct.serialNumber = juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x80\x94x"), 150); // 300 code points
    model().connectedProduct.softwareVersion = "not a number \x01\t";
    auto& overlay = makeOverlay();
    const auto& page = overlay.page;

    // "Serial number: " adds 15 characters to the 300, and 315 / 65 is 4 lines, so the label is
    // 108 tall. That is 81 more than one line, which moves the third block from 473 to 554 and the
    // end of the content from 961 to 1042.
    EXPECT_EQ (page.serialLabel.getHeight(), 27 * (315 / 65));
    EXPECT_EQ (page.deviceBuildLabel.getY(), page.serialLabel.getBottom() + 13);
    // Control characters in a device's text reach the label unchanged.
    EXPECT_EQ (page.deviceBuildLabel.getText(), "Build: not a number \x01\t");
    EXPECT_EQ (page.blockTops[2], 259 + 214 + 27 * (315 / 65) - 27);
    EXPECT_EQ (overlay.contentHeight, 961 + 27 * (315 / 65) - 27);
}

TEST_F (SettingsPageTest, ThePagePaintsTitlesOnTheGroundAndRowsOnThePanel)
{
    auto& page = makeOverlay().page;
    const auto width = page.getWidth();
    gui::snapshot (page, "page");

    // The points lie 5 pixels from the right edge, clear of the texts at the left. The rows 122
    // and 123 together pin the separator to its exact line.
    gui::expectColourAt (page, { width - 5, page.blockTops[1] - 2 }, juce::Colour (0xff0e222c)); // a title band
    gui::expectColourAt (page, { width - 5, 240 }, juce::Colour (0xff16323f)); // the first block's rows
    gui::expectColourAt (page, { width - 5, 123 }, juce::Colour (0xff445b65)); // its separator
    gui::expectColourAt (page, { width - 5, 122 }, juce::Colour (0xff16323f));
    gui::expectColourAt (page, { width / 2, page.getHeight() - 2 }, juce::Colour (0xff0e222c)); // below the panel
    gui::expectColourAt (*overlay, { 2, 60 }, juce::Colour (0xff0e222c)); // beside the viewport
}

//==============================================================================
TEST_F (SettingsPageTest, TheApplicationLinesCarryTheServerCheck)
{
    const auto version = DataModel::getApplicationVersion();
    const auto build = DataModel::getApplicationBuildNumber();
    // The suffixes follow the service's update state. A state of 0 reads as the latest version,
    // while an unreachable server leaves the version line without a verdict and explains itself in
    // the build line. The heights follow from the text length: below 130 characters one line, from
    // there two.
    const struct
    {
        const char* what;
        int updateState;
        juce::String software, build;
        int buildHeight;
    } cases[] = {
        { "not checked yet", 0, " - This is the latest version.", {}, 27 },
        { "a newer version", 1, " - New version available!", {}, 27 },
        { "update required", 2, " - UPDATE REQUIRED!", " - " + updateRequiredNotice, 54 },
        { "server unreachable", 3, {}, " - " + unreachableNotice, 54 },
    };

    auto& page = makeOverlay().page;
    ASSERT_NE (service, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Changing the service alone doesn't alter the page. The labels and their layout follow
        // when updateInfoTexts reads the state again.
        service->updateState = c.updateState;
        page.updateInfoTexts();
        EXPECT_EQ (page.softwareVersionLabel.getText(), "Software version: " + version + c.software);
        EXPECT_EQ (page.applicationBuildLabel.getText(), "Build: " + build + c.build);
        EXPECT_EQ (page.applicationBuildLabel.getHeight(), c.buildHeight);
    }
}

TEST_F (SettingsPageTest, WithoutAContentServiceTheVersionIsTheLatest)
{
    // Cleared before makeOverlay builds the model, which then has no service at all. The page must
    // cope with the null and show the same texts as for state 0.
    environment.contentHook = {};
    const auto& page = makeOverlay().page;
    EXPECT_EQ (model().serviceInterface, nullptr);
    EXPECT_EQ (page.softwareVersionLine, "Software version: " + DataModel::getApplicationVersion() + " - This is the latest version.");
    EXPECT_EQ (page.applicationBuildLine, "Build: " + DataModel::getApplicationBuildNumber());
}

TEST_F (SettingsPageTest, ACommandProtocolDeviceKeepsItsProtocolNumbersAfterItGoes)
{
    ASSERT_TRUE (model().products.getDefinitions().findFirst (commandProtocolProduct)->usesCommandProtocol);
    auto& page = makeOverlay().page;

    // Nothing connected yet: nothing to show.
    EXPECT_EQ (page.serialLabel.getText(), "");
    EXPECT_EQ (page.deviceBuildLabel.getText(), "");
    EXPECT_EQ (page.dataModelVersionLabel.getText(), "");
    EXPECT_EQ (page.commandHandlerVersionLabel.getText(), "");

    connect (commandProtocolProduct);
    auto& device = model().connectedProduct;
    device.serialNumber = "QX-0042";
    // A value that would show up in the build line if the page read the wrong field: a command
    // protocol device shows its semantic version there.
    device.softwareVersion = "ignored on this device";
    device.semanticVersion = "3.1.4-rc";
    // The third number is shown as the data model version and the fourth as the command handler
    // version. A negative one is shown as it is, and 1 and 77 appear in neither line.
    device.commandProtocolVersion = { 1, 77, 12, -5 };
    page.updateInfoTexts();
    EXPECT_EQ (page.serialLabel.getText(), "Serial number: QX-0042");
    EXPECT_EQ (page.deviceBuildLabel.getText(), "Build: 3.1.4-rc");
    EXPECT_EQ (page.dataModelVersionLabel.getText(), "Datamodel version: 12");
    EXPECT_EQ (page.commandHandlerVersionLabel.getText(), "Command handler version: -5");

    // An empty semantic version is no build to show.
    device.semanticVersion = {};
    page.updateInfoTexts();
    EXPECT_EQ (page.deviceBuildLabel.getText(), "");

    // Disconnected, as the device link leaves it.
    model().setConnected (false, 0);
    // Emptied by hand because no real device link runs here. The protocol numbers aren't reset,
    // and their two lines go on showing 12 and -5 while the serial and build lines become empty.
    device.softwareVersion = {};
    device.semanticVersion = {};
    page.updateInfoTexts();
    EXPECT_EQ (page.serialLabel.getText(), "");
    EXPECT_EQ (page.deviceBuildLabel.getText(), "");
    EXPECT_EQ (page.dataModelVersionLabel.getText(), "Datamodel version: 12");
    EXPECT_EQ (page.commandHandlerVersionLabel.getText(), "Command handler version: -5");
}

TEST_F (SettingsPageTest, ASysexDeviceShowsItsFirmwareOrSoftwareVersionAndNoProtocol)
{
    ASSERT_FALSE (model().products.getDefinitions().findFirst (sysexProduct)->usesCommandProtocol);
    connect (sysexProduct);
    auto& device = model().connectedProduct;
    auto& page = makeOverlay().page;

    // A firmware version of -1 counts as none, and the software version is shown in its place.
    // With neither, the line is empty, without even its "Build: " prefix. Each case sets both
    // fields, so nothing is left over from the one before.
    const struct
    {
        juce::int32 firmware;
        juce::String software, build;
    } cases[] = {
        { -1, {}, "" },
        { -1, "2.0.1", "Build: 2.0.1" },
        { 123, "2.0.1", "Build: 123" }, // the firmware word wins
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.build);
        device.firmwareVersion = c.firmware;
        device.softwareVersion = c.software;
        page.updateInfoTexts();
        EXPECT_EQ (page.deviceBuildLabel.getText(), c.build);
        EXPECT_EQ (page.dataModelVersionLabel.getText(), "Datamodel version: Not set");
        EXPECT_EQ (page.commandHandlerVersionLabel.getText(), "Command handler version: Not set");
    }
}

//==============================================================================
TEST_F (SettingsPageTest, StoredChoicesSwitchOnOnlyTheirExactButtons)
{
    // A button goes on only when the stored text is exactly its value: "guitar" in lower case, a
    // list or a number matches none, and each key is judged by itself. Text that isn't JSON, or is
    // JSON but not an object, leaves every button off. The long runs of open brackets check that
    // deep nesting does no more harm than that.
    const struct
    {
        juce::String stored;
        bool all, guitar, bass, byProduct, byArtist;
    } cases[] = {
        { R"({"AllGuitarOrBass":"All","ByArtistOrProduct":"ByProduct"})", true, false, false, true, false },
        { R"({"AllGuitarOrBass":"Bass","ByArtistOrProduct":"ByArtist"})", false, false, true, false, true },
        { R"({"AllGuitarOrBass":"guitar","ByArtistOrProduct":"ByArtist"})", false, false, false, false, true },
        { R"({"AllGuitarOrBass":["Guitar"],"ByArtistOrProduct":1})", false, false, false, false, false },
        { "{not json", false, false, false, false, false },
        { R"(["All","ByProduct"])", false, false, false, false, false },
        { R"("All")", false, false, false, false, false },
        { "", false, false, false, false, false },
        { juce::String::repeatedString ("[", 100000), false, false, false, false, false },
        { juce::String::repeatedString ("[", 1000), false, false, false, false, false },
    };

    model();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.substring (0, 80).toStdString());
        storeChoices (c.stored);
        // A new overlay for each case, because the page takes its button states from the settings
        // when it is built. It needs neither a size nor a window for that.
        SettingsPageScrollable overlay;
        const auto& page = overlay.page;
        EXPECT_EQ (page.allButton.getToggleState(), c.all);
        EXPECT_EQ (page.guitarButton.getToggleState(), c.guitar);
        EXPECT_EQ (page.bassButton.getToggleState(), c.bass);
        EXPECT_EQ (page.byProductButton.getToggleState(), c.byProduct);
        EXPECT_EQ (page.byArtistButton.getToggleState(), c.byArtist);
        // Switching buttons on from the stored choices must not count as a change by the user.
        EXPECT_FALSE (page.settingsChanged);
        // Two separate groups: a choice of instrument must not switch off the choice of browsing
        // order.
        for (auto* button : { &page.allButton, &page.guitarButton, &page.bassButton })
            EXPECT_EQ (button->getRadioGroupId(), 43);
        for (auto* button : { &page.byProductButton, &page.byArtistButton })
            EXPECT_EQ (button->getRadioGroupId(), 42);
    }
}

TEST_F (SettingsPageTest, AClickedChoiceIsStoredAndMarksTheSettingsChanged)
{
    model();
    storeChoices (R"({"AllGuitarOrBass":"All","ByArtistOrProduct":"ByProduct"})");
    auto& page = showOverlay();
    ASSERT_TRUE (page.allButton.getToggleState());

    auto* bass = gui::findByText (page, "Bass");
    ASSERT_EQ (bass, &page.bassButton);
    // The button starts at 13 + 2 * 119 = 251 and is as wide as the page, 358. Its centre would be
    // at 430, outside the page, while 10 in from its left edge is at 261.
    ASSERT_TRUE (clickOnPage (*bass, juce::Point<int> { 10, 16 })); // its column's part: later columns lie on top
    EXPECT_TRUE (page.bassButton.getToggleState());
    EXPECT_FALSE (page.allButton.getToggleState());
    EXPECT_EQ (storedChoice ("AllGuitarOrBass"), "Bass");
    // Storing one choice rewrites its own key and leaves the other as it was.
    EXPECT_EQ (storedChoice ("ByArtistOrProduct"), "ByProduct");
    EXPECT_TRUE (page.settingsChanged);

    ASSERT_TRUE (clickOnPage (*gui::findByText (page, "Browse by Artist")));
    EXPECT_EQ (storedChoice ("ByArtistOrProduct"), "ByArtist");
    EXPECT_FALSE (page.byProductButton.getToggleState());

    // The button already on repeats its choice.
    page.settingsChanged = false;
    storeChoices (R"({"AllGuitarOrBass":"All","ByArtistOrProduct":"ByArtist"})");
    ASSERT_TRUE (clickOnPage (page.bassButton, juce::Point<int> { 10, 16 }));
    EXPECT_TRUE (page.bassButton.getToggleState());
    EXPECT_EQ (storedChoice ("AllGuitarOrBass"), "Bass");
    EXPECT_TRUE (page.settingsChanged);
}

TEST_F (SettingsPageTest, AChoiceOverUnreadableSettingsStoresNothingButStillMarksTheChange)
{
    model();
    storeChoices ("{not json");
    auto& page = showOverlay();

    // The centre would hit the wrong button: Guitar starts at 13 + 119 = 132, so its centre is at
    // 311, where Bass, from 251 on, lies over it.
    ASSERT_TRUE (clickOnPage (page.guitarButton, juce::Point<int> { 10, 16 }));
    EXPECT_TRUE (page.guitarButton.getToggleState());
    EXPECT_TRUE (page.settingsChanged);
    // The unreadable text is left as it was rather than replaced by a new object holding the one
    // choice.
    EXPECT_EQ (settings().getValue (SettingsStorage::settingsKeySettingsPageSettings), "{not json");
}

//==============================================================================
TEST_F (SettingsPageTest, TheButtonsInvokeTheirCommandsSynchronously)
{
    expectThisBuild();
    gui::RecordingCommandTarget recorder ({ ApplicationCommandIds::settingsDone, ApplicationCommandIds::betaContentDownload, ApplicationCommandIds::cleanDatabase, ApplicationCommandIds::contentUpdate });
    auto& page = showOverlay();

    // The OK button belongs to the overlay and not to the scrolled page, so it is clicked without
    // scrolling.
    ASSERT_TRUE (gui::click (overlay->okButton));
    ASSERT_TRUE (clickOnPage (*gui::findByText (page, "Download Beta Sonoplates")));
    ASSERT_TRUE (clickOnPage (*gui::findByText (page, "Clean and update Database")));

    const auto synchronous = gui::RecordingCommandTarget::Delivery::synchronous;
    // The ids are written out instead of taken from ApplicationCommandIds, so a changed number
    // fails here as well. The list also fixes the order of the clicks, and any extra command would
    // make it too long.
    EXPECT_EQ (recorder.getInvocations(), (std::vector<Invocation> { { 0x500010, synchronous }, { 0x500020, synchronous }, { 0x500030, synchronous } }));
    EXPECT_EQ (gui::findByText (page, "Check for SonoPlate updates"), nullptr); // the public build's button
}

TEST_F (SettingsPageTest, APublicBuildsUpdateButtonInvokesTheContentUpdate)
{
    gui::RecordingCommandTarget recorder ({ ApplicationCommandIds::betaContentDownload, ApplicationCommandIds::cleanDatabase, ApplicationCommandIds::contentUpdate });
    auto& page = showOverlay (true);

    ASSERT_TRUE (clickOnPage (*gui::findByText (page, "Check for SonoPlate updates")));
    // The recorder also listens for the two beta commands, so one of them sent by mistake would
    // appear in this list.
    EXPECT_EQ (recorder.getInvocations(), (std::vector<Invocation> { { 0x201170, gui::RecordingCommandTarget::Delivery::synchronous } }));
    EXPECT_EQ (gui::findByText (page, "Download Beta Sonoplates"), nullptr);
}

TEST_F (SettingsPageTest, EachLinkOpensItsAddressThroughTheBrowserOpener)
{
    const uitest::FakeXdgOpen opener;
    model();
    // Stored before the overlay is built, so that the link has this address when it is clicked.
    settings().setValue (SettingsStorage::settingsKeyLatestVersionURL, "https://example.org/latest?v=4.7");
    auto& page = showOverlay();

    const juce::String expected[] = { applicationVersion::editorHelpUrl(), "https://example.org/latest?v=4.7", model().privacyPolicyUrl };
    // The opener refuses anything but https. If either built-in address had another scheme, the
    // test would fail below while waiting for a call that never comes.
    ASSERT_TRUE (expected[0].startsWith ("https://"));
    ASSERT_TRUE (expected[2].startsWith ("https://"));

    int count = 0;
    for (const auto* text : { "Editor Help", "Latest Version", "Privacy Policy" })
    {
        SCOPED_TRACE (text);
        auto* link = gui::findByText (page, text);
        ASSERT_NE (link, nullptr);
        EXPECT_EQ (link->findColour (juce::HyperlinkButton::textColourId), juce::Colour (0xff67c7ea));
        ASSERT_TRUE (clickOnPage (*link));
        // Waiting after each click ties a missing call to the link in the trace.
        const auto calls = opener.waitForCalls (++count);
        ASSERT_EQ ((int) calls.size(), count);
    }

    std::vector<juce::StringArray> wanted;
    for (const auto& address : expected)
        wanted.push_back (juce::StringArray { address });
    auto calls = opener.waitForCalls (3);
    // Both lists are sorted by the same key, so the comparison doesn't depend on the order in
    // which the calls were recorded. It still demands that each call has its address as the single
    // argument.
    std::sort (calls.begin(), calls.end(), [] (auto& a, auto& b)
               { return a.joinIntoString ({}) < b.joinIntoString ({}); });
    std::sort (wanted.begin(), wanted.end(), [] (auto& a, auto& b)
               { return a.joinIntoString ({}) < b.joinIntoString ({}); });
    EXPECT_EQ (calls, wanted);
}

TEST_F (SettingsPageTest, AnUnsafeLatestVersionAddressOpensNothing)
{
    const uitest::FakeXdgOpen opener;
    model();
    // Refused for its scheme, for a quote and a space, for a line break, or for being empty.
    const juce::String hostile[] = {
        "file:///etc/passwd",
        "https://example.org/\"; touch /tmp/x",
        "https://example.org/a\nb",
        "javascript:alert(1)",
        "",
    };

    int opened = 0;
    for (const auto& address : hostile)
    {
        SCOPED_TRACE (address.toStdString());
        settings().setValue (SettingsStorage::settingsKeyLatestVersionURL, address);
        auto& page = showOverlay();

        {
            // Lives for this one click, so the line it finds can't come from an earlier address.
            const testsupport::CapturingLogger log;
            ASSERT_TRUE (clickOnPage (page.latestVersionLink));
            EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("Not opening an address in the browser"));
        }

        // The next link still opens, and it is the only call.
        ASSERT_TRUE (clickOnPage (page.privacyPolicyLink));
        // The calls add up over the loop: after the third address there must be three, each for
        // the privacy policy. An address that slipped through would show up as a call too many or
        // as a different argument.
        const auto calls = opener.waitForCalls (++opened);
        EXPECT_EQ ((int) calls.size(), opened);
        for (const auto& call : calls)
            EXPECT_EQ (call, juce::StringArray { model().privacyPolicyUrl });

        // The next showOverlay replaces the overlay before it makes a new window, so the old
        // window has to let go of the old overlay first.
        window.reset();
    }
}
