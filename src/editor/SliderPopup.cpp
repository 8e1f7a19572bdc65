/*
 * Lays a preview over the half of a parameter view that the pressed knob is not in. updateContent
 * picks that half, shows the preview for the popup's type, runs the special-tabs command and then
 * calls resized, which moves the popup and places the preview. The chosen side is kept in above,
 * which both resized and paint read.
 */
#include "editor/SliderPopup.h"

#include "app/MainWindow.h"
#include "editor/ParameterControls.h"
#include "ui/LookAndFeel.h"

namespace
{
constexpr int groundColourId = qv_ColourIds::panelColourId;

SliderPopup::PreviewFactory& previewFactory()
{
    static SliderPopup::PreviewFactory factory;
    return factory;
}

int centreYInWindow (const juce::Component& c)
{
    const auto* window = c.getTopLevelComponent();
    return window->getLocalPoint (&c, juce::Point<int>()).y + c.getHeight() / 2;
}
} // namespace

void SliderPopup::setPreviewFactory (PreviewFactory factory)
{
    previewFactory() = std::move (factory);
}

SliderPopup::SliderPopup (int type)
    : popupType (type)
{
    // The knob under the popup keeps its drag.
    setInterceptsMouseClicks (false, false);
}

SliderPopup::~SliderPopup() = default;

void SliderPopup::showPreview (std::unique_ptr<SliderPopupPreview>& preview, int type)
{
    // Tried again on each call while the preview is still null, so a factory installed later, or
    // one that gave null before, still gets its chance.
    if (preview == nullptr && previewFactory())
    {
        preview = previewFactory() (type);

        if (preview != nullptr)
            addChildComponent (*preview);
    }

    if (preview != nullptr)
    {
        preview->setVisible (true);
        preview->updateFromData();
    }
}

void SliderPopup::updateContent (ParameterControlComponentBase* control)
{
    // Without a control or a parent the side chosen last stays. A knob centred exactly on the
    // view's middle counts as low, so the popup takes the upper half.
    if (control != nullptr)
        if (const auto* parent = getParentComponent())
            above = centreYInWindow (*control) >= centreYInWindow (*parent);

    if (popupType == gainResponseType)
    {
        showPreview (gainResponsePreview, popupType);
    }
    else if (popupType == waveformType)
    {
        showPreview (waveformPreview, popupType);
    }
    else
    {
        for (auto* preview : { waveformPreview.get(), gainResponsePreview.get() })
            if (preview != nullptr)
                preview->setVisible (false);
    }

    MainWindow::getApplicationCommandManager()->invokeDirectly (updateSpecialTabsCommandId, false);
    // The side can change while the size does not, and JUCE then sends no resized of its own.
    resized();
}

void SliderPopup::resized()
{
    if (popupType != waveformType && popupType != gainResponseType)
        return;

    const auto w = getWidth(), h = getHeight();
    setTopLeftPosition (0, above ? 0 : h);
    const auto t = above ? 0 : h / 10;

    if (waveformPreview != nullptr)
        waveformPreview->setBounds (0, t, w, h);

    // With h = 200 the band is 20: this preview spans 0 to 180 in the upper half and 20 to 200 in
    // the lower one, clear of the fade either way.
    if (gainResponsePreview != nullptr)
        gainResponsePreview->setBounds (0, t, w, h - h / 10);
}

void SliderPopup::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto band = h / 10;
    const auto ground = findColour (groundColourId);

    // The band is left out of the fill: it fades the popup into the view on the side facing the knob.
    if (above)
    {
        g.setColour (ground);
        g.fillRect (0, 0, w, h - band);
        g.setGradientFill (juce::ColourGradient (ground, 0.0f, (float) (h - band), ground.withAlpha ((juce::uint8) 0), 0.0f, (float) h, false));
        g.fillRect (0, h - band, w, band);
    }
    else
    {
        g.setColour (ground);
        g.fillRect (0, band, w, h - band);
        g.setGradientFill (juce::ColourGradient (ground.withAlpha ((juce::uint8) 0), 0.0f, 0.0f, ground, 0.0f, (float) band, false));
        g.fillRect (0, 0, w, band);
    }
}
