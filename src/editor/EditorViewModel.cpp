/*
 * Turns the selected slot's active template and the product definitions into the editor JSON text
 * and the layout records of the parameter tabs. buildModel empties both results and runs addTabs,
 * which gathers tab objects in one array, writes them out as text and then lays the views out.
 * While parameter tabs are gathered, addParameterView is called with the same running tab index,
 * which ties a view to its tab. Special, modifier and product settings tabs exist in the JSON
 * only. addTabs does not clear parameterViews itself, so running it again without buildModel would
 * append a second set.
 */
#include "editor/EditorViewModel.h"

#include "editor/EditorDefinitions.h"
#include "editor/EditorJson.h"

#include "templates/SonoplateEffectEditorMetadata.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace keys = editorjson;

namespace
{
using Member = std::pair<const char*, juce::var>;

// An object with its members in the order given; the readers rely on nothing but the keys, the order is
// kept for people reading the text.
juce::var makeObject (std::initializer_list<Member> members)
{
    auto object = std::make_unique<juce::DynamicObject>();

    for (const auto& [key, value] : members)
        object->setProperty (key, value);

    // The var counts references to the object and deletes it with the last one, so the unique_ptr
    // has to let go here; until then it frees the object if setting a member throws.
    return juce::var (object.release());
}

juce::String parameterName (const Parameter* parameter)
{
    // A parameter without metadata or a name gives an empty string, so callers can join or store
    // the result unchecked.
    if (parameter == nullptr || parameter->meta == nullptr || parameter->meta->name == nullptr)
        return {};

    return stringFromLatin1 (parameter->meta->name);
}

// One visible parameter is enough. An effect without parameters answers false, so
// addTabsOfTemplate passes over it.
bool hasVisibleParameter (SonoplateEffectSlot& slot, int e)
{
    const auto count = slot.getNumberOfParametersForEffect (e);

    for (int j = 0; j < count; ++j)
        if (slot.getParameterVisible (e, j))
            return true;

    return false;
}

juce::var specialTab (int type, int index)
{
    // The stored index is the tab's position among the special tabs, not its type: type 3 at
    // position 0 is written with "Tab type index" 0.
    switch (type)
    {
        case 0:
            return makeObject ({ { keys::tabName, keys::tabNameWaveform }, { keys::tabType, keys::tabTypeWaveform }, { keys::tabTypeIndex, index } });
        case 2:
            return makeObject ({ { keys::tabName, keys::tabNameExpressionPedal }, { keys::tabType, keys::tabTypeExpressionPedal }, { keys::tabTypeIndex, index } });
        case 3:
            return makeObject ({ { keys::tabName, keys::tabNameGainResponse }, { keys::tabType, keys::tabTypeGainResponse }, { keys::tabTypeIndex, index } });
        default:
            // Keeps its place among the special tabs; the editor makes no tab of it.
            return makeObject ({ { keys::tabTypeIndex, index } });
    }
}
} // namespace

//==============================================================================
EditorViewModel::EditorViewModel() = default;
EditorViewModel::~EditorViewModel() = default;

void EditorViewModel::buildModel()
{
    tabsJson = {};
    // Deletes the view objects too, so a pointer taken earlier from findParameterView must not be
    // used after a rebuild.
    parameterViews.clear (true);
    addTabs();
}

void EditorViewModel::addTabs()
{
    auto& model = dataModel.get();
    auto& products = model.products;
    auto* slot = products.getSelectedSlot();
    juce::Array<juce::var> tabs;

    // Without a template in the selected slot there is nothing to edit: no tab of any kind.
    if (slot != nullptr && slot->getActiveSonoplateEffect() != nullptr)
        addTabsOfTemplate (*slot, tabs);

    // The root is written even when no tab was added; readers then find the name and an empty
    // "Tabs" array.
    const auto root = makeObject ({ { keys::selectedSonoPlateName, model.getSelectedSonoplateName() }, { keys::tabs, tabs } });
    tabsJson = juce::JSON::toString (root, true);
    // Has to follow the tab building, which creates the views. While availableWidth is still 0 it
    // does nothing, and the views wait for a later layOutParameterViews call.
    layOutParameterViews();
}

void EditorViewModel::addTabsOfTemplate (SonoplateEffectSlot& slot, juce::Array<juce::var>& tabs)
{
    auto& model = dataModel.get();
    auto& products = model.products;

    // Parameter tabs, numbered over both kinds.
    int p = 0;
    const auto effects = slot.getNumberOfEffects();

    // e counts effects and p counts tabs, so the two drift apart. If effect 0 is skipped, effect 1
    // without subsections gets tab index 0 with effect id 1, and three subsections of effect 2
    // then take tab indexes 1, 2 and 3.
    for (int e = 0; e < effects; ++e)
    {
        const auto* effect = slot.getActiveEffect (e);

        // Tested for the whole effect before its subsections are looked at: when nothing in the
        // effect is visible, its subsection tabs are left out as well.
        if (effect == nullptr || ! hasVisibleParameter (slot, e))
            continue;

        if (effect->subSections.isEmpty())
        {
            // Asked only for effects without subsections. Skipping here leaves p alone, so the tab
            // indexes have no gaps.
            if (! products.isEffectShown (e))
                continue;

            tabs.add (makeObject ({ { keys::tabName, effect->name },
                                    { keys::tabType, keys::tabTypeParameters },
                                    { keys::tabTypeIndex, p },
                                    { keys::tabEffectId, e } }));
            // Subsection -1 stands for the whole effect; findParameterView must be given the same
            // -1 to find this view.
            addParameterView (e, -1, p, effect->name);
            ++p;
            continue;
        }

        // Subsection tabs are always offered, whatever their parameters' visibility.
        for (int s = 0; s < effect->subSections.size(); ++s)
        {
            const auto& subsectionName = effect->subSections.getReference (s).name;
            tabs.add (makeObject ({ { keys::tabName, subsectionName },
                                    { keys::tabType, keys::tabTypeSubsection },
                                    { keys::tabTypeIndex, p },
                                    { keys::tabEffectId, e },
                                    { keys::tabSubsectionId, s } }));
            addParameterView (e, s, p, subsectionName);
            ++p;
        }
    }

    auto& active = model.connectedProduct.activeSlot;
    const auto specialTabs = active.getNumberOfSpecialTabs();

    // Special tabs are numbered from 0 on their own, independent of p.
    for (int i = 0; i < specialTabs; ++i)
        tabs.add (specialTab (active.getSpecialTabType (i), i));

    addModifierTabs (tabs);

    // The product settings tab.
    const auto settings = editordefinitions::settingsToShow (products.getDefinitions().findLast (products.getConnectedMidiId()));
    const auto* product = products.getCurrentProduct();
    const auto hasStatusParameters = ! slot.getStatusParametersToControl().isEmpty();

    // Any one reason is enough for this tab: status parameters to control, a setting to show, or a
    // product with DIP switches or an expression pedal. A null product only rules out the last of
    // these.
    if (hasStatusParameters || ! settings.empty() || (product != nullptr && (product->hasDipSwitches || product->hasExpressionPedal)))
    {
        auto tab = makeObject ({ { keys::tabName, keys::tabNameProductSettings },
                                 { keys::tabType, keys::tabTypeProductSettings },
                                 { keys::tabTypeIndex, 0 } });

        if (! settings.empty())
        {
            juce::Array<juce::var> list;

            for (const auto& setting : settings)
                list.add (makeObject ({ { keys::groupName, setting.groupName }, { keys::settingKey, setting.key } }));

            // The var refers to the object rather than holding a copy, so the list lands in the
            // tab added below. With no settings the key is left out altogether.
            tab.getDynamicObject()->setProperty (keys::commandProtocolSettingsToShow, list);
        }

        tabs.add (tab);
    }
}

void EditorViewModel::addModifierTabs (juce::Array<juce::var>& tabs)
{
    auto& products = dataModel->products;
    const auto templateName = products.getNameOfCurrentlyActiveSonoplateEffect().toStdString();
    const auto modifierTabs = editordefinitions::resolveModifierTabs (products.getDefinitions(), products.getConnectedMidiId(), templateName);

    if (modifierTabs.empty())
        return;

    // The parameters in the order the modifiers number them from 1; the modifier tab offers element k as
    // the parameter at position k + 1. The same list for every tab.
    juce::Array<juce::var> names;
    auto* slot = products.getSelectedSlot();
    int e = 0;
    int p = 0;

    // Each successful lookup fills e and p with the effect and parameter at that position; the
    // first position without a parameter ends the loop. With no slot the list stays empty.
    for (int position = 1; slot != nullptr && products.findParameterAtVisiblePosition (position, e, p); ++position)
    {
        const auto* effect = slot->getActiveEffect (e);
        const auto text = (effect != nullptr ? effect->name : juce::String()) + " - " + parameterName (products.findParameter (static_cast<unsigned int> (e), static_cast<unsigned int> (p)));
        auto entry = std::make_unique<juce::DynamicObject>();
        // Each entry is an object with a single member, named by the zero-based position as text:
        // the parameter at position 3 is stored under "2".
        entry->setProperty (juce::String (position - 1), text);
        names.add (juce::var (entry.release()));
    }

    for (int t = 0; t < static_cast<int> (modifierTabs.size()); ++t)
    {
        const auto& modifierTab = modifierTabs[static_cast<std::size_t> (t)];
        juce::Array<juce::var> positions;

        for (const auto& position : modifierTab.positions)
            positions.add (makeObject ({ { keys::modifierId, position.id }, { keys::modifierType, position.type } }));

        tabs.add (makeObject ({ { keys::tabName, modifierTab.name },
                                { keys::tabType, keys::tabTypeModifier },
                                { keys::tabTypeIndex, t },
                                { keys::modifierParameterNames, names },
                                { keys::modifiers, positions } }));
    }
}

// First collects candidate parameter indexes, then makes controls for those in range and visible.
// If there are candidates but none is visible, the view is still appended, without controls, so an
// offered subsection tab keeps its record.
void EditorViewModel::addParameterView (int effect, int subsection, int tabIndex, juce::String name)
{
    auto* slot = dataModel->products.getSelectedSlot();
    const auto* fx = slot != nullptr ? slot->getActiveEffect (effect) : nullptr;

    if (fx == nullptr)
        return;

    const auto count = slot->getNumberOfParametersForEffect (effect);
    juce::Array<int> candidates;

    if (subsection == -1)
    {
        for (int c = 0; c < count; ++c)
            candidates.add (c);
    }
    else if (juce::isPositiveAndBelow (subsection, fx->subSections.size()))
    {
        for (const auto& entry : fx->subSections.getReference (subsection).parameters)
            candidates.add (entry.index);
    }

    if (candidates.isEmpty())
        return;

    auto view = std::make_unique<ViewModelParameterView> (name, effect, subsection, tabIndex);

    for (const auto c : candidates)
    {
        // Subsection entries carry their own indexes, which may lie outside the effect: with a
        // count of 5, an entry of 5 is dropped before the slot is asked about it.
        if (! juce::isPositiveAndBelow (c, count) || ! slot->getParameterVisible (effect, c))
            continue;

        auto control = std::make_unique<parameterViewControl>();
        control->controlType = fx->info != nullptr ? SonoplateEffectEditorMetadata::getControlType (*fx->info, c) : 0;
        control->parameterIndex = c;
        control->name = parameterName (fx->getParameter (c));
        // Types above 2 are marked to begin a row. Type 0, also used when the effect has no info,
        // is not.
        control->startsNewRow = control->controlType > 2;
        view->controls.add (control.release());
    }

    // Must come after the controls are added, because it only fills in controls already in the
    // view.
    updateModifierControlledParameters (view.get());

    view->shouldShowSliderPopUp = fx->info != nullptr && SonoplateEffectEditorMetadata::hasSliderPopup (*fx->info);
    view->sliderPopupType = fx->info != nullptr ? fx->info->sliderPopupType : -1;
    // Builds again because the build inside updateModifierControlledParameters ran before the
    // popup fields were set.
    view->buildLayout();
    parameterViews.add (view.release());
}

void EditorViewModel::updateModifierControlledParameters (ViewModelParameterView* view)
{
    if (view == nullptr)
        return;

    auto& model = dataModel.get();
    auto& products = model.products;
    const auto templateName = products.getNameOfCurrentlyActiveSonoplateEffect().toStdString();
    juce::StringArray shownIds;

    for (const auto& id : products.getDefinitions().getModifierIDs (products.getConnectedMidiId(), templateName))
        shownIds.add (stringFromUtf8 (id));

    for (auto* control : view->controls)
    {
        // Emptied first so that a repeated call on the same view does not list a modifier twice.
        control->visibleModifierIds.clearQuick();
        control->hiddenModifierIds.clearQuick();
    }

    for (const auto& driven : model.connectedProduct.activeSlot.getParametersControlledByModifiers())
    {
        if (driven.effectIndex != view->effectIndex)
            continue;

        const auto shown = shownIds.contains (driven.modifierId);

        // Runs on after a match, so two controls for the same parameter both get the id. A
        // parameter driven by several modifiers collects one id from each entry.
        for (auto* control : view->controls)
            if (control->parameterIndex == driven.parameterIndex)
                (shown ? control->visibleModifierIds : control->hiddenModifierIds).add (driven.modifierId);
    }

    view->buildLayout();
}

int EditorViewModel::getParameterViewWidth() const
{
    // An available width of 800 gives 635, and 400 gives 400.
    return juce::jmin (availableWidth, parameterViewMaxWidth);
}

void EditorViewModel::layOutParameterViews()
{
    if (availableWidth <= 0)
        return;

    const auto width = getParameterViewWidth();

    for (auto* view : parameterViews)
        view->resized (width);
}

const ViewModelParameterView* EditorViewModel::findParameterView (int effect, int subsection) const
{
    for (const auto* view : parameterViews)
        if (view->effectIndex == effect && view->subsectionIndex == subsection)
            return view;

    return nullptr;
}
