// The mapping-curve editors of a "Modifier" tab: a black field showing the three curves of the tab's
// active modifier, the curve being edited on top and in full colour, with the live-position marker; its
// points are dragged up and down.
#pragma once

#include "modifiers/ModifierData.h"
#include "ui/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/*  The shared editor. It works on the tab's records in place (the tab owns them and keeps them alive
    longer than the editor); a drag writes the point into the record and invokes "Modifier values has
    changed" and then "Refresh ui for modifier controlled parameters" synchronously, so the editor page
    stores it in the model and then shows the new ranges. Message thread only. */
class ModifierMappingWindow : public juce::Component
{
public:
    explicit ModifierMappingWindow (juce::Array<modifierData>& records);
    ~ModifierMappingWindow() override;

    // Index of the first record with a curve flag set, or -1.
    int getIndexOfActiveModifier() const;

    // The one rule for live positions: stored only when within 0..1 (ends included, not NaN) and different
    // from the stored one, then repainted. Returns whether it was stored.
    bool setLiveValue (float newValue);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    virtual void drawMarker (int curve, juce::Graphics& g);
    // The shared point drawing: discs in the curve's colour, positions stored into dotX / dotY. Leaves
    // that colour on g for the subclasses' lines.
    virtual void drawAndConnectDots (int curve, juce::Graphics& g) = 0;

    static constexpr std::array<juce::uint32, 3> curveColours { qv_colours::curveGold, qv_colours::curveRed, qv_colours::curveBlue };

    // The curve's colour with each of red, green and blue divided by factor + 1 and truncated.
    static juce::Colour scaledColour (int curve, float factor);
    juce::Colour dimmedColour (int curve) const { return scaledColour (curve, dimFactor); }
    juce::Colour markerRingColour (int curve) const { return scaledColour (curve, markerRingFactor); }

    float liveValue = 0.0f;
    juce::Array<modifierData>* const modifiers;
    int selectedPoint = -1;
    int mouseDownY = -1;
    float dotDiameter = 15.0f;
    float markerDiameter = 30.0f;
    float dotCentreDiameter = 9.0f;
    float dimFactor = 1.5f;
    float markerRingFactor = 0.75f;

protected:
    // The curve of the active record, or null when there is none or the index is out of 0..2.
    const juce::Array<float>* activeCurveValues (int curve) const;
    juce::Colour colourForCurve (int curve) const;
    // The y at which a value is drawn: height × (1 - value) truncated towards zero (values outside
    // 0..1 fall outside the field and are clipped; a non-finite one lies on the top edge).
    int yForValue (float value) const;
    // Point positions of the curve as the last drawAndConnectDots stored them.
    juce::Point<float> storedDot (int curve, int point) const;
    void fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour) const;
    void drawLineBetween (juce::Graphics& g, int curve, int from, int to) const;
    void drawDotCentres (juce::Graphics& g, int curve) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifierMappingWindow)
};

// Knobs, the expression pedal and the toggle switch: points joined by solid lines.
class PotentiometerMappingWindow : public ModifierMappingWindow
{
public:
    using ModifierMappingWindow::ModifierMappingWindow;

    void drawAndConnectDots (int curve, juce::Graphics& g) override;
};

/*  The pressure footswitch: point 0 is the released value, drawn as a dashed "Default" level; the
    other points form the pressure curve, onto which the live marker snaps. */
class WempMappingWindow : public ModifierMappingWindow
{
public:
    using ModifierMappingWindow::ModifierMappingWindow;

    void drawMarker (int curve, juce::Graphics& g) override;
    void drawAndConnectDots (int curve, juce::Graphics& g) override;
};
