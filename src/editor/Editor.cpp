/*
 * Builds the editor page from the view model's tab JSON and passes model changes on to its views.
 * Editor creates an EditorContent only for a product whose presets can be edited, and its
 * forwarding methods do nothing without one. EditorContent makes its tabs in resized, not in its
 * constructor: the first layout, and each later one that crosses the width threshold, runs
 * buildTabs, which replaces the views. A wide page shows the mapping view in a side panel, a
 * narrow one as a tab. Pointers to views must therefore not be kept across a layout.
 */
#include "editor/Editor.h"

#include "app/MainWindow.h"
#include "app/ApplicationCommandIds.h"
#include "editor/EditorJson.h"
#include "templates/SharedConstants.h"
#include "ui/BinaryDataHelper.h"
#include "ui/KeyboardFocus.h"
#include "ui/LookAndFeel.h"

#include <cmath>

namespace
{
namespace keys = editorjson;

constexpr int titleHeightGap = 5;
constexpr int tabsTop = 54;
constexpr int tabBarDepth = 36;
// 129 is the height taken above and below the tabs together, so the strip is 75 high.
constexpr int tabsBottomMargin = 129 - tabsTop; // below the tabs: the save button's strip
constexpr int sidePanelTop = tabsTop + tabBarDepth;
constexpr int panelGap = 5; // between the tabs and the side panel, and below the side panel
// Top, left, bottom, right: in the 75 high strip the button gets 60.
const juce::BorderSize<int> saveButtonInsets { 5, 5, 10, 15 }; // in the strip below the tabs

// The false makes the command run before invoke returns. Without a command manager nothing
// happens.
void invokeCommand (juce::CommandID command)
{
    if (auto* manager = MainWindow::getApplicationCommandManager())
        manager->invoke (juce::ApplicationCommandTarget::InvocationInfo (command), false);
}

// The popup's previews: the modifier library's displays behind the popup's small interface.
struct WaveformPreview : public SliderPopupPreview
{
    WaveformPreview() { addAndMakeVisible (window); }
    void resized() override { window.setBounds (getLocalBounds()); }
    void updateFromData() override { window.waveform.updateFromData(); }

    WaveformWindow window { true };
};

struct GainResponsePreview : public SliderPopupPreview
{
    GainResponsePreview() { addAndMakeVisible (window); }
    void resized() override { window.setBounds (getLocalBounds()); }
    void updateFromData() override { window.updateFromData(); }

    GainResponseCurvesWindow window;
};
} // namespace

//==============================================================================
EditorContent::OptionalMappingWindow::OptionalMappingWindow()
    : contentHolder (std::make_unique<juce::Component>())
{
    addAndMakeVisible (*contentHolder);
}

// Draws a square-topped panel with rounded lower corners from two pieces that meet 15 above the
// bottom edge. r is held to half the width, so the two corner curves cannot cross in a very narrow
// panel.
void EditorContent::OptionalMappingWindow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto r = juce::jmin (w / 2.0f, 5.0f);

    juce::Path path;
    path.addRectangle (0.0f, 0.0f, w, h - 15.0f);
    path.startNewSubPath (0.0f, h - 15.0f);
    path.lineTo (w, h - 15.0f);
    path.lineTo (w, h - 5.0f);
    // The control points lie 0.55 of the radius from the curve's ends (5 - 2.25 = 2.75 of 5), the
    // usual cubic approximation of a quarter circle.
    path.cubicTo (w, h - 2.25f, w - 0.45f * r, h, w - r, h);
    path.lineTo (r, h);
    path.cubicTo (0.45f * r, h, 0.0f, h - 2.25f, 0.0f, h - 5.0f);
    path.closeSubPath();

    g.setColour (findColour (EditorContent::tabColourId));
    g.fillPath (path);
}

//==============================================================================
EditorContent::EditorContent (const EditorPageServices& pageServices)
    : services (pageServices)
{
    const auto json = juce::JSON::parse (editorViewModel->tabsJson);

    addAndMakeVisible (titleLabel);

    // Must exist before the first layout, as resized uses it and the save button without a null
    // check. It is added hidden; resized shows it once the page is wide enough.
    optionalMappingWindow = std::make_unique<OptionalMappingWindow>();
    addChildComponent (*optionalMappingWindow);

    titleLabel.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    titleLabel.setJustificationType (juce::Justification::centredBottom);
    titleLabel.setText (json.getProperty (keys::selectedSonoPlateName, {}).toString(), juce::dontSendNotification);

    tabs.setIndent (0);
    tabs.setOutline (0);
    tabs.setTabBarDepth (tabBarDepth);
    addAndMakeVisible (tabs);

    saveButton = std::make_unique<ImageAndTextButtonWithBorder> (saveText);
    saveButton->setImage (BinaryDataHelper::getDisplayDependentFromMemory ("editorsavearrow_png", 0), 0.45f);
    saveButton->setClickingTogglesState (false);
    saveButton->onClick = [this]
    { saveSelectedSonoplate(); };
    addAndMakeVisible (*saveButton);
    // Takes the button by reference, so the button has to be made first.
    saveFeedback = std::make_unique<StoreFeedback> (*saveButton, services.clock, services.saveFeedbackTickMs, saveText);
}

EditorContent::~EditorContent()
{
    // The tabs do not own their pages (see addTab), so the pages are detached here, before the
    // members that hold them are destroyed.
    tabs.clearTabs();
}

void EditorContent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (groundColourId));

    // Continues the tab page's colour down behind the save button, to 5 above the lower edge. Only
    // the lower corners are rounded, so the upper edge joins the page without a notch.
    const auto panel = juce::Rectangle<int> (tabs.getX(), tabs.getBottom(), tabs.getWidth() - tabs.getX(), getHeight() - tabs.getBottom() - 5);
    juce::Path path;
    path.addRoundedRectangle ((float) panel.getX(), (float) panel.getY(), (float) panel.getWidth(), (float) panel.getHeight(), 5.0f, 5.0f, false, false, true, true);
    g.setColour (findColour (tabColourId));
    g.fillPath (path);
}

// Places the title, tabs, save button and side panel, and rebuilds the tabs when the layout
// changes between narrow and wide. At a height of 600 the tabs get 600 - 129 = 471 from y 54, the
// strip starts at y 525 and the save button spans 530 to 590.
void EditorContent::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto tabAreaWidth = juce::jmin (maximumTabAreaWidth, w);

    auto area = getLocalBounds();
    auto tabArea = area.removeFromLeft (tabAreaWidth).withTrimmedRight (panelGap);

    tabs.setTabBarDepth (tabBarDepth);
    titleLabel.setBounds (tabArea.removeFromTop (tabsTop).withTrimmedBottom (titleHeightGap));
    tabs.setBounds (tabArea.removeFromTop (juce::jmax (0, h - tabsTop - tabsBottomMargin)));
    saveButton->setBounds (saveButtonInsets.subtractedFrom (tabArea));

    // JUCE calls resized() by itself only when a component's size changes; this reaches the views
    // also when theirs stayed the same.
    for (auto* view : parameterViews.getViews())
        view->resized();

    // area is now what the tab area left over on the right, so the panel starts at the tab area's
    // edge and its top lines up with the page below the tab bar.
    optionalMappingWindow->setBounds (area.withTrimmedTop (sidePanelTop).withWidth (sidePanelWidth - panelGap).withTrimmedBottom (panelGap));

    const auto threshold = maximumTabAreaWidth + sidePanelWidth;
    const auto wide = w >= threshold;
    // True for the first layout (a negative last width) or when this width and the last one lie on
    // different sides of the threshold. A width equal to the threshold counts as wide. Resizing on
    // one side keeps the existing views.
    const auto rebuild = lastLaidOutWidth < 0 || wide != (lastLaidOutWidth >= threshold);

    if (rebuild)
    {
        buildTabs (! wide);
        optionalMappingWindow->setVisible (wide);
    }

    auto& holder = *optionalMappingWindow->contentHolder;
    // As high as a tab's page: the tabs' height less the tab bar, 471 - 36 = 435 at a height of
    // 600. The mapping view thus gets the same height in the panel as in a tab.
    holder.setBounds (0, 0, sidePanelWidth - 5, h - tabsTop - tabsBottomMargin - tabBarDepth);

    // Looked up after the rebuild, because buildTabs has replaced the modifier views by then.
    if (auto* mapping = getMappingWindow(); mapping != nullptr && optionalMappingWindow->isVisible())
    {
        if (rebuild)
        {
            holder.removeAllChildren();
            mapping->setVisible (true);
            holder.addAndMakeVisible (mapping);
        }

        mapping->setBounds (holder.getLocalBounds());
    }

    for (auto* view : modifierViews)
        view->resized();

    // Stored last: the rebuild test above needs the width of the previous layout.
    lastLaidOutWidth = w;
    repaint();
}

void EditorContent::startSaveFeedback()
{
    saveFeedback->start();
}

// Picks the dialog by the kind of preset: a user preset gets the store dialog, a template the
// template dialog, and with anything else selected the button does nothing. The button's feedback
// is not started here but through Editor::payBackOnSonoPlateStoredSuccessfully.
void EditorContent::saveSelectedSonoplate()
{
    auto& storage = dataModel->storage;
    const auto selected = storage.getSelectedSonoplate();

    if (selected != nullptr && selected->isUser)
        invokeCommand (ApplicationCommandIds::showUserSonoplateStoreDialog);
    else if (storage.getSelectedSonoplateIsATemplate())
        invokeCommand (ApplicationCommandIds::showTemplateSaveDialog);
}

//==============================================================================
ModifierView* EditorContent::getMappingWindow() const
{
    // The first modifier view with the mapping name wins, whatever its case; null when the JSON
    // gave no such tab.
    for (auto* view : modifierViews)
        if (view->tabName.equalsIgnoreCase (productDefinitions::ModifierGroupType::mapping))
            return view;

    return nullptr;
}

void EditorContent::addTab (const juce::String& title, juce::Component& component)
{
    // The false leaves ownership outside the tabs, so whoever holds the component must keep it
    // alive until clearTabs.
    tabs.addTab (title, juce::Colour (tabColour), &component, false);
}

// Replaces the tabs and their views from the JSON in its order, then selects the tab that was open
// before. mappingInTab is true for the narrow layout; otherwise the mapping view is created
// without a tab and resized moves it into the side panel.
void EditorContent::buildTabs (bool mappingInTab)
{
    ++rebuildCount;

    const auto current = tabs.getCurrentTabIndex();
    // Read before clearTabs, which loses the selection. The name is kept rather than the index,
    // since the index can shift when the mapping or trace tab comes or goes.
    selectedTabName = current >= 0 ? tabs.getTabNames()[current] : juce::String();
    // The tabs let go of their pages before the lines below destroy them.
    tabs.clearTabs();

    modifierViews.clear();
    gainResponseWindow.reset();
    exprPedalMappingsWindow.reset();
    waveformWindow.reset();
    productSettings.reset();
    // The other developer components live until a rebuild makes a new one of their kind.
    developerComponents.erase (DeveloperTabFactory::hardwareStatus);
    parameterViews.clear();

    // Parsed again on each build, so a rebuild picks up the tabs the view model holds at that
    // time.
    const auto json = juce::JSON::parse (editorViewModel->tabsJson);

    if (const auto* entries = json.getProperty (keys::tabs, {}).getArray())
    {
        for (const auto& entry : *entries)
        {
            const auto type = entry.getProperty (keys::tabType, {}).toString();
            const auto typeIndex = (int) entry.getProperty (keys::tabTypeIndex, 0);
            const auto name = entry.getProperty (keys::tabName, {}).toString();

            if (type == keys::tabTypeModifier)
            {
                addModifierTab (entry, name, typeIndex, mappingInTab);
            }
            else if (type == keys::tabTypeSubsection || type == keys::tabTypeParameters)
            {
                const auto effect = (int) entry.getProperty (keys::tabEffectId, -1);
                // A parameters tab passes -1 as its subsection, whatever its entry says; a
                // subsection tab does so only when its entry lacks the id.
                const auto subsection = type == keys::tabTypeSubsection ? (int) entry.getProperty (keys::tabSubsectionId, -1) : -1;

                // An effect or subsection for which no view is made gets no tab.
                if (auto* view = parameterViews.addView (effect, subsection))
                    addTab (name.toUpperCase(), *view);
            }
            else if (type == keys::tabTypeWaveform)
            {
                waveformWindow = std::make_unique<WaveformWindow> (false);
                addTab (name, *waveformWindow);
            }
            else if (type == keys::tabTypeExpressionPedal)
            {
                exprPedalMappingsWindow = std::make_unique<ExprPedalMappingsWindow>();
                addTab (name, *exprPedalMappingsWindow);
            }
            else if (type == keys::tabTypeGainResponse)
            {
                gainResponseWindow = std::make_unique<GainResponseCurvesWindow>();
                addTab (name, *gainResponseWindow);
            }
            else if (type == keys::tabTypeProductSettings)
            {
                productSettings = std::make_unique<ProductSettings> (services.gatewayListener, entry.getProperty (keys::commandProtocolSettingsToShow, {}));
                addTab (name, *productSettings);
            }
            else if (DeveloperTabFactory::isDeveloperTabType (type))
            {
                // The trace needs the width the side panel would take.
                addDeveloperTab (type, name, type != DeveloperTabFactory::trace || mappingInTab);
            }
        }
    }

    selectTabAfterRebuild();
}

// Makes the component of a developer kind and keeps it under that kind. With addAsTab false it is
// made and kept without a tab, as happens to the trace in the wide layout. Without a factory, or
// when the factory gives null, nothing changes and an earlier component of the kind stays.
void EditorContent::addDeveloperTab (const juce::String& tabType, const juce::String& title, bool addAsTab)
{
    if (services.developerTabs == nullptr)
        return;

    auto component = services.developerTabs->create (tabType);

    if (component == nullptr)
        return;

    auto& kept = developerComponents[tabType];
    // Destroys the earlier component of this kind, whose tab clearTabs has already removed. The
    // new one is fully made by then, so both exist for a moment.
    kept = std::move (component);

    if (addAsTab)
        addTab (title, *kept);
}

// Makes one modifier view and fills it from its JSON entry. The records are appended first, then
// the parameter names are set, and only then is the selection filled and the view matched to the
// model.
void EditorContent::addModifierTab (const juce::var& entry, const juce::String& tabName, int tabIndex, bool mappingInTab)
{
    auto* view = modifierViews.add (new ModifierView (tabName, tabIndex));
    // Added hidden: a view with a tab is shown by the tabs, and the mapping view of the wide
    // layout by resized.
    addChildComponent (view);

    if (mappingInTab || ! tabName.equalsIgnoreCase (productDefinitions::ModifierGroupType::mapping))
        addTab (tabName, *view);

    if (const auto* entries = entry.getProperty (keys::modifiers, {}).getArray())
    {
        for (const auto& modifier : *entries)
        {
            view->appendModifierRecord (modifier.getProperty (keys::modifierId, {}).toString(), modifier.getProperty (keys::modifierType, {}).toString());
            view->repaint();
        }
    }

    if (const auto* names = entry.getProperty (keys::modifierParameterNames, {}).getArray())
    {
        juce::StringArray texts;
        for (int i = 0; i < names->size(); ++i)
            texts.add (names->getReference (i).getProperty (juce::Identifier (juce::String (i)), {}).toString());

        view->setParameterNames (texts);
        view->curveButton1->setToggleState (true, juce::dontSendNotification);
    }

    view->populateModifierSelectionUi();
    // Refreshes every modifier view built so far, not just this one. The false leaves the records'
    // curves alone; reloadEditorValues loads those.
    updateModifierView (false);
}

// Reopens the remembered tab by its exact name. When it is gone, as the mapping tab is after a
// change to the wide layout, a leading Router tab is passed over for the second tab; otherwise the
// tabs keep their current selection, or get the first tab if they have none.
void EditorContent::selectTabAfterRebuild()
{
    const auto names = tabs.getTabNames();

    if (selectedTabName.isNotEmpty())
    {
        if (const auto index = names.indexOf (selectedTabName, false); index >= 0)
        {
            tabs.setCurrentTabIndex (index);
            return;
        }
    }

    if (names.size() > 1 && names[0].equalsIgnoreCase ("Router"))
        tabs.setCurrentTabIndex (1);
    else if (! names.isEmpty() && tabs.getCurrentTabIndex() < 0)
        tabs.setCurrentTabIndex (0);
}

// Matches each modifier view's texts and selection boxes to the active slot. With reloadCurves it
// also replaces the curves stored in the view's records with the model's, discarding what the
// records held.
void EditorContent::updateModifierView (bool reloadCurves)
{
    auto& slot = dataModel->connectedProduct.activeSlot;
    auto& products = dataModel->products;

    for (auto* view : modifierViews)
    {
        const auto id = view->getSelectedModifierID();
        const auto curve = view->getSelectedParameter();

        // An id the slot lacks (an empty selection or a placeholder) never reaches the model.
        if (slot.getModifierType (id).isNotEmpty())
        {
            view->showTextsOf (id, curve);
            view->selectBoxesFromModel (id);
            view->onExpressionPedalSenseChanged();
        }

        if (! reloadCurves)
            continue;

        // A reference, so the curves assigned below land in the view's own records.
        auto& records = view->modifierRecords;

        for (int r = 0; r < records.size(); ++r)
        {
            const auto recordId = records.getReference (r).modifierId;

            if (slot.getModifierType (recordId).isEmpty())
                continue;

            const auto curves = modifiers::splitIntoCurves (products.getNormalizedModifierValues (recordId));

            // Records can share an id; each one with this id gets the same curves.
            for (auto& record : records)
                if (record.modifierId == recordId)
                    record.curveValues = curves;

            view->resized();
            view->repaint();
        }
    }
}

//==============================================================================
Editor::Editor (EditorPageServices pageServices)
    : services (std::move (pageServices))
{
    // The factory is set on the SliderPopup class, not on this editor, so it serves every popup.
    installSliderPopupPreviews();
    keyboardfocus::makeHolder (*this);
}

Editor::~Editor()
{
    // Destroys the content while the editor's other members still exist.
    content.reset();
}

void Editor::installSliderPopupPreviews()
{
    // A null result for other types means the popup gets no preview from here.
    SliderPopup::setPreviewFactory ([] (int type) -> std::unique_ptr<SliderPopupPreview>
                                    {
                                        if (type == SliderPopup::waveformType)
                                            return std::make_unique<WaveformPreview>();
                                        if (type == SliderPopup::gainResponseType)
                                            return std::make_unique<GainResponsePreview>();
                                        return nullptr; });
}

// Builds a new page for the current product. For no product, or one whose presets cannot be
// edited, it returns early and leaves an existing page in place.
void Editor::createContent()
{
    const auto* product = dataModel->products.getCurrentProduct();

    if (product == nullptr || ! product->sonoplatesCanBeEdited)
        return;

    // Reset first, so the old page is gone before the new one is constructed; assigning alone
    // would have both alive at once.
    content.reset();
    content = std::make_unique<EditorContent> (services);
    // A non-empty size triggers the content's first layout and with it buildTabs. While the editor
    // is still 0 by 0, the tabs wait for a later resize.
    content->setBounds (0, 0, getWidth(), getHeight());
    addAndMakeVisible (*content);
    resized();
}

void Editor::resized()
{
    if (content != nullptr)
        content->setBounds (getLocalBounds());

    repaint();
}

void Editor::payBackOnSonoPlateStoredSuccessfully()
{
    if (content != nullptr)
        content->startSaveFeedback();
}

void Editor::updateSpecialTabs()
{
    if (content == nullptr)
        return;

    if (content->waveformWindow != nullptr)
        content->waveformWindow->waveform.updateFromData();

    if (content->gainResponseWindow != nullptr)
        content->gainResponseWindow->updateFromData();
}

int Editor::rawCurveValue (float normalised, int lo, int hi)
{
    // Computed in double, where hi - lo cannot overflow as it could in int. For example 0.35 over
    // 0 to 10 comes out just under 3.5; the cast to float below makes it 3.5, which rounds to 4
    // instead of 3. 0.5 over -3 to 0 gives -1.5 and rounds to -2.
    const auto exact = (double) lo + (double) normalised * ((double) hi - (double) lo);
    // The points carry single precision: a typed 0.55 is a hair below 0.55, and its half step must still
    // round away from zero, so the value is taken at the points' precision before rounding.
    return (int) std::lround ((float) exact);
}

// Writes the curve being edited in each modifier view to the model as raw parameter values. The
// edited points come from the view's record, the remaining ones from the model. Views whose
// selected id the active slot lacks are skipped.
void Editor::modifierValuesHasChanged()
{
    if (content == nullptr)
        return;

    auto& products = dataModel->products;
    auto& slot = dataModel->connectedProduct.activeSlot;

    for (auto* view : content->modifierViews)
    {
        const auto id = view->getSelectedModifierID();

        if (slot.getModifierType (id).isEmpty())
            continue;

        // The record belongs to the first switched-on button, or to the first record when no
        // button is on.
        int r = 0;
        for (int b = 0; b < view->modifierButtons.size(); ++b)
            if (view->modifierButtons.getUnchecked (b)->getToggleState())
            {
                r = b;
                break;
            }

        // An index without a record gives an empty one, whose points then read as 0.
        const auto record = juce::isPositiveAndBelow (r, view->modifierRecords.size()) ? view->modifierRecords.getReference (r) : modifierData {};
        const auto c = view->getSelectedParameter();

        juce::Array<float> flat;
        for (const auto& curve : record.curveValues)
            flat.addArray (curve);

        const auto n = slot.getNumberOfCurvePointsForModifier (id);
        // In the model each controlled parameter takes a block of n values with two entries in
        // front. With n = 4 the blocks are 6 long, so the values of k = 1 sit at indices 8 to 11.
        const auto block = n + 2;

        for (int p = 0; p < n; ++p)
        {
            // Curves lie end to end, n points each: with n = 4, curve 1 covers 4 to 7. The index
            // is negative when no curve is selected (c = -1).
            const auto at = n * c + p;
            const auto v = juce::isPositiveAndBelow (at, flat.size()) ? flat.getUnchecked (at) : 0.0f;

            // Read again for each point, and only the point at this index is replaced. Negative
            // indices are left out, as the array cannot hold them.
            auto norm = products.getNormalizedModifierValues (id);
            if (at >= 0)
                norm.set (at, v);

            const auto fx = products.getModifierFXIds (id);
            const auto par = products.getModifierParIds (id);

            for (int k = 0; k < fx.size(); ++k)
            {
                const auto e = fx[k];
                const auto q = k < par.size() ? par[k] : 0;
                // -1 in either id marks an unassigned target. Its range is not looked up, because
                // -1 cast to unsigned would become a huge index, and its points are written as -1.
                const auto unassigned = e == -1 || q == -1;
                const auto lo = unassigned ? 0 : products.getParameterRangeMin ((unsigned int) e, (unsigned int) q);
                const auto hi = unassigned ? 0 : products.getParameterRangeMax ((unsigned int) e, (unsigned int) q);

                for (int j = 0; j < n; ++j)
                {
                    const auto raw = unassigned ? -1 : rawCurveValue (norm[k * n + j], lo, hi);
                    products.setParameterValueForModifier (id, (unsigned int) (block * k + 2 + j), raw);
                }
            }
        }
    }

    // No curve reload: the records are where the edited values came from.
    content->updateModifierView (false);
}

void Editor::modifierControlledParameterHasChanged()
{
    if (content == nullptr)
        return;

    for (auto* view : content->parameterViews.getViews())
        view->modifierControlledParameterHasChanged();
}

void Editor::refreshModifierControlledParameters()
{
    if (content == nullptr)
        return;

    for (auto* view : content->parameterViews.getViews())
        view->modifierCurveRangesHaveChanged();
}

//==============================================================================
void Editor::reloadEditorValues()
{
    if (content == nullptr)
        return;

    for (auto* view : content->parameterViews.getViews())
        for (auto* control : view->getControls())
            control->dataValueChanged();

    // Unlike after an edit, the model is the source here, so the records' curves are loaded again
    // too.
    content->updateModifierView (true);
}

void Editor::setEditorTitle (const juce::String& name)
{
    if (content != nullptr)
        content->titleLabel.setText (name, juce::dontSendNotification);
}

void Editor::confirmEditorSaved()
{
    if (content != nullptr)
        payBackOnSonoPlateStoredSuccessfully();
}

void Editor::refreshParameterControl (int effect, int parameter)
{
    if (content == nullptr)
        return;

    // No early stop: an effect can be spread over several subsection tabs, and each matching
    // control is refreshed.
    for (auto* view : content->parameterViews.getViews())
        if (view->getEffectIndex() == effect)
            for (auto* control : view->getControls())
                if (control->getInfo().parameterIndex == parameter)
                    control->dataValueChanged();
}

void Editor::updateProductSettings (const juce::String& json)
{
    if (content != nullptr && content->productSettings != nullptr)
        content->productSettings->update (json);
}

void Editor::showDipSwitches (int on1, int on2)
{
    if (content == nullptr || content->productSettings == nullptr)
        return;

    // Either switch may be absent from the product's settings and is then skipped on its own; any
    // non-zero value means on.
    if (auto& first = content->productSettings->bypassModeSwitch)
        first->setOnState (on1 != 0);
    if (auto& second = content->productSettings->killDrySwitch)
        second->setOnState (on2 != 0);
}

void Editor::onExpressionPedalSenseChanged()
{
    if (content == nullptr)
        return;

    for (auto* view : content->modifierViews)
        view->onExpressionPedalSenseChanged();
    if (content->productSettings != nullptr)
        content->productSettings->onExpressionPedalSenseChanged();
}

void Editor::showGainCurves()
{
    if (content != nullptr && content->gainResponseWindow != nullptr)
        content->gainResponseWindow->updateFromData();
}

// Passes the received curves to the pedal window, curve k from values 4k to 4k + 3. A curve with
// missing values is dropped: 10 values set curves 0 and 1 only, as curve 2 needs index 11. Values
// past the sixteenth are ignored.
void Editor::showExpressionPedalMapping (int set, const juce::Array<juce::uint16>& values)
{
    if (content == nullptr || content->exprPedalMappingsWindow == nullptr || content->exprPedalMappingsWindow->contentComp == nullptr)
        return;

    juce::ignoreUnused (set); // the model's active set names the footswitch in the heading
    auto& window = *content->exprPedalMappingsWindow;

    // Four curves of four values each: start and end position, start and end value.
    for (int k = 0; k < 4 && 4 * k + 3 < values.size(); ++k)
    {
        tMap map { values[4 * k], values[4 * k + 1], values[4 * k + 2], values[4 * k + 3] };
        window.contentComp->setMap (&map, k, window.pedalValue);
    }
}

// Only stores the position; showExpressionPedalMapping hands it to setMap along with each curve.
void Editor::setExpressionPedalPosition (juce::uint16 position)
{
    if (content != nullptr && content->exprPedalMappingsWindow != nullptr)
        content->exprPedalMappingsWindow->pedalValue = position;
}
