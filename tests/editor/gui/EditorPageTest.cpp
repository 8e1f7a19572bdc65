// The editor page on the shipped model: its layout in narrow and wide windows, the tab building and
// selection, the developer tabs, the save button and its feedback, and the modifier bridge into the model.
#include "EditorGuiFixture.h"

#include "app/EditorMessages.h"
#include "editor/Editor.h"
#include "app/ApplicationCommandIds.h"
#include "templates/SharedConstants.h"

namespace editorgui
{
namespace
{
using namespace testsupport::gui;

// Drives the editor page as a component, from a connected product to what the page shows and
// writes back. A test usually opens the reverb preset, which builds the editor view model's JSON,
// and then calls makePage, which reads that JSON at a fixed window size. To test other tabs it
// replaces tabsJson before making the page. Edits travel from the mapping window's records through
// the page into the model, and model changes come back through the page's update calls. The page
// must be gone before the fixture takes down the view model and the model it uses.
constexpr int reverbProduct = 41;

// A developer-tab factory that makes plain components for the kinds it is given and counts what it made.
struct RecordingDeveloperTabs
{
    // Each registered lambda captures this, so the object must stay where it was built for as long
    // as its factory is in use. The kind is captured as a bare pointer, which suits the string
    // constants and literals given here.
    explicit RecordingDeveloperTabs (std::initializer_list<const char*> kinds)
    {
        for (const auto* kind : kinds)
            factory.registerTab (kind, [this, kind]
                                 {
                                     // Recorded when the component is made, not when a tab is
                                     // added, so a test can tell a component that was built but
                                     // got no tab.
                                     made.add (kind);
                                     return std::make_unique<juce::Component> (kind); });
    }

    DeveloperTabFactory factory;
    juce::StringArray made;
};

juce::String tabsJsonOf (const juce::Array<juce::var>& tabs, const juce::String& title = "Test preset")
{
    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty (keys::selectedSonoPlateName, title);
    root->setProperty (keys::tabs, tabs);
    // The var takes over the released object by reference count. The text comes out on a single
    // line.
    return juce::JSON::toString (juce::var (root.release()), true);
}

juce::var tabEntry (const juce::String& type, const juce::String& name, int index = 0)
{
    auto entry = std::make_unique<juce::DynamicObject>();
    entry->setProperty (keys::tabType, type);
    entry->setProperty (keys::tabName, name);
    entry->setProperty (keys::tabTypeIndex, index);
    return juce::var (entry.release());
}
} // namespace

class EditorPageTest : public EditorGuiFixture
{
protected:
    void TearDown() override
    {
        // The page goes first because the base class then releases the editor view model, the
        // default look and feel and the model.
        page.reset();
        EditorGuiFixture::TearDown();
    }

    // The reverb's first shipped preset in the selected slot and its editor JSON built.
    void openReverbPreset()
    {
        const auto templateName = model().products.getNameOfCurrentlyActiveSonoplateEffect();
        connect (reverbProduct);
        // A fatal assertion leaves only the function it stands in. If no preset is found, this
        // helper ends before the JSON is built, but the calling test carries on.
        ASSERT_FALSE (selectFixturePreset (reverbProduct, model().products.getNameOfCurrentlyActiveSonoplateEffect()).isEmpty()) << templateName;
        editor().availableWidth = EditorViewModel::parameterViewMaxWidth;
        editor().buildModel();
    }

    // Replaces the page of an earlier call, so references taken from the old page's content must
    // not be used afterwards. The factory pointer is copied here: a test that wants developer tabs
    // sets developerTabs before the call. The size is set before createContent, so the content is
    // built for the final width and a first build counts as one rebuild.
    Editor& makePage (int width, int height)
    {
        EditorPageServices services;
        services.gatewayListener = &gateway;
        services.developerTabs = developerTabs;
        // The lambda reads the member at each call, so a test moves the page's time by assigning
        // to now, without waiting.
        services.clock = [this]
        { return now; };
        page = std::make_unique<Editor> (services);
        page->setSize (width, height);
        page->createContent();
        return *page;
    }

    // Needs a page from makePage. The check is an EXPECT because the ASSERT macros return without
    // a value and cannot stand in a function that returns a reference.
    EditorContent& content()
    {
        EXPECT_NE (page->getContent(), nullptr);
        return *page->getContent();
    }

    juce::StringArray tabNames() { return content().tabs.getTabNames(); }

    testsupport::RecordingMessageListener gateway;
    // Null stands for a page without developer tabs.
    const DeveloperTabFactory* developerTabs = nullptr;
    juce::uint32 now = 1000;
    // Declared last, so it is destroyed before the gateway and the clock value that the page
    // refers to.
    std::unique_ptr<Editor> page;
};

//==============================================================================
TEST_F (EditorPageTest, NarrowLayoutFollowsHeightChanges)
{
    openReverbPreset();
    auto& editorPage = makePage (900, 700);
    TestWindow window (editorPage);
    auto& c = content();

    // At a height of 700 the tabs end at 54 + 571 = 625, the button takes 630 to 690, and 10
    // remain below it. The hidden side panel has its bounds set all the same.
    EXPECT_EQ (c.tabs.getBounds(), juce::Rectangle<int> (0, 54, 635, 571));
    EXPECT_EQ (c.titleLabel.getBounds(), juce::Rectangle<int> (0, 0, 635, 49));
    EXPECT_EQ (c.saveButton->getBounds(), juce::Rectangle<int> (5, 630, 615, 60));
    EXPECT_EQ (c.optionalMappingWindow->getBounds(), juce::Rectangle<int> (640, 90, 635, 605));
    EXPECT_FALSE (c.optionalMappingWindow->isVisible());
    EXPECT_EQ (c.titleLabel.getText(), model().getSelectedSonoplateName());
    EXPECT_EQ (c.saveButton->getButtonText(), "Save SonoPlate");

    // The extra 100 pixels go to the tabs, 571 to 671, and the button moves down by the same
    // amount. The width stays the same, so the tabs are not built again and the count remains 1.
    editorPage.setSize (900, 800);
    EXPECT_EQ (c.saveButton->getBounds(), juce::Rectangle<int> (5, 730, 615, 60));
    EXPECT_EQ (c.tabs.getBounds(), juce::Rectangle<int> (0, 54, 635, 671));
    EXPECT_EQ (c.rebuildCount, 1);
}

TEST_F (EditorPageTest, TheMappingTabMovesIntoTheSidePanelFrom1280Wide)
{
    openReverbPreset();

    // The two widths stand on either side of the threshold: 1280 is already wide, 1279 still
    // narrow.
    for (const auto width : { 1280, 1279 })
    {
        SCOPED_TRACE (width);
        makePage (width, 700);
        const auto wide = width >= 1280;
        auto& c = content();
        auto* mapping = c.getMappingWindow();
        ASSERT_NE (mapping, nullptr);

        EXPECT_EQ (tabNames().contains ("MAPPING"), ! wide) << tabNames().joinIntoString (", ");
        EXPECT_EQ (c.optionalMappingWindow->isVisible(), wide);
        // The mapping window exists in both layouts and only its parent differs: the side panel's
        // holder when wide, somewhere else when narrow.
        EXPECT_EQ (mapping->getParentComponent() == c.optionalMappingWindow->contentHolder.get(), wide);

        if (wide)
        {
            EXPECT_EQ (c.optionalMappingWindow->contentHolder->getBounds(), juce::Rectangle<int> (0, 0, 635, 700 - 165));
            EXPECT_EQ (mapping->getBounds(), c.optionalMappingWindow->contentHolder->getLocalBounds());
            EXPECT_TRUE (mapping->isVisible());
        }
    }
}

TEST_F (EditorPageTest, TabsAreRebuiltOnlyWhenTheWidthCrossesTheThresholdAndKeepTheSelectedTab)
{
    openReverbPreset();
    auto& editorPage = makePage (1400, 700);
    auto& c = content();
    ASSERT_GE (c.tabs.getNumTabs(), 3);
    auto* firstView = c.tabs.getTabContentComponent (0);

    editorPage.setSize (1300, 700);
    EXPECT_EQ (c.rebuildCount, 1);
    // The same component pointer shows that the tabs were kept, not replaced by equal ones.
    EXPECT_EQ (c.tabs.getTabContentComponent (0), firstView);

    // Index 2 is past the tab a new page opens on, so a rebuild that fell back to the opening
    // choice would be noticed. The choice is compared by name, since the mapping tab joins the bar
    // on the way to narrow and positions may shift.
    c.tabs.setCurrentTabIndex (2);
    const auto chosen = c.tabs.getCurrentTabName();

    editorPage.setSize (1200, 700);
    EXPECT_EQ (c.rebuildCount, 2);
    EXPECT_TRUE (tabNames().contains ("MAPPING"));
    EXPECT_FALSE (c.optionalMappingWindow->isVisible());
    EXPECT_EQ (c.tabs.getCurrentTabName(), chosen);
}

TEST_F (EditorPageTest, EveryTabOfAnEightTabEditorFitsTheBarInTheNarrowestWindow)
{
    openReverbPreset();

    // The editor's width in the main window at its minimum size (790 less the library column of 380 and
    // its 3 px gap) and at its default size, where the detail pages' 640 stand beside the library.
    for (const auto width : { 407, 640 })
    {
        SCOPED_TRACE (width);
        auto& editorPage = makePage (width, 600);
        TestWindow window (editorPage);
        auto& bar = content().tabs.getTabbedButtonBar();
        ASSERT_EQ (bar.getNumTabs(), 8) << tabNames().joinIntoString (", ");

        for (int i = 0; i < bar.getNumTabs(); ++i)
        {
            auto* button = bar.getTabButton (i);
            SCOPED_TRACE (button->getButtonText());
            // JUCE's tab bar hides the buttons that do not fit and offers them in a menu, so a
            // hidden button means the tabs are too wide for the bar.
            EXPECT_TRUE (button->isVisible()) << "in the overflow menu";
            EXPECT_TRUE (bar.getLocalBounds().contains (button->getBounds())) << button->getBounds().toString();
            // Neighbouring buttons may overlap by one pixel, but each has to start to the right of
            // the one before.
            if (i > 0)
                EXPECT_GE (button->getX(), bar.getTabButton (i - 1)->getRight() - 1) << "out of order";
        }
        snapshot (editorPage, "tabs-" + juce::String (width));
    }
}

TEST_F (EditorPageTest, AWideWindowWithoutAMappingTabShowsTheEmptySidePanel)
{
    openReverbPreset();
    // The replaced JSON has no mapping entry, so there is nothing to move into the side panel. The
    // panel's visibility depends on the width alone.
    editor().tabsJson = tabsJsonOf ({ tabEntry (keys::tabTypeParameters, "Reverb", 0) });
    makePage (1300, 700);
    auto& c = content();

    EXPECT_EQ (c.getMappingWindow(), nullptr);
    EXPECT_TRUE (c.optionalMappingWindow->isVisible());
    EXPECT_EQ (c.optionalMappingWindow->contentHolder->getNumChildComponents(), 0);
}

TEST_F (EditorPageTest, APresetWhoseFirstTabIsTheRouterOpensOnTheSecond)
{
    openReverbPreset();
    makePage (900, 700);
    // The names are checked before the index, so that index 1 is known to mean the reverb tab and
    // not just any second tab.
    const auto names = tabNames();
    ASSERT_GE (names.size(), 2);
    EXPECT_EQ (names[0], "ROUTER");
    EXPECT_EQ (names[1], "REVERB");
    EXPECT_EQ (content().tabs.getCurrentTabIndex(), 1);

    // A single "Router" tab stays selected; parameter tab titles are upper case.
    editor().tabsJson = tabsJsonOf ({ tabEntry (keys::tabTypeParameters, "Router", 0) });
    makePage (900, 700);
    EXPECT_EQ (tabNames(), juce::StringArray ("ROUTER"));
    EXPECT_EQ (content().tabs.getCurrentTabIndex(), 0);
}

TEST_F (EditorPageTest, MissingTitleOrUnreadableJsonGivesAnEmptyTitleAndNoTabs)
{
    openReverbPreset();

    // Three ways to be unusable: an object whose tab list is a number, text that does not parse,
    // and a root that is an array. None of them has a title either.
    for (const auto* text : { "{\"Tabs\": 3}", "not json", "[1, 2]" })
    {
        SCOPED_TRACE (text);
        editor().tabsJson = text;
        makePage (900, 700);
        EXPECT_EQ (content().titleLabel.getText(), "");
        EXPECT_EQ (content().tabs.getNumTabs(), 0);
    }
}

TEST_F (EditorPageTest, DeveloperTabsComeFromTheFactoryAndTheTraceOnlyAsANarrowTab)
{
    openReverbPreset();
    // Only three kinds get a factory entry. The JSON below also asks for Cloud API, Options and an
    // unknown type, and those must be left out without a gap or an empty tab.
    RecordingDeveloperTabs recording { DeveloperTabFactory::hardwareStatus, DeveloperTabFactory::log, DeveloperTabFactory::trace };
    developerTabs = &recording.factory;
    editor().tabsJson = tabsJsonOf ({ tabEntry ("Hardware Status", "Hardware Status"),
                                      tabEntry ("Log", "Log"),
                                      tabEntry ("Trace", "Trace"),
                                      tabEntry ("Cloud API", "Cloud API"),
                                      tabEntry ("Options", "Options"),
                                      tabEntry ("Something else", "Something else") });

    makePage (900, 700);
    EXPECT_EQ (tabNames(), juce::StringArray ("Hardware Status", "Log", "Trace"));
    EXPECT_EQ (recording.made, juce::StringArray ("Hardware Status", "Log", "Trace"));

    // The list grows over all pages made with this factory, so it is emptied before the next page
    // is counted.
    recording.made.clear();
    makePage (1300, 700);
    EXPECT_EQ (tabNames(), juce::StringArray ("Hardware Status", "Log"));
    // In the wide layout the trace component is still made and kept in developerComponents, though
    // the bar has no tab for it.
    EXPECT_EQ (recording.made, juce::StringArray ("Hardware Status", "Log", "Trace"));
    EXPECT_EQ (content().developerComponents.count ("Trace"), 1u);
    EXPECT_EQ (content().developerComponents.count ("Options"), 0u);

    // Without a factory no developer tab appears.
    developerTabs = nullptr;
    // Making this page also drops the last one that was given the address of recording.factory.
    // That object is local to the test and ends before TearDown resets the page.
    makePage (900, 700);
    EXPECT_EQ (content().tabs.getNumTabs(), 0);
}

TEST_F (EditorPageTest, ModifierEntriesFeedTheirViewsFromTheModel)
{
    openReverbPreset();
    makePage (900, 700);
    auto* mapping = content().getMappingWindow();
    ASSERT_NE (mapping, nullptr);
    ASSERT_GE (mapping->modifierRecords.size(), 2);

    for (int r = 0; r < mapping->modifierRecords.size(); ++r)
    {
        SCOPED_TRACE (r);
        const auto& record = mapping->modifierRecords.getReference (r);
        const auto curves = modifiers::splitIntoCurves (model().products.getNormalizedModifierValues (record.modifierId));
        EXPECT_EQ (record.curveValues, curves);
        // Only the first record starts with an active curve, and only its curve 0 is active.
        EXPECT_EQ (record.curveActive[0], r == 0);
        EXPECT_FALSE (record.curveActive[1] || record.curveActive[2]);
    }

    for (auto* box : { mapping->parameterBox1.get(), mapping->parameterBox2.get(), mapping->parameterBox3.get() })
    {
        ASSERT_GE (box->getNumItems(), 2);
        // JUCE combo boxes use id 0 for no selected item, so the ids start at 1 and the first one
        // is taken by the entry for no parameter.
        EXPECT_EQ (box->getItemId (0), 1);
        EXPECT_EQ (box->getItemText (0), "No selection");
        EXPECT_EQ (box->getItemId (1), 2);
    }

    // Each box shows what its curve drives in the model.
    const auto id = mapping->getSelectedModifierID();
    // The model counts visible parameters from 1 and gives 0 for none, while the item ids are one
    // higher: the first parameter has item 2, and a curve without a parameter shows item 1.
    EXPECT_EQ (mapping->parameterBox1->getSelectedId(), model().products.getIndexOfModifierControlledParameter (id, 0) + 1);
    EXPECT_TRUE (mapping->curveButton1->getToggleState());
}

// The values are cut into three curves of equal length by whole division: 7 / 3 = 2, so curve 2
// takes the fifth and sixth values and the seventh is dropped. Two values give 2 / 3 = 0 points a
// curve.
TEST_F (EditorPageTest, SevenValuesGiveCurvesOfTwoAndTooFewGiveEmptyCurves)
{
    const juce::Array<float> seven { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f };
    const auto curves = modifiers::splitIntoCurves (seven);
    EXPECT_EQ (curves[0], juce::Array<float> ({ 0.1f, 0.2f }));
    EXPECT_EQ (curves[2], juce::Array<float> ({ 0.5f, 0.6f }));
    EXPECT_TRUE (modifiers::splitIntoCurves ({ 0.1f, 0.2f })[0].isEmpty());
}

//==============================================================================
TEST_F (EditorPageTest, TheSaveButtonOpensTheDialogThatFitsTheSelectedPreset)
{
    openReverbPreset();
    auto& editorPage = makePage (900, 700);
    TestWindow window (editorPage);
    RecordingCommandTarget commands ({ ApplicationCommandIds::showUserSonoplateStoreDialog, ApplicationCommandIds::showTemplateSaveDialog });

    // An empty id selects nothing, leaving the pointer null. The preset is filled in before the
    // lock is taken, so the lock covers only the exchange of the shared pointer.
    const auto select = [&] (const juce::String& id, bool isUser)
    {
        BE_Sonoplate::Ptr preset;
        if (id.isNotEmpty())
        {
            preset = new BE_Sonoplate();
            preset->id = id;
            preset->isUser = isUser;
        }
        const juce::ScopedLock hold (model().storage.selectedSonoplateLock);
        model().storage.selectedSonoplate = preset;
    };

    struct Case
    {
        const char* what;
        juce::String id;
        bool isUser;
        std::vector<juce::CommandID> expected;
    };
    // The template and the artist preset both have isUser false and differ only in their ids, so
    // the id has to decide between the template dialog and no dialog at all.
    const std::vector<Case> cases {
        { "user preset", "a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e7f8", true, { ApplicationCommandIds::showUserSonoplateStoreDialog } },
        { "template", "ReverbTemplate", false, { ApplicationCommandIds::showTemplateSaveDialog } },
        { "artist preset", "0123456789abcdef0123456789abcdef0123", false, {} },
        { "nothing selected", {}, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        select (c.id, c.isUser);
        // The recorder collects over all cases, so it is emptied to leave only this click's
        // commands.
        commands.clear();
        ASSERT_TRUE (click (*content().saveButton));
        ASSERT_TRUE (drainMessages());

        std::vector<juce::CommandID> invoked;
        for (const auto& invocation : commands.getInvocations())
        {
            invoked.push_back (invocation.commandId);
            EXPECT_EQ (invocation.delivery, RecordingCommandTarget::Delivery::synchronous);
        }
        EXPECT_EQ (invoked, c.expected);
        // The toggled look belongs to the save feedback, so a click alone must not leave the
        // button in it.
        EXPECT_FALSE (content().saveButton->getToggleState());
    }
}

// A stage ends when more than 500 ms have passed. The first begins at now = 1000, so 1500 is too
// early and 1501 ends it. The second begins at that tick, not at 1500, so it lasts beyond 2001 and
// ends at 2002.
TEST_F (EditorPageTest, SaveFeedbackStagesEndAtTheFirstTickAtLeast501MsAfterTheyBegan)
{
    openReverbPreset();
    auto& editorPage = makePage (900, 700);
    auto& c = content();
    auto& button = *c.saveButton;

    editorPage.payBackOnSonoPlateStoredSuccessfully();
    EXPECT_EQ (button.getButtonText(), "Saving SonoPlate");
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (button.centreTextOnly);
    EXPECT_TRUE (c.saveFeedback->isTimerRunning());
    EXPECT_EQ (c.saveFeedback->getTimerInterval(), 500);

    // Sets the clock and calls the timer's callback by hand. The test never runs the message loop,
    // so the real timer cannot add ticks of its own.
    const auto tickAt = [&] (juce::uint32 at)
    {
        now = at;
        c.saveFeedback->timerCallback();
        return button.getButtonText();
    };

    EXPECT_EQ (tickAt (1500), "Saving SonoPlate"); // exactly 500 ms
    EXPECT_EQ (tickAt (1501), "SonoPlate saved successfully");
    EXPECT_EQ (tickAt (2001), "SonoPlate saved successfully");
    EXPECT_EQ (tickAt (2002), "Save SonoPlate");
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (button.centreTextOnly);
    EXPECT_FALSE (c.saveFeedback->isTimerRunning());

    // A second store 300 ms after the first starts again from the second.
    now = 3000;
    editorPage.payBackOnSonoPlateStoredSuccessfully();
    now = 3300;
    editorPage.payBackOnSonoPlateStoredSuccessfully();
    // This is 600 ms after the first store but only 300 ms after the second. The stage ends 501 ms
    // after the second, at 3801.
    EXPECT_EQ (tickAt (3600), "Saving SonoPlate");
    EXPECT_EQ (tickAt (3800), "Saving SonoPlate");
    EXPECT_EQ (tickAt (3801), "SonoPlate saved successfully");
}

TEST_F (EditorPageTest, EveryOperationWithoutContentDoesNothing)
{
    // The page is built without createContent, so it has no content, but the model is created
    // first for it to stand on.
    model();
    Editor editorPage;
    editorPage.payBackOnSonoPlateStoredSuccessfully();
    editorPage.updateSpecialTabs();
    editorPage.modifierValuesHasChanged();
    editorPage.modifierControlledParameterHasChanged();
    editorPage.refreshModifierControlledParameters();
    EXPECT_EQ (editorPage.getContent(), nullptr);
}

TEST_F (EditorPageTest, AProductWithoutTheEditorKeepsTheContentThePageHad)
{
    int withoutEditor = -1;
    // Leaves -1 if every product can be edited, and the assertion below then stops the test before
    // it connects to anything.
    for (auto* product : model().products.products)
        if (! product->sonoplatesCanBeEdited)
            withoutEditor = product->midiId;
    ASSERT_NE (withoutEditor, -1) << "every product has the editor";

    openReverbPreset();
    auto& editorPage = makePage (900, 700);
    auto* before = editorPage.getContent();
    ASSERT_NE (before, nullptr);

    connect (withoutEditor);
    editorPage.createContent();
    // The same pointer means that createContent returned without building, not that it built an
    // equal page.
    EXPECT_EQ (editorPage.getContent(), before);
}

TEST_F (EditorPageTest, ThePageGivesTheKnobPopupsTheModifierDisplaysAsPreviews)
{
    model();
    // Building the page is enough to provide the previews, as no content is created here. What it
    // installs is shared by all popups, which is why the fixture's TearDown clears the preview
    // factory.
    Editor editorPage;

    SliderPopup waveform (SliderPopup::waveformType);
    waveform.setSize (635, 300);
    waveform.updateContent (nullptr);
    ASSERT_NE (waveform.waveformPreview, nullptr);
    EXPECT_TRUE (waveform.waveformPreview->isVisible());
    auto windows = findAllOfType<WaveformWindow> (*waveform.waveformPreview);
    ASSERT_EQ (windows.size(), 1u);
    EXPECT_TRUE (windows[0]->isPopup);
    EXPECT_EQ (windows[0]->getBounds(), waveform.waveformPreview->getLocalBounds());

    SliderPopup gain (SliderPopup::gainResponseType);
    gain.setSize (635, 300);
    gain.updateContent (nullptr);
    ASSERT_NE (gain.gainResponsePreview, nullptr);
    EXPECT_EQ (findAllOfType<GainResponseCurvesWindow> (*gain.gainResponsePreview).size(), 1u);
}

//==============================================================================
TEST_F (EditorPageTest, CurvePointsBecomeRawValuesRoundedHalfAwayFromZero)
{
    struct Case
    {
        float point;
        int lo, hi, expected;
    };
    for (const auto& c : std::vector<Case> { { 0.5f, 0, 127, 64 }, { 0.55f, -10, 0, -5 }, { 0.0f, -10, 0, -10 }, { 1.0f, 0, 127, 127 }, { 0.25f, 0, 2, 1 }, { 0.75f, -2, 0, -1 } })
    {
        SCOPED_TRACE (c.point);
        EXPECT_EQ (Editor::rawCurveValue (c.point, c.lo, c.hi), c.expected);
    }
}

TEST_F (EditorPageTest, AnEditedCurveChangesOnlyItsOwnPointsAndUnassignedSlotsHoldMinusOne)
{
    openReverbPreset();
    makePage (900, 700);
    auto* mapping = content().getMappingWindow();
    ASSERT_NE (mapping, nullptr);
    const auto id = mapping->getSelectedModifierID();
    auto& activeSlot = model().connectedProduct.activeSlot;
    const auto n = activeSlot.getNumberOfCurvePointsForModifier (id);
    ASSERT_GT (n, 0);

    int m = -1;
    auto& modifiersOfSlot = slot().modifiers;
    for (int i = 0; i < modifiersOfSlot.size() && m < 0; ++i)
        if (modifiersOfSlot.getReference (i).id == id)
            m = i;
    ASSERT_GE (m, 0);

    // Reads the model's values anew at each call, so one lambda serves for the state before and
    // after the edit.
    const auto rawValues = [&]
    {
        juce::Array<int> values;
        for (const auto& parameter : modifiersOfSlot.getReference (m).parameters)
            values.add (parameter.value);
        return values;
    };

    // Curve 1 drives the first visible parameter, curve 2 nothing.
    const auto block = n + 2;
    int e = -1, p = -1;
    ASSERT_TRUE (model().products.findParameterAtVisiblePosition (1, e, p));
    auto& products = model().products;
    products.setParameterValueForModifier (id, (unsigned) block, e);
    products.setParameterValueForModifier (id, (unsigned) block + 1, p);
    products.setParameterValueForModifier (id, (unsigned) (2 * block), -1);
    products.setParameterValueForModifier (id, (unsigned) (2 * block + 1), -1);
    // Reloads the records from the model, so that the edit below starts from the assignments just
    // written. The values to compare with are read only after this.
    content().updateModifierView (true);

    const auto before = rawValues();
    auto& record = mapping->modifierRecords.getReference (0);
    // The edit goes into record 0 while the page works on the selected modifier, so the two must
    // be the same one.
    ASSERT_EQ (record.modifierId, id);
    for (auto& point : record.curveValues[1])
        point = 0.5f;
    mapping->curveButton2->setToggleState (true, juce::dontSendNotification);
    ASSERT_EQ (mapping->getSelectedParameter(), 1);

    page->modifierValuesHasChanged();
    const auto after = rawValues();
    ASSERT_EQ (before.size(), after.size());

    const auto lo = products.getParameterRangeMin ((unsigned) e, (unsigned) p);
    const auto hi = products.getParameterRangeMax ((unsigned) e, (unsigned) p);
    // Three groups: the points of curve 1 take the new value scaled into the parameter's range,
    // the points of the unassigned curve 2 hold -1, and all the rest stay as they were, including
    // curve 0 and the effect and parameter numbers at the head of each block.
    for (int i = 0; i < after.size(); ++i)
    {
        SCOPED_TRACE (i);
        if (i >= block + 2 && i < 2 * block)
            EXPECT_EQ (after[i], Editor::rawCurveValue (0.5f, lo, hi));
        else if (i >= 2 * block + 2 && i < 3 * block)
            EXPECT_EQ (after[i], -1);
        else
            EXPECT_EQ (after[i], before[i]);
    }
}

TEST_F (EditorPageTest, ParameterControlsFollowTheModifiersThatDriveThem)
{
    openReverbPreset();
    makePage (900, 700);
    auto* mapping = content().getMappingWindow();
    ASSERT_NE (mapping, nullptr);
    const auto id = mapping->getSelectedModifierID();
    auto& products = model().products;
    const auto n = model().connectedProduct.activeSlot.getNumberOfCurvePointsForModifier (id);
    // Two points are the least that can hold both ends of the range, which the curve below needs.
    ASSERT_GE (n, 2);

    // The modifier's first curve drives the first parameter any parameter tab shows.
    ParameterControlComponentBase* driven = nullptr;
    for (auto* view : content().parameterViews.getViews())
        for (auto* control : view->getControls())
            if (driven == nullptr && control->getInfo().parameterIndex >= 0)
                driven = control;
    ASSERT_NE (driven, nullptr);
    const auto e = driven->getInfo().effectIndex, p = driven->getInfo().parameterIndex;
    const auto lo = products.getParameterRangeMin ((unsigned) e, (unsigned) p);
    const auto hi = products.getParameterRangeMax ((unsigned) e, (unsigned) p);
    products.setParameterValueForModifier (id, 0, e);
    products.setParameterValueForModifier (id, 1, p);
    // Curve 0 starts at index 0, so its points begin at 2. The first is set to the minimum and the
    // others to the maximum, which makes the normalised range 0 to 1.
    for (int j = 0; j < n; ++j)
        products.setParameterValueForModifier (id, (unsigned) (2 + j), j == 0 ? lo : hi);

    // Looks the modifier up again at each use, because an update may replace the control's list
    // and a kept pointer would then be stale.
    const auto drivenBy = [&]() -> const ParameterControllingModifier*
    {
        for (const auto* modifier : driven->getInfo().modifiers)
            if (modifier->modifierId == id)
                return modifier;
        return nullptr;
    };
    // Writing to the model alone does not reach the control. The view models have to be updated
    // first, and then the page has to be told.
    EXPECT_EQ (drivenBy(), nullptr);

    for (auto* view : editor().parameterViews)
        editor().updateModifierControlledParameters (view);
    page->modifierControlledParameterHasChanged();
    ASSERT_NE (drivenBy(), nullptr);
    EXPECT_FLOAT_EQ (drivenBy()->minimum, 0.0f);
    EXPECT_FLOAT_EQ (drivenBy()->maximum, 1.0f);

    // The curve flattened at the minimum in the model: the range shown follows on the refresh.
    for (int j = 0; j < n; ++j)
        products.setParameterValueForModifier (id, (unsigned) (2 + j), lo);
    // Here the page is called without updating the view models first, so the refresh itself has to
    // bring the new range. With all points at the minimum, both ends become 0.
    page->refreshModifierControlledParameters();
    ASSERT_NE (drivenBy(), nullptr);
    EXPECT_FLOAT_EQ (drivenBy()->minimum, 0.0f);
    EXPECT_FLOAT_EQ (drivenBy()->maximum, 0.0f);
}

// The flag decides whether the curves are reloaded: with false the emptied curves stay empty, with
// true they come from the model again. A record whose id the model does not know keeps the values
// it had.
TEST_F (EditorPageTest, ReloadingCurvesTakesThemFromTheModelAndLeavesUnknownIdsAlone)
{
    openReverbPreset();
    makePage (900, 700);
    auto* mapping = content().getMappingWindow();
    ASSERT_NE (mapping, nullptr);

    auto& record = mapping->modifierRecords.getReference (0);
    record.curveValues = {};
    modifierData stranger;
    stranger.modifierId = "no such modifier";
    stranger.curveValues[0] = { 0.3f };
    mapping->modifierRecords.add (stranger);

    content().updateModifierView (false);
    EXPECT_TRUE (record.curveValues[0].isEmpty());

    content().updateModifierView (true);
    EXPECT_EQ (mapping->modifierRecords.getReference (0).curveValues, modifiers::splitIntoCurves (model().products.getNormalizedModifierValues (record.modifierId)));
    EXPECT_EQ (mapping->modifierRecords.getLast().curveValues[0], juce::Array<float> ({ 0.3f }));
}
} // namespace editorgui

namespace editorgui
{
namespace
{
// The two modifier commands handed to the page, as the main content hands them.
struct ModifierCommandsToThePage : public juce::ApplicationCommandTarget
{
    explicit ModifierCommandsToThePage (Editor& e) : page (e) {}

    // Null ends the command chain here.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        commands.addArray ({ ApplicationCommandIds::modifierValuesHasChanged, ApplicationCommandIds::modifierControlledParameterHasChanged });
    }
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    // False tells JUCE that the command was not handled.
    bool perform (const InvocationInfo& info) override
    {
        if (info.commandID == ApplicationCommandIds::modifierValuesHasChanged)
            page.modifierValuesHasChanged();
        else if (info.commandID == ApplicationCommandIds::modifierControlledParameterHasChanged)
            page.modifierControlledParameterHasChanged();
        else
            return false;
        return true;
    }

    // Held by reference, so the page has to outlive this target.
    Editor& page;
};
} // namespace

// The window is wide so that the mapping window stands in the side panel and is on screen without
// its tab being chosen. The keyboard focus used below needs a component that is showing.
TEST_F (EditorPageTest, ChoosingAnOnOffParameterDrawsTheCurveTheModelStores)
{
    openReverbPreset();
    auto& editorPage = makePage (1300, 800);
    TestWindow window (editorPage);
    ModifierCommandsToThePage route (editorPage);
    // The recorder is given route as its second target, so the page can act on the modifier
    // commands while the test counts them.
    testsupport::gui::RecordingCommandTarget commands ({}, &route);
    auto* mapping = content().getMappingWindow();
    ASSERT_NE (mapping, nullptr);
    ASSERT_TRUE (mapping->isShowing());
    const auto id = mapping->getSelectedModifierID();
    auto& products = model().products;
    const auto n = activeSlot().getNumberOfCurvePointsForModifier (id);
    // With two points a ramp from off to on would also hold only 0 and 1. A third point is needed
    // to tell a ramp from a switched curve.
    ASSERT_GT (n, 2);

    // The first parameter that is only off or on.
    int position = 1, e = -1, p = -1;
    // An on/off parameter is one whose range is exactly 1 wide. The loop also ends when the
    // positions run out, so the lookup is repeated after it to tell the two endings apart.
    for (; products.findParameterAtVisiblePosition (position, e, p); ++position)
        if (products.getParameterRangeMax ((unsigned) e, (unsigned) p) - products.getParameterRangeMin ((unsigned) e, (unsigned) p) == 1)
            break;
    ASSERT_TRUE (products.findParameterAtVisiblePosition (position, e, p)) << "no on/off parameter";

    // Chosen for curve 1 by the keyboard: one step down from the item above it.
    mapping->parameterBox1->setSelectedId (position, juce::dontSendNotification);
    mapping->parameterBox1->grabKeyboardFocus();
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return mapping->parameterBox1->hasKeyboardFocus (false); },
                                         "the box has the focus"));
    ASSERT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::downKey)));
    // The choice counts as handled only after two commands have been recorded. Reading the model
    // sooner could find the old assignment or curve.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return commands.getInvocations().size() >= 2; },
                                         "the box's change handled"));
    ASSERT_EQ (products.getIndexOfModifierControlledParameter (id, 0), position);

    // What is drawn is what the model holds: each point off or on, not a ramp between them.
    juce::Array<float> stored;
    for (int i = 0; i < n; ++i)
        stored.add (activeSlot().getNormalizedModifierValue (id, 0, i));
    for (const auto v : stored)
        EXPECT_TRUE (v == 0.0f || v == 1.0f) << v;
    // Compares the drawn points with the stored ones exactly, so a curve that is right in the
    // model but stale in the window fails.
    EXPECT_EQ (mapping->modifierRecords[0].curveValues[0], stored);
    snapshot (*mapping, "on-off-curve");
}
} // namespace editorgui
