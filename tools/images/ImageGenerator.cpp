// Draws the user interface's pictures, one PNG for each row of the picture table, with JUCE's software
// renderer: no display, no fonts, and the same bytes on every run.
//
//     sonoplate-ui-images --table pictures.tsv --out <folder>

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <iostream>
#include <map>

namespace
{
using Draw = std::function<void (juce::Graphics&, float w, float h)>;

// All colours here are written as alpha, red, green, blue; the leading ff makes them opaque.
const juce::Colour active (0xffe2e2e2);
const juce::Colour inactive (0xff35454d);
const juce::Colour light (0xffe2e2e2);
const juce::Colour slate (0xff2a657b);
const juce::Colour dark (0xff0e222c);
const juce::Colour red (0xff9b0000);
const juce::Colour green (0xff2e9b3c);
// The on/off switch's marks, bright enough to read on its dark ground.
const juce::Colour switchGreen (0xff3fc254);
// Also used for the lamp on the program's icon.
const juce::Colour switchRed (0xffe0403a);

// The rounded ends reach half the thickness beyond the path's end points, so a 20-pixel stroke
// needs 10 free pixels around its path to avoid being cut off at the picture's edge.
void stroke (juce::Graphics& g, const juce::Path& p, float thickness)
{
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The tip is at the second point, and the head is part of the given length: from y = 30 to y = 150
// with a 56-pixel head, the shaft ends at y = 94. Callers fill the returned path; it is an
// outline, not a line to stroke.
juce::Path arrow (float x1, float y1, float x2, float y2, float thickness, float headWidth, float headLength)
{
    juce::Path p;
    p.addArrow ({ x1, y1, x2, y2 }, thickness, headWidth, headLength);
    return p;
}

// The navigation symbols, 192 x 192.
void user (juce::Graphics& g, float, float)
{
    g.fillEllipse (66.0f, 20.0f, 60.0f, 60.0f);
    juce::Path body;
    // JUCE measures these angles clockwise from the top, so minus to plus a quarter turn keeps the
    // ellipse's upper half. Its box reaches down to y = 246, but the shape ends at the centre
    // line, y = 96 + 75 = 171, inside the picture.
    body.addPieSegment (36.0f, 96.0f, 120.0f, 150.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, 0.0f);
    g.fillPath (body);
}

void library (juce::Graphics& g, float, float)
{
    g.fillRoundedRectangle (30.0f, 36.0f, 32.0f, 126.0f, 4.0f);
    g.fillRoundedRectangle (72.0f, 50.0f, 32.0f, 112.0f, 4.0f);
    juce::Path leaning;
    leaning.addRoundedRectangle (112.0f, 44.0f, 32.0f, 118.0f, 4.0f);
    // The pivot is the middle of the book's foot (112 + 16, 44 + 118), so the foot stays near the
    // shelf while the negative angle, counterclockwise on screen, leans the top left onto the
    // second book.
    leaning.applyTransform (juce::AffineTransform::rotation (-0.3f, 128.0f, 162.0f));
    g.fillPath (leaning);
    g.fillRect (24.0f, 164.0f, 144.0f, 8.0f);
}

void templates (juce::Graphics& g, float, float)
{
    // A step of 72 with 64-pixel tiles leaves gaps of 8. The tiles span 28..92 and 100..164, which
    // leaves the same margin of 28 on every side of 192.
    for (auto row = 0; row < 2; ++row)
        for (auto column = 0; column < 2; ++column)
            g.fillRoundedRectangle (28.0f + (float) column * 72.0f, 28.0f + (float) row * 72.0f, 64.0f, 64.0f, 10.0f);
}

void favorites (juce::Graphics& g, float, float)
{
    juce::Path star;
    // The top point reaches the full 84 above the centre, but the two lowest points only about 68
    // below it. From a centre at y = 100 the star therefore spans about 16..168.
    star.addStar ({ 96.0f, 100.0f }, 5, 36.0f, 84.0f);
    g.fillPath (star);
}

void pedal (juce::Graphics& g, float, float)
{
    g.fillRoundedRectangle (36.0f, 140.0f, 120.0f, 24.0f, 6.0f);
    juce::Path plate;
    plate.addRoundedRectangle (44.0f, 40.0f, 104.0f, 28.0f, 8.0f);
    // The pivot is on the base's top edge, 86 below the plate's middle. The turn therefore does
    // two things: it raises the plate's right end and swings the whole plate about 37 pixels to
    // the left.
    plate.applyTransform (juce::AffineTransform::rotation (-0.45f, 96.0f, 140.0f));
    g.fillPath (plate);
    g.fillEllipse (86.0f, 128.0f, 20.0f, 20.0f);
}

// The navigation bar draws its label over the lower quarter of the symbol (a 48-pixel symbol from y = 6
// of the 60-pixel button, the label's letters from y = 42): each symbol is shrunk into the square's upper
// part, about its top centre, so it ends above y = 125 of 192 (31 of 48).
constexpr float navigationSymbolScale = 0.72f;

// Sets the colour and the transform before calling the symbol, so the symbol functions above set
// no colour of their own. They ignore the size they are given and draw in fixed 192 x 192
// coordinates, so their table rows need that size.
Draw navigationSymbol (juce::Colour colour, void (*draw) (juce::Graphics&, float, float))
{
    return [colour, draw] (juce::Graphics& g, float w, float h)
    {
        g.setColour (colour);
        // The pivot on the top edge keeps the symbol centred across and pulls it upwards. The
        // library's shelf, the lowest shape, ends at 172 * 0.72 = 124. The transform stays on this
        // Graphics object, which serves one picture only.
        g.addTransform (juce::AffineTransform::scale (navigationSymbolScale, navigationSymbolScale, w / 2.0f, 0.0f));
        draw (g, w, h);
    };
}

// The library rows' icons, 180 x 180, kept above the label band in the lower third.
void renameIcon (juce::Graphics& g, float, float)
{
    g.setColour (light);
    juce::Path pencil;
    pencil.addRoundedRectangle (40.0f, 62.0f, 90.0f, 22.0f, 3.0f);
    pencil.addTriangle (130.0f, 62.0f, 130.0f, 84.0f, 150.0f, 73.0f);
    // The pencil is built lying flat with its tip at x = 150, then turned about its middle (95,
    // 73). The tip ends up near (140, 42), pointing up and to the right.
    pencil.applyTransform (juce::AffineTransform::rotation (-0.6f, 95.0f, 73.0f));
    g.fillPath (pencil);
    g.fillRect (36.0f, 112.0f, 108.0f, 5.0f);
}

void copyIcon (juce::Graphics& g, float, float)
{
    g.setColour (light);
    // The rear sheet is an outline and the front one is solid. Both have the same colour, so the
    // outline merges into the front sheet where they overlap.
    g.drawRoundedRectangle (52.0f, 28.0f, 62.0f, 72.0f, 6.0f, 7.0f);
    g.fillRoundedRectangle (72.0f, 46.0f, 62.0f, 72.0f, 6.0f);
}

void deleteIcon (juce::Graphics& g, float, float)
{
    g.setColour (light);
    g.fillRoundedRectangle (50.0f, 34.0f, 80.0f, 10.0f, 3.0f);
    g.fillRoundedRectangle (78.0f, 24.0f, 24.0f, 12.0f, 3.0f);
    juce::Path bin;
    // The corners go round from the top left, which makes the bin taper from 68 to 52 pixels. It
    // ends at y = 118, just above the lower third that starts at 120.
    bin.addQuadrilateral (56.0f, 50.0f, 124.0f, 50.0f, 116.0f, 118.0f, 64.0f, 118.0f);
    g.fillPath (bin);
}

// The dialogs' pictures, 210 x 210.
void download (juce::Graphics& g, float, float)
{
    g.setColour (light);
    // The arrow's tip at y = 150 stays 16 pixels clear of the bar below it.
    g.fillPath (arrow (105.0f, 30.0f, 105.0f, 150.0f, 26.0f, 80.0f, 56.0f));
    g.fillRoundedRectangle (40.0f, 166.0f, 130.0f, 14.0f, 5.0f);
}

void textField (juce::Graphics& g, float, float)
{
    g.setColour (light);
    g.drawRoundedRectangle (20.0f, 72.0f, 170.0f, 66.0f, 10.0f, 6.0f);
    // The text cursor is centred in the field: both have their middle at y = 105.
    g.fillRect (60.0f, 84.0f, 6.0f, 42.0f);
}

void wasteBin (juce::Graphics& g, float, float)
{
    g.setColour (light);
    g.fillRoundedRectangle (45.0f, 40.0f, 120.0f, 14.0f, 4.0f);
    g.fillRoundedRectangle (85.0f, 26.0f, 40.0f, 16.0f, 4.0f);
    juce::Path bin;
    bin.addQuadrilateral (55.0f, 62.0f, 155.0f, 62.0f, 143.0f, 184.0f, 67.0f, 184.0f);
    g.fillPath (bin);
    // The bars are painted over the bin in the dark colour, not cut out of it, so they stay dark
    // even where the picture's ground is transparent.
    g.setColour (dark);
    for (auto x : { 82.0f, 102.0f, 122.0f })
        g.fillRoundedRectangle (x, 78.0f, 7.0f, 90.0f, 3.0f);
}

void copySquare (juce::Graphics& g, float, float)
{
    g.setColour (light);
    g.drawRoundedRectangle (40.0f, 30.0f, 100.0f, 110.0f, 10.0f, 10.0f);
    g.fillRoundedRectangle (74.0f, 66.0f, 100.0f, 110.0f, 10.0f);
}

void exclamation (juce::Graphics& g, float, float)
{
    // The disc has to come first, since the white mark is painted over it. The bar and the dot
    // share the disc's centre line, x = 105.
    g.setColour (red);
    g.fillEllipse (15.0f, 15.0f, 180.0f, 180.0f);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (93.0f, 45.0f, 24.0f, 88.0f, 10.0f);
    g.fillEllipse (92.0f, 146.0f, 26.0f, 26.0f);
}

void tick (juce::Graphics& g, float, float)
{
    g.setColour (green);
    g.fillEllipse (15.0f, 15.0f, 180.0f, 180.0f);
    g.setColour (juce::Colours::white);
    juce::Path mark;
    // One path of two segments, so the stroke gets a rounded joint at the low point and rounded
    // ends.
    mark.startNewSubPath (58.0f, 108.0f);
    mark.lineTo (92.0f, 142.0f);
    mark.lineTo (154.0f, 74.0f);
    stroke (g, mark, 20.0f);
}

// Shared by the two pedal pictures below. pivotX is one end of the plate, 30 or 180, and that end
// stays in place just above the base while the other rises by about 150 * sin(0.35) = 51 pixels.
// The angle's sign has to match the pivot, or the free end would turn down into the base.
void pedalPosition (juce::Graphics& g, float angle, float pivotX)
{
    g.setColour (light);
    g.fillRoundedRectangle (30.0f, 150.0f, 150.0f, 24.0f, 6.0f);
    juce::Path plate;
    plate.addRoundedRectangle (30.0f, 120.0f, 150.0f, 22.0f, 8.0f);
    plate.applyTransform (juce::AffineTransform::rotation (angle, pivotX, 142.0f));
    g.fillPath (plate);
}

void heelDown (juce::Graphics& g, float, float)
{
    // Pivoting on the left end with a negative angle lifts the right end; the arrow points down at
    // the end that stays low.
    pedalPosition (g, -0.35f, 30.0f);
    g.setColour (light);
    g.fillPath (arrow (50.0f, 40.0f, 50.0f, 100.0f, 12.0f, 34.0f, 24.0f));
}

void toeDown (juce::Graphics& g, float, float)
{
    // The mirror image of heelDown: the right end stays down and a positive angle lifts the left
    // one.
    pedalPosition (g, 0.35f, 180.0f);
    g.setColour (light);
    g.fillPath (arrow (160.0f, 40.0f, 160.0f, 100.0f, 12.0f, 34.0f, 24.0f));
}

void laptopUpload (juce::Graphics& g, float, float)
{
    g.setColour (light);
    g.drawRoundedRectangle (45.0f, 70.0f, 120.0f, 80.0f, 6.0f, 8.0f);
    g.fillRoundedRectangle (20.0f, 156.0f, 170.0f, 14.0f, 5.0f);
    // The start lies below the tip, so the arrow points upwards, from inside the screen out
    // through its top edge.
    g.fillPath (arrow (105.0f, 134.0f, 105.0f, 20.0f, 14.0f, 44.0f, 30.0f));
}

// The board's pictures.
Draw footswitch (juce::Colour body)
{
    // The colour is captured by value because the returned function is kept in the static table,
    // long after this call has ended.
    return [body] (juce::Graphics& g, float w, float h)
    {
        g.setColour (body);
        g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 24.0f);
        // The rim is derived from the body colour, so one function serves both the light and the
        // dark switch.
        g.setColour (body.darker (0.4f));
        g.drawRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 24.0f, 4.0f);
        g.setColour (juce::Colour (0xff8c8c8c));
        g.fillEllipse (w / 2.0f - 55.0f, h / 2.0f - 55.0f, 110.0f, 110.0f);
        g.setColour (juce::Colour (0xffc8c8c8));
        g.fillEllipse (w / 2.0f - 40.0f, h / 2.0f - 40.0f, 80.0f, 80.0f);
    };
}

void expressionPedal (juce::Graphics& g, float w, float h)
{
    g.setColour (juce::Colour (0xff3c4a52));
    g.fillRoundedRectangle (2.0f, h - 26.0f, w - 4.0f, 24.0f, 6.0f);
    juce::Path plate;
    plate.addRoundedRectangle (10.0f, 30.0f, w - 20.0f, 26.0f, 8.0f);
    // Pivoting at the plate's lower right corner keeps that end in place; the negative angle
    // lowers the left end by about 12 pixels for each 100 of the plate's length.
    plate.applyTransform (juce::AffineTransform::rotation (-0.12f, w - 10.0f, 56.0f));
    g.setColour (juce::Colour (0xff6b7b83));
    g.fillPath (plate);
}

void chainLink (juce::Graphics& g, float, float)
{
    g.setColour (juce::Colours::black);
    // The links span x = 3..31 and 23..51, so they overlap by 8 pixels and read as joined.
    g.drawRoundedRectangle (3.0f, 8.0f, 28.0f, 17.0f, 8.0f, 5.0f);
    g.drawRoundedRectangle (23.0f, 8.0f, 28.0f, 17.0f, 8.0f, 5.0f);
}

// The on/off switch, 198 x 96: a check mark on the left half, a cross on the right half, on a rounded
// ground. The switch's thumb covers the mark of the state it is not in: off covers the check, on the cross.
Draw onOffTrack (juce::Colour ground, juce::Colour outline, juce::Colour check, juce::Colour cross)
{
    // Everything is captured by value: the parameters are gone by the time the table's function
    // runs.
    return [=] (juce::Graphics& g, float w, float h)
    {
        // The outline is centred on this rectangle's edge, half of its 3 pixels outside. The inset
        // of 3 keeps it from being cut off by the picture's edge.
        const juce::Rectangle<float> body (3.0f, 3.0f, w - 6.0f, h - 6.0f);
        g.setColour (ground);
        g.fillRoundedRectangle (body, 18.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (body, 18.0f, 3.0f);

        // Each mark sits under the thumb's place: its centre at a quarter of the width from its edge.
        const auto markSize = h * 0.4f, thickness = h * 0.1f, cy = h / 2.0f;
        const auto checkX = w * 0.26f, crossX = w * 0.74f;

        juce::Path tick;
        tick.startNewSubPath (checkX - markSize * 0.5f, cy);
        tick.lineTo (checkX - markSize * 0.12f, cy + markSize * 0.4f);
        tick.lineTo (checkX + markSize * 0.5f, cy - markSize * 0.42f);
        g.setColour (check);
        stroke (g, tick, thickness);

        juce::Path x;
        const auto half = markSize * 0.4f;
        x.startNewSubPath (crossX - half, cy - half);
        x.lineTo (crossX + half, cy + half);
        // A new sub-path starts the second diagonal; a lineTo here would draw a third line down
        // the cross's right side.
        x.startNewSubPath (crossX + half, cy - half);
        x.lineTo (crossX - half, cy + half);
        g.setColour (cross);
        stroke (g, x, thickness);
    };
}

// The switch's thumb, 84 x 78: a rounded square with three vertical grip bars.
Draw onOffThumb (juce::Colour body, juce::Colour bars)
{
    return [=] (juce::Graphics& g, float w, float h)
    {
        // The shadow is drawn first and has the body's size, 4 pixels lower, so only a strip below
        // the body stays visible. The h - 8 leaves room for it: at a height of 78 the body spans
        // 2..72 and the shadow 6..76.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (4.0f, 6.0f, w - 8.0f, h - 8.0f, 10.0f);
        g.setColour (body);
        g.fillRoundedRectangle (4.0f, 2.0f, w - 8.0f, h - 8.0f, 10.0f);

        g.setColour (bars);
        // top centres the bars in the body, not in the picture, whose lower part holds the shadow.
        // At 84 x 78 a bar is about 5.9 x 32.8, the bars are 13.4 apart, and top is 2 + (70 -
        // 32.8) / 2 = 20.6.
        const auto barW = w * 0.07f, barH = h * 0.42f, gap = w * 0.16f, top = 2.0f + (h - 8.0f - barH) / 2.0f;
        for (const auto offset : { -gap, 0.0f, gap })
            g.fillRoundedRectangle (w / 2.0f + offset - barW / 2.0f, top, barW, barH, barW / 2.0f);
    };
}

void saveArrow (juce::Graphics& g, float w, float h)
{
    g.setColour (light);
    g.fillPath (arrow (w / 2.0f, 4.0f, w / 2.0f, 62.0f, 14.0f, 44.0f, 28.0f));
    juce::Path tray;
    // The path stays open, so the tray has two sides and a floor but no lid. Its sides begin at y
    // = 56, above the arrow's tip at 62, so the arrow reaches into it.
    tray.startNewSubPath (8.0f, 56.0f);
    tray.lineTo (8.0f, h - 6.0f);
    tray.lineTo (w - 8.0f, h - 6.0f);
    tray.lineTo (w - 8.0f, 56.0f);
    stroke (g, tray, 9.0f);
}

// The modifier tab's pictures. The position sets are drawn as masks (the tab paints their opaque pixels
// in one colour), so each position differs in its outline, not its colours.
const juce::Colour knobGrey (0xffcfd3d5);
// Also the colour of the position masks below, and of the switch's disabled parts.
const juce::Colour knobSlate (0xff445b65);

// Knob pointer angles: the start of the travel, a quarter, straight up, three quarters, the end.
float knobAngle (int position)
{
    // Positions run from 0 to 4 and give -135, -67.5, 0, 67.5 and 135 degrees, clockwise from
    // straight up. The value is not clamped, so a position outside that range would point into the
    // gap at the bottom of the travel or beyond it.
    return juce::degreesToRadians (-135.0f + 67.5f * (float) position);
}

Draw knobPosition (int position)
{
    return [position] (juce::Graphics& g, float w, float h)
    {
        const juce::Point<float> centre (w / 2.0f, h / 2.0f);
        // The ring is 10 thick and centred on the radius, so the 10-pixel margin leaves 5 clear
        // pixels outside it.
        const auto radius = juce::jmin (w, h) / 2.0f - 10.0f;
        g.setColour (knobSlate);
        g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, 10.0f);
        juce::Path pointer;
        // Built around the origin and pointing up, so that an angle of 0 means straight up. With a
        // radius of 40 it runs from y = -36 to y = -4, clear of the knob's centre.
        pointer.addRoundedRectangle (-6.0f, -radius + 4.0f, 12.0f, radius * 0.8f, 5.0f);
        // Rotate first, then move to the centre. In the other order the pointer would swing around
        // the picture's top left corner.
        pointer.applyTransform (juce::AffineTransform::rotation (knobAngle (position)).translated (centre));
        g.fillPath (pointer);
    };
}

Draw knobFromAbove (juce::Colour body)
{
    return [body] (juce::Graphics& g, float w, float h)
    {
        const juce::Point<float> centre (w / 2.0f, h / 2.0f);
        const auto radius = juce::jmin (w, h) / 2.0f - 4.0f;
        g.setColour (body);
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        g.setColour (body.darker (0.5f));
        // A ring at 0.8 of the radius, hence the diameter of 1.6 times the radius, suggests the
        // knob's raised cap.
        g.drawEllipse (centre.x - radius * 0.8f, centre.y - radius * 0.8f, 1.6f * radius, 1.6f * radius, 4.0f);
        // The pointer stands straight up, from 0.95 down to 0.35 of the radius, and crosses the
        // ring.
        g.fillRoundedRectangle (centre.x - 6.0f, centre.y - radius * 0.95f, 12.0f, radius * 0.6f, 5.0f);
    };
}

// The lever of the toggle switch: -1 at one end, 0 in the middle, 1 at the other end.
Draw toggleSwitch (juce::Colour colour, float lever)
{
    return [colour, lever] (juce::Graphics& g, float w, float h)
    {
        // The centre is below the middle to leave room for the lever: standing upright, its knob
        // reaches 0.58 of the height above the centre, up to 0.04 from the top.
        const juce::Point<float> centre (w / 2.0f, h * 0.62f);
        const auto radius = juce::jmin (w, h) * 0.3f;
        g.setColour (colour);
        // The line grows with the picture but never gets thinner than 3 pixels: a width of 120
        // gives 6, and widths below 60 stay at 3.
        g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, juce::jmax (3.0f, w / 20.0f));
        juce::Path stick;
        // The lever is built upright with its lower end on the origin, so the rotation below turns
        // it about the switch's centre.
        stick.addRoundedRectangle (-w / 24.0f, -h * 0.5f, w / 12.0f, h * 0.5f, w / 48.0f);
        stick.addEllipse (-w / 12.0f, -h * 0.58f, w / 6.0f, w / 6.0f);
        // A full lever of -1 or 1 is 0.6 radians, about 34 degrees, to the left or to the right.
        stick.applyTransform (juce::AffineTransform::rotation (lever * 0.6f).translated (centre));
        g.fillPath (stick);
    };
}

// A footswitch from the side, its cap pressed down by pressed (0 released .. 1 fully pressed).
Draw footswitchPosition (float pressed)
{
    return [pressed] (juce::Graphics& g, float w, float h)
    {
        g.setColour (knobSlate);
        g.fillRoundedRectangle (w * 0.1f, h * 0.7f, w * 0.8f, h * 0.2f, 4.0f);
        const auto travel = h * 0.3f;
        // The cap's top moves from 0.15 of the height when released to 0.45 when fully pressed;
        // its bottom, 0.1 lower, still stays above the housing at 0.7.
        const auto capTop = h * 0.15f + pressed * travel;
        // The stem fills the space down to the housing and shortens as the cap goes down, from
        // 0.47 of the height to 0.17. It starts 0.02 above the cap's lower edge, so no gap shows
        // between them.
        g.fillRect (w * 0.45f, capTop + h * 0.08f, w * 0.1f, h * 0.7f - capTop - h * 0.08f);
        g.fillRoundedRectangle (w * 0.3f, capTop, w * 0.4f, h * 0.1f, 3.0f);
    };
}

// An expression pedal from the side, tilted from heel down (-1) to toe down (1).
Draw pedalTilt (float tilt)
{
    return [tilt] (juce::Graphics& g, float w, float h)
    {
        g.setColour (knobSlate);
        g.fillRoundedRectangle (w * 0.08f, h * 0.72f, w * 0.84f, h * 0.16f, 4.0f);
        juce::Path plate;
        plate.addRoundedRectangle (w * 0.1f, h * 0.5f, w * 0.8f, h * 0.12f, 4.0f);
        // The pivot is the middle of the plate's lower edge. A positive tilt turns clockwise and
        // lowers the right end, so the toe is on the right; full tilt is 0.35 radians, about 20
        // degrees.
        plate.applyTransform (juce::AffineTransform::rotation (tilt * 0.35f, w * 0.5f, h * 0.62f));
        g.fillPath (plate);
    };
}

// The footswitch and the pedal of the "WEMP" and "EXPRESSION PEDAL" tabs' buttons, side views in the
// middle of a wide transparent ground; filled or as a white outline behind the button.
void footswitchSide (juce::Graphics& g, float w, float h, bool filled)
{
    // The three parts join without gaps: the cap ends at 0.28 of the height, where the stem
    // begins, and the stem ends at 0.55, the housing's top. The colour comes from the caller.
    const juce::Rectangle<float> housing (w * 0.3f, h * 0.55f, w * 0.4f, h * 0.35f);
    const juce::Rectangle<float> cap (w * 0.4f, h * 0.12f, w * 0.2f, h * 0.16f);
    const juce::Rectangle<float> stem (w * 0.47f, h * 0.28f, w * 0.06f, h * 0.27f);
    if (filled)
    {
        g.fillRoundedRectangle (housing, 12.0f);
        g.fillRoundedRectangle (cap, 8.0f);
        g.fillRect (stem);
        return;
    }
    g.drawRoundedRectangle (housing, 12.0f, 6.0f);
    g.drawRoundedRectangle (cap, 8.0f, 6.0f);
    // drawRect keeps its line inside the rectangle, while the rounded outlines above are centred
    // on their edges.
    g.drawRect (stem, 6.0f);
}

// One path for both the filled and the outlined pedal, so that the two pictures have the same
// shape. The pivot at the lower right corner makes the left end dip.
juce::Path pedalPlate (float w, float h)
{
    juce::Path plate;
    plate.addRoundedRectangle (w * 0.3f, h * 0.35f, w * 0.42f, h * 0.14f, 10.0f);
    plate.applyTransform (juce::AffineTransform::rotation (-0.12f, w * 0.72f, h * 0.49f));
    return plate;
}

void pedalSide (juce::Graphics& g, float w, float h, bool filled)
{
    const juce::Rectangle<float> base (w * 0.28f, h * 0.7f, w * 0.46f, h * 0.18f);
    // Like footswitchSide, this sets no colour: sideView or pedalUnplugged has to do so first.
    if (filled)
    {
        g.fillRoundedRectangle (base, 10.0f);
        g.fillPath (pedalPlate (w, h));
        return;
    }
    g.drawRoundedRectangle (base, 10.0f, 6.0f);
    g.strokePath (pedalPlate (w, h), juce::PathStrokeType (6.0f));
}

// Binds a colour and a style to one of the side views, so the table can hold it as a Draw. A plain
// function pointer is enough because neither shape carries data.
Draw sideView (juce::Colour colour, void (*draw) (juce::Graphics&, float, float, bool), bool filled)
{
    return [colour, draw, filled] (juce::Graphics& g, float w, float h)
    {
        g.setColour (colour);
        draw (g, w, h, filled);
    };
}

void pedalUnplugged (juce::Graphics& g, float w, float h)
{
    g.setColour (knobSlate);
    pedalSide (g, w, h, true);
    juce::Path cable;
    cable.startNewSubPath (w * 0.76f, h * 0.8f);
    // The two control points bend the cable into an S: it leaves the pedal level, just right of
    // the base's end at 0.74 of the width, and arrives level at the plug.
    cable.cubicTo (w * 0.82f, h * 0.8f, w * 0.8f, h * 0.3f, w * 0.88f, h * 0.3f);
    stroke (g, cable, 6.0f);
    // The plug is centred on the cable's end: 0.25 to 0.35 of the height, around 0.3.
    g.fillRoundedRectangle (w * 0.88f, h * 0.25f, w * 0.05f, h * 0.1f, 3.0f);
}

// The library page's settings gears, 132 x 104: a large and a small gear side by side.
void gear (juce::Graphics& g, float cx, float cy, float outer, int teeth)
{
    juce::Path p;
    const auto inner = outer * 0.78f;
    // Each tooth takes two steps, an even one at the outer radius and an odd one at the inner.
    // Eight teeth make 16 steps of 22.5 degrees.
    for (auto i = 0; i < teeth * 2; ++i)
    {
        const auto angle0 = juce::MathConstants<float>::twoPi * (float) i / (float) (teeth * 2);
        const auto angle1 = juce::MathConstants<float>::twoPi * (float) (i + 1) / (float) (teeth * 2);
        const auto r = (i % 2 == 0) ? outer : inner;
        // Both points of a step have the same radius, which gives the flat top of a tooth or the
        // floor of a gap. The line to the next step's first point, at the other radius, forms the
        // tooth's flank.
        const auto a = juce::Point<float> (cx, cy).getPointOnCircumference (r, angle0);
        const auto b = juce::Point<float> (cx, cy).getPointOnCircumference (r, angle1);
        if (i == 0)
            p.startNewSubPath (a);
        else
            p.lineTo (a);
        p.lineTo (b);
    }
    p.closeSubPath();
    p.addEllipse (cx - inner * 0.45f, cy - inner * 0.45f, inner * 0.9f, inner * 0.9f);
    // Even-odd filling leaves out the ellipse inside the outline, so the hub is a real hole that
    // shows the ground. With non-zero winding the hole would depend on the directions in which the
    // two shapes were added.
    p.setUsingNonZeroWinding (false);
    g.fillPath (p);
}

void settingsGears (juce::Graphics& g, float, float)
{
    g.setColour (light);
    gear (g, 50.0f, 56.0f, 44.0f, 8);
    // The centres are about 63.6 apart, slightly less than the outer radii's sum of 66, so the two
    // tooth circles overlap a little and the gears look meshed.
    gear (g, 108.0f, 30.0f, 22.0f, 6);
}

// The guides' pictures: a Bluetooth rune, the word OR drawn as strokes, a USB plug on its cable.
void bluetoothOrUsb (juce::Graphics& g, juce::Rectangle<float> area)
{
    // All positions are fractions of the area, so the same drawing can fill a whole guide or only
    // part of one. The caller sets the colour.
    const auto w = area.getWidth(), h = area.getHeight(), x = area.getX(), y = area.getY();
    const auto thickness = w * 0.025f;

    juce::Path rune;
    const auto rx = x + w * 0.18f, top = y + h * 0.2f, bottom = y + h * 0.8f, half = w * 0.09f;
    // The rune is a single unbroken line: from upper left to lower right, to the bottom, up the
    // stem to the top, to the upper right and down to the lower left. The 0.27 and 0.73 mirror
    // each other, which makes the two diagonals cross on the stem.
    rune.startNewSubPath (rx - half, top + (bottom - top) * 0.27f);
    rune.lineTo (rx + half, top + (bottom - top) * 0.73f);
    rune.lineTo (rx, bottom);
    rune.lineTo (rx, top);
    rune.lineTo (rx + half, top + (bottom - top) * 0.27f);
    rune.lineTo (rx - half, top + (bottom - top) * 0.73f);
    stroke (g, rune, thickness);

    // "OR"
    const auto oy = y + h * 0.42f, letterH = h * 0.16f, letterW = w * 0.09f;
    // The letters are strokes because text would need a font. The O takes 0.36 to 0.45 of the
    // width, and the R starts at 0.49.
    g.drawEllipse (x + w * 0.36f, oy, letterW, letterH, thickness * 0.8f);
    juce::Path r;
    const auto rLeft = x + w * 0.49f;
    r.startNewSubPath (rLeft, oy + letterH);
    r.lineTo (rLeft, oy);
    r.lineTo (rLeft + letterW * 0.6f, oy);
    r.quadraticTo (rLeft + letterW, oy + letterH * 0.25f, rLeft + letterW * 0.6f, oy + letterH * 0.5f);
    r.lineTo (rLeft, oy + letterH * 0.5f);
    // The leg is a sub-path of its own and starts on the bowl's lower line, 0.4 of the letter's
    // width from the stem.
    r.startNewSubPath (rLeft + letterW * 0.4f, oy + letterH * 0.5f);
    r.lineTo (rLeft + letterW, oy + letterH);
    stroke (g, r, thickness * 0.8f);

    // The USB plug and its cable.
    const auto px = x + w * 0.74f;
    g.fillRoundedRectangle (px, y + h * 0.22f, w * 0.14f, h * 0.22f, w * 0.015f);
    // The connector sits on the plug's body and shares its centre line: 0.03 + 0.08 / 2 = 0.07 of
    // the width, half of the body's 0.14. The cable starts on the same line.
    g.fillRect (px + w * 0.03f, y + h * 0.12f, w * 0.08f, h * 0.1f);
    juce::Path cable;
    cable.startNewSubPath (px + w * 0.07f, y + h * 0.44f);
    cable.cubicTo (px + w * 0.07f, y + h * 0.7f, px - w * 0.02f, y + h * 0.7f, px + w * 0.05f, y + h * 0.88f);
    stroke (g, cable, thickness);
}

void connectGuide (juce::Graphics& g, float w, float h)
{
    g.setColour (light);
    bluetoothOrUsb (g, { 0.0f, 0.0f, w, h });
}

void boardsConnectGuide (juce::Graphics& g, float w, float h)
{
    g.setColour (light);
    // Only the upper half is passed on; the pedal board below starts at 0.58 of the height.
    bluetoothOrUsb (g, { 0.0f, 0.0f, w, h * 0.5f });

    // The pedal board: five knobs above five footswitches.
    const juce::Rectangle<float> board (w * 0.05f, h * 0.58f, w * 0.9f, h * 0.36f);
    g.drawRoundedRectangle (board, w * 0.02f, w * 0.012f);
    for (auto i = 0; i < 5; ++i)
    {
        // The centres lie at 0.1, 0.3, 0.5, 0.7 and 0.9 of the board's width, so the outer ones
        // are half a step from its ends.
        const auto cx = board.getX() + board.getWidth() * (0.1f + 0.2f * (float) i);
        // Both diameters come from the width alone, so knobs and switches stay round whatever the
        // picture's height.
        g.fillEllipse (cx - w * 0.03f, board.getY() + board.getHeight() * 0.15f, w * 0.06f, w * 0.06f);
        g.drawEllipse (cx - w * 0.045f, board.getY() + board.getHeight() * 0.55f, w * 0.09f, w * 0.09f, w * 0.01f);
    }
}

// The detail pane's symbols, 80 x 80, drawn white: the buttons tint them with their overlay colours.
void detailPencil (juce::Graphics& g, float w, float h)
{
    g.setColour (juce::Colours::white);
    juce::Path pencil;
    pencil.addRoundedRectangle (w * 0.2f, h * 0.42f, w * 0.5f, h * 0.16f, 2.0f);
    pencil.addTriangle (w * 0.7f, h * 0.42f, w * 0.7f, h * 0.58f, w * 0.84f, h * 0.5f);
    // An eighth of a turn, about 45 degrees, around the picture's middle points the tip to the
    // upper right.
    pencil.applyTransform (juce::AffineTransform::rotation (-0.785f, w / 2.0f, h / 2.0f));
    g.fillPath (pencil);
}

void detailCross (juce::Graphics& g, float w, float h)
{
    // Unlike the pencil, the cross has its own colour in the picture and is not white.
    g.setColour (red);
    juce::Path cross;
    cross.startNewSubPath (w * 0.25f, h * 0.25f);
    cross.lineTo (w * 0.75f, h * 0.75f);
    // Starts the second diagonal apart from the first, so that no line joins their ends.
    cross.startNewSubPath (w * 0.75f, h * 0.25f);
    cross.lineTo (w * 0.25f, h * 0.75f);
    stroke (g, cross, w * 0.1f);
}

void detailTick (juce::Graphics& g, float w, float h)
{
    // Green in the picture itself, like the red of the cross.
    g.setColour (green);
    juce::Path mark;
    mark.startNewSubPath (w * 0.22f, h * 0.52f);
    mark.lineTo (w * 0.42f, h * 0.72f);
    mark.lineTo (w * 0.78f, h * 0.3f);
    stroke (g, mark, w * 0.1f);
}

Draw detailStar (bool filled)
{
    return [filled] (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colours::white);
        juce::Path star;
        // The centre is a little below the middle because the star reaches less far down than up.
        // In a square picture it spans about 0.13 to 0.85 of the height, which leaves nearly equal
        // margins.
        star.addStar ({ w / 2.0f, h * 0.53f }, 5, w * 0.16f, w * 0.4f);
        if (filled)
            g.fillPath (star);
        else
            g.strokePath (star, juce::PathStrokeType (w * 0.06f, juce::PathStrokeType::curved));
    };
}

void detailVideo (juce::Graphics& g, float w, float h)
{
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (w * 0.12f, h * 0.3f, w * 0.5f, h * 0.4f, 5.0f);
    juce::Path lens;
    // The triangle's point touches the body's right edge at 0.62 of the width and widens away from
    // it.
    lens.addTriangle (w * 0.62f, h * 0.5f, w * 0.88f, h * 0.3f, w * 0.88f, h * 0.7f);
    g.fillPath (lens);
}

void detailCamera (juce::Graphics& g, float w, float h)
{
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (w * 0.05f, h * 0.22f, w * 0.9f, h * 0.7f, 12.0f);
    g.fillRoundedRectangle (w * 0.32f, h * 0.08f, w * 0.36f, h * 0.2f, 6.0f);
    juce::Path lens;
    // Width and height both come from the picture's width, so the lens is a circle. It is painted
    // dark over the body and is not a hole.
    lens.addEllipse (w * 0.3f, h * 0.3f, w * 0.4f, w * 0.4f);
    g.setColour (dark);
    g.fillPath (lens);
}

// A product seen from the front: a body as wide as the picture, a footswitch per 120 pixels of width.
Draw product (juce::Colour body)
{
    return [body] (juce::Graphics& g, float w, float h)
    {
        g.setColour (body);
        g.fillRoundedRectangle (3.0f, 3.0f, w - 6.0f, h - 6.0f, 14.0f);
        g.setColour (body.darker (0.5f));
        g.drawRoundedRectangle (3.0f, 3.0f, w - 6.0f, h - 6.0f, 14.0f, 4.0f);
        // The division is cut to a whole number with a minimum of one: a width of 350 gives 2
        // switches, 360 gives 3, and 100 still gives 1.
        const auto switches = juce::jmax (1, (int) (w / 120.0f));
        for (auto i = 0; i < switches; ++i)
        {
            // Centres each switch in an equal share of the width: three switches in 360 pixels
            // stand at 60, 180 and 300.
            const auto x = w * ((float) i + 0.5f) / (float) switches;
            g.setColour (juce::Colour (0xffc8c8c8));
            g.fillEllipse (x - 16.0f, h * 0.62f, 32.0f, 32.0f);
            g.setColour (light);
            g.fillEllipse (x - 12.0f, h * 0.2f, 24.0f, 24.0f);
        }
    };
}

// The program's icon, drawn to its size: a pedal from above (two knobs, a lamp, a footswitch) on the
// program's dark ground, in shapes that still read at 16 pixels.
void programIcon (juce::Graphics& g, float w, float h)
{
    // The icon is laid out in a unit square scaled by the shorter side. A picture that is not
    // square keeps the shape undistorted at its top left.
    const auto unit = juce::jmin (w, h);
    const auto at = [unit] (float x, float y, float width, float height)
    { return juce::Rectangle<float> (x * unit, y * unit, width * unit, height * unit); };

    g.setColour (dark);
    g.fillRoundedRectangle (at (0.03f, 0.03f, 0.94f, 0.94f), 0.2f * unit);

    const auto body = at (0.22f, 0.12f, 0.56f, 0.76f);
    g.setColour (slate);
    g.fillRoundedRectangle (body, 0.09f * unit);
    g.setColour (light);
    // The outline is moved inwards by 0.02, so its corner radius is smaller than the body's. At 16
    // pixels 0.035 of the size would be only 0.56, so the line is held at 1 pixel.
    g.drawRoundedRectangle (body.reduced (0.02f * unit), 0.08f * unit, juce::jmax (1.0f, 0.035f * unit));

    for (const auto x : { 0.38f, 0.62f })
        g.fillEllipse (at (x - 0.075f, 0.22f, 0.15f, 0.15f));

    g.setColour (switchRed);
    g.fillEllipse (at (0.465f, 0.43f, 0.07f, 0.07f));

    g.setColour (light);
    // The footswitch and the ring inside it share the centre (0.5, 0.68).
    g.fillEllipse (at (0.37f, 0.55f, 0.26f, 0.26f));
    g.setColour (dark);
    g.drawEllipse (at (0.41f, 0.59f, 0.18f, 0.18f), juce::jmax (1.0f, 0.03f * unit));
}

// Maps a file name, without its folder, to the function that draws it. The lookup is exact, so a
// name in the picture table has to match its entry here in every letter. Several entries are one
// function with different arguments.
const std::map<juce::String, Draw>& drawers()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // iterators writePicture takes from it stay valid.
    static const std::map<juce::String, Draw> table {
        { "menuuseractive.png", navigationSymbol (active, user) },
        { "menuuserinactive.png", navigationSymbol (inactive, user) },
        { "menulibraryactive.png", navigationSymbol (active, library) },
        { "menulibraryinactive.png", navigationSymbol (inactive, library) },
        { "menutemplatesactive.png", navigationSymbol (active, templates) },
        { "menutemplatesinactive.png", navigationSymbol (inactive, templates) },
        { "menufavoritesactive.png", navigationSymbol (active, favorites) },
        { "menufavoritesinactive.png", navigationSymbol (inactive, favorites) },
        { "menupedalactive.png", navigationSymbol (active, pedal) },
        { "menupedalinactive.png", navigationSymbol (inactive, pedal) },
        { "renameicon.png", renameIcon },
        { "copyicon.png", copyIcon },
        { "deleteicon.png", deleteIcon },
        { "dialogdownload.png", download },
        { "dialogtextfield.png", textField },
        { "dialogwastebin.png", wasteBin },
        { "dialogcopy.png", copySquare },
        { "dialogexclamation.png", exclamation },
        { "dialogtick.png", tick },
        { "dialogheeldown.png", heelDown },
        { "dialogtoedown.png", toeDown },
        { "dialoglaptopupload.png", laptopUpload },
        { "footswitchlightgrey.png", footswitch (juce::Colour (0xffc9cdd0)) },
        { "footswitchdarkslate.png", footswitch (juce::Colour (0xff2f3b42)) },
        { "expressionpedal.png", expressionPedal },
        { "chainlink.png", chainLink },
        { "onofftrack.png", onOffTrack (dark, slate, switchGreen, switchRed) },
        { "onofftrackdisabled.png", onOffTrack (knobSlate, knobSlate, dark, dark) },
        { "onoffthumb.png", onOffThumb (light, dark) },
        { "onoffthumbdisabled.png", onOffThumb (juce::Colour (0xff16323f), knobSlate) },
        { "editorsavearrow.png", saveArrow },
        { "modifierknob0.png", knobPosition (0) },
        { "modifierknob1.png", knobPosition (1) },
        { "modifierknob2.png", knobPosition (2) },
        { "modifierknob3.png", knobPosition (3) },
        { "modifierknob4.png", knobPosition (4) },
        { "modifiertoggle0.png", toggleSwitch (knobSlate, -1.0f) },
        { "modifiertoggle1.png", toggleSwitch (knobSlate, 0.0f) },
        { "modifiertoggle2.png", toggleSwitch (knobSlate, 1.0f) },
        { "modifierfootswitch0.png", footswitchPosition (0.0f) },
        { "modifierfootswitch1.png", footswitchPosition (0.25f) },
        { "modifierfootswitch2.png", footswitchPosition (0.5f) },
        { "modifierfootswitch3.png", footswitchPosition (0.75f) },
        { "modifierfootswitch4.png", footswitchPosition (1.0f) },
        { "modifierpedal0.png", pedalTilt (-1.0f) },
        { "modifierpedal1.png", pedalTilt (-0.5f) },
        { "modifierpedal2.png", pedalTilt (0.0f) },
        { "modifierpedal3.png", pedalTilt (0.5f) },
        { "modifierpedal4.png", pedalTilt (1.0f) },
        { "knobactive.png", knobFromAbove (knobGrey) },
        { "knobinactive.png", knobFromAbove (knobSlate) },
        { "toggleswitch.png", toggleSwitch (knobGrey, 0.0f) },
        { "footswitchoutline.png", sideView (juce::Colours::white, footswitchSide, false) },
        { "pedallightgrey.png", sideView (knobGrey, pedalSide, true) },
        { "pedalunplugged.png", pedalUnplugged },
        { "pedaloutline.png", sideView (juce::Colours::white, pedalSide, false) },
        { "settingsgears.png", settingsGears },
        { "connectguide.png", connectGuide },
        { "boardsconnectguide.png", boardsConnectGuide },
        { "detailpencil.png", detailPencil },
        { "detailcross.png", detailCross },
        { "detailtick.png", detailTick },
        { "detailstaroutline.png", detailStar (false) },
        { "detailstarfilled.png", detailStar (true) },
        { "detailvideo.png", detailVideo },
        { "detailcamera.png", detailCamera },
        { "productdefault.png", product (juce::Colour (0xff6b7b83)) },
        { "productamp.png", product (juce::Colour (0xff3c2f2a)) },
        { "productminipedal.png", product (juce::Colour (0xff2a657b)) },
        { "productj7pedal.png", product (juce::Colour (0xff7b2a2a)) },
        { "productj4pedal.png", product (juce::Colour (0xff2e6b3c)) },
        { "productj9board.png", product (juce::Colour (0xff445b65)) },
        { "productj6board.png", product (juce::Colour (0xff5c4a7b)) },
        { "sonoplate.png", programIcon },
    };
    return table;
}

// Expects the four columns name, width, height and ground, which main has counted. Returns false
// when the row cannot be drawn, encoded or written; main then reports the row and goes on.
bool writePicture (const juce::StringArray& row, const juce::File& folder)
{
    // A name may lie in a folder of the output (the icon's size folders); the drawer goes by the file name.
    const auto name = row[0];
    // Text that is not a number reads as 0 and is refused by the range check below.
    const auto width = row[1].getIntValue(), height = row[2].getIntValue();
    const auto& table = drawers();
    // A name with ".." is treated like an unknown one, since it could lead out of the output
    // folder. Without a slash the whole name is looked up; "16/sonoplate.png" finds
    // "sonoplate.png".
    const auto drawer = name.contains ("..") ? table.end() : table.find (name.fromLastOccurrenceOf ("/", false, false));

    if (drawer == table.end() || width <= 0 || height <= 0 || width > 4096 || height > 4096)
    {
        std::cerr << "No picture can be drawn for the row \"" << row.joinIntoString (" ") << "\"\n";
        return false;
    }

    // The image is cleared when it is created, so a "transparent" row starts with fully
    // transparent pixels.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The inner block ends the Graphics object before the image is encoded, so nothing is
        // still drawing on it then.
        juce::Graphics g (image);
        // The ground is read as hexadecimal with alpha first, so it needs eight digits: "ff0e222c"
        // is opaque, while six digits would leave the alpha at 0.
        if (row[3] != "transparent")
            g.fillAll (juce::Colour::fromString (row[3]));
        drawer->second (g, (float) width, (float) height);
    }

    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return false;

    // Only a changed picture is written, so an unchanged one does not rebuild what embeds it.
    const auto file = folder.getChildFile (name);
    juce::MemoryBlock existing;
    if (file.loadFileAsData (existing) && existing == png.getMemoryBlock())
        return true;
    // The name may include a folder that does not exist yet, so the parent is created first; if
    // that fails, no write is tried.
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (png.getData(), png.getDataSize());
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (auto i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto tableIndex = args.indexOf ("--table"), outIndex = args.indexOf ("--out");
    // StringArray returns an empty string for an index past its end, so an option without a value
    // is caught here as well.
    if (tableIndex < 0 || outIndex < 0 || args[tableIndex + 1].isEmpty() || args[outIndex + 1].isEmpty())
    {
        std::cerr << "Usage: sonoplate-ui-images --table <pictures.tsv> --out <folder>\n";
        return 2;
    }

    const juce::File tableFile (juce::File::getCurrentWorkingDirectory().getChildFile (args[tableIndex + 1]));
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (args[outIndex + 1]));
    // Creating a folder that already exists counts as success, so repeated runs can use the same
    // output.
    if (! tableFile.existsAsFile() || ! folder.createDirectory())
    {
        std::cerr << "Cannot read " << tableFile.getFullPathName() << " or create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::StringArray lines;
    tableFile.readLines (lines);
    auto failed = false;
    // A bad row does not stop the loop: the remaining pictures are still drawn, every bad row is
    // reported in one run, and the exit code becomes 1 at the end.
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWith ("#"))
            continue;

        // No quote characters are passed, so quotation marks in a row are ordinary text.
        auto row = juce::StringArray::fromTokens (line, "\t", "");
        // Several tabs in a row count as one separator, so columns can be lined up. A column left
        // empty shortens the row and fails the count of four below.
        row.removeEmptyStrings();
        if (row.size() != 4 || ! writePicture (row, folder))
        {
            std::cerr << "Bad picture row: " << line << "\n";
            failed = true;
        }
    }
    return failed ? 1 : 0;
}
