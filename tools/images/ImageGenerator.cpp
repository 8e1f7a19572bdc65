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

const juce::Colour active (0xffe2e2e2);
const juce::Colour inactive (0xff35454d);
const juce::Colour light (0xffe2e2e2);
const juce::Colour slate (0xff2a657b);
const juce::Colour dark (0xff0e222c);
const juce::Colour red (0xff9b0000);
const juce::Colour green (0xff2e9b3c);

void stroke (juce::Graphics& g, const juce::Path& p, float thickness)
{
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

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
    body.addPieSegment (36.0f, 96.0f, 120.0f, 150.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, 0.0f);
    g.fillPath (body);
}

void library (juce::Graphics& g, float, float)
{
    g.fillRoundedRectangle (30.0f, 36.0f, 32.0f, 126.0f, 4.0f);
    g.fillRoundedRectangle (72.0f, 50.0f, 32.0f, 112.0f, 4.0f);
    juce::Path leaning;
    leaning.addRoundedRectangle (112.0f, 44.0f, 32.0f, 118.0f, 4.0f);
    leaning.applyTransform (juce::AffineTransform::rotation (-0.3f, 128.0f, 162.0f));
    g.fillPath (leaning);
    g.fillRect (24.0f, 164.0f, 144.0f, 8.0f);
}

void templates (juce::Graphics& g, float, float)
{
    for (auto row = 0; row < 2; ++row)
        for (auto column = 0; column < 2; ++column)
            g.fillRoundedRectangle (28.0f + (float) column * 72.0f, 28.0f + (float) row * 72.0f, 64.0f, 64.0f, 10.0f);
}

void favorites (juce::Graphics& g, float, float)
{
    juce::Path star;
    star.addStar ({ 96.0f, 100.0f }, 5, 36.0f, 84.0f);
    g.fillPath (star);
}

void pedal (juce::Graphics& g, float, float)
{
    g.fillRoundedRectangle (36.0f, 140.0f, 120.0f, 24.0f, 6.0f);
    juce::Path plate;
    plate.addRoundedRectangle (44.0f, 40.0f, 104.0f, 28.0f, 8.0f);
    plate.applyTransform (juce::AffineTransform::rotation (-0.45f, 96.0f, 140.0f));
    g.fillPath (plate);
    g.fillEllipse (86.0f, 128.0f, 20.0f, 20.0f);
}

Draw coloured (juce::Colour colour, void (*draw) (juce::Graphics&, float, float))
{
    return [colour, draw] (juce::Graphics& g, float w, float h)
    {
        g.setColour (colour);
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
    pencil.applyTransform (juce::AffineTransform::rotation (-0.6f, 95.0f, 73.0f));
    g.fillPath (pencil);
    g.fillRect (36.0f, 112.0f, 108.0f, 5.0f);
}

void copyIcon (juce::Graphics& g, float, float)
{
    g.setColour (light);
    g.drawRoundedRectangle (52.0f, 28.0f, 62.0f, 72.0f, 6.0f, 7.0f);
    g.fillRoundedRectangle (72.0f, 46.0f, 62.0f, 72.0f, 6.0f);
}

void deleteIcon (juce::Graphics& g, float, float)
{
    g.setColour (light);
    g.fillRoundedRectangle (50.0f, 34.0f, 80.0f, 10.0f, 3.0f);
    g.fillRoundedRectangle (78.0f, 24.0f, 24.0f, 12.0f, 3.0f);
    juce::Path bin;
    bin.addQuadrilateral (56.0f, 50.0f, 124.0f, 50.0f, 116.0f, 118.0f, 64.0f, 118.0f);
    g.fillPath (bin);
}

// The dialogs' pictures, 210 x 210.
void download (juce::Graphics& g, float, float)
{
    g.setColour (light);
    g.fillPath (arrow (105.0f, 30.0f, 105.0f, 150.0f, 26.0f, 80.0f, 56.0f));
    g.fillRoundedRectangle (40.0f, 166.0f, 130.0f, 14.0f, 5.0f);
}

void textField (juce::Graphics& g, float, float)
{
    g.setColour (light);
    g.drawRoundedRectangle (20.0f, 72.0f, 170.0f, 66.0f, 10.0f, 6.0f);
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
    mark.startNewSubPath (58.0f, 108.0f);
    mark.lineTo (92.0f, 142.0f);
    mark.lineTo (154.0f, 74.0f);
    stroke (g, mark, 20.0f);
}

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
    pedalPosition (g, -0.35f, 30.0f);
    g.setColour (light);
    g.fillPath (arrow (50.0f, 40.0f, 50.0f, 100.0f, 12.0f, 34.0f, 24.0f));
}

void toeDown (juce::Graphics& g, float, float)
{
    pedalPosition (g, 0.35f, 180.0f);
    g.setColour (light);
    g.fillPath (arrow (160.0f, 40.0f, 160.0f, 100.0f, 12.0f, 34.0f, 24.0f));
}

void laptopUpload (juce::Graphics& g, float, float)
{
    g.setColour (light);
    g.drawRoundedRectangle (45.0f, 70.0f, 120.0f, 80.0f, 6.0f, 8.0f);
    g.fillRoundedRectangle (20.0f, 156.0f, 170.0f, 14.0f, 5.0f);
    g.fillPath (arrow (105.0f, 134.0f, 105.0f, 20.0f, 14.0f, 44.0f, 30.0f));
}

// The board's pictures.
Draw footswitch (juce::Colour body)
{
    return [body] (juce::Graphics& g, float w, float h)
    {
        g.setColour (body);
        g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 24.0f);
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
    plate.applyTransform (juce::AffineTransform::rotation (-0.12f, w - 10.0f, 56.0f));
    g.setColour (juce::Colour (0xff6b7b83));
    g.fillPath (plate);
}

void chainLink (juce::Graphics& g, float, float)
{
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (3.0f, 8.0f, 28.0f, 17.0f, 8.0f, 5.0f);
    g.drawRoundedRectangle (23.0f, 8.0f, 28.0f, 17.0f, 8.0f, 5.0f);
}

Draw track (juce::Colour colour)
{
    return [colour] (juce::Graphics& g, float w, float h)
    {
        g.setColour (colour);
        g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, (h - 4.0f) / 2.0f);
    };
}

Draw thumb (juce::Colour colour)
{
    return [colour] (juce::Graphics& g, float w, float h)
    {
        const auto d = juce::jmin (w, h) - 6.0f;
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillEllipse ((w - d) / 2.0f, (h - d) / 2.0f + 2.0f, d, d);
        g.setColour (colour);
        g.fillEllipse ((w - d) / 2.0f, (h - d) / 2.0f - 1.0f, d, d);
    };
}

void saveArrow (juce::Graphics& g, float w, float h)
{
    g.setColour (light);
    g.fillPath (arrow (w / 2.0f, 4.0f, w / 2.0f, 62.0f, 14.0f, 44.0f, 28.0f));
    juce::Path tray;
    tray.startNewSubPath (8.0f, 56.0f);
    tray.lineTo (8.0f, h - 6.0f);
    tray.lineTo (w - 8.0f, h - 6.0f);
    tray.lineTo (w - 8.0f, 56.0f);
    stroke (g, tray, 9.0f);
}

const std::map<juce::String, Draw>& drawers()
{
    static const std::map<juce::String, Draw> table {
        { "menuuseractive.png", coloured (active, user) },
        { "menuuserinactive.png", coloured (inactive, user) },
        { "menulibraryactive.png", coloured (active, library) },
        { "menulibraryinactive.png", coloured (inactive, library) },
        { "menutemplatesactive.png", coloured (active, templates) },
        { "menutemplatesinactive.png", coloured (inactive, templates) },
        { "menufavoritesactive.png", coloured (active, favorites) },
        { "menufavoritesinactive.png", coloured (inactive, favorites) },
        { "menupedalactive.png", coloured (active, pedal) },
        { "menupedalinactive.png", coloured (inactive, pedal) },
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
        { "onofftrack.png", track (slate) },
        { "onofftrackdisabled.png", track (juce::Colour (0xff445b65)) },
        { "onoffthumb.png", thumb (juce::Colours::white) },
        { "onoffthumbdisabled.png", thumb (juce::Colour (0xff8c9499)) },
        { "editorsavearrow.png", saveArrow },
    };
    return table;
}

bool writePicture (const juce::StringArray& row, const juce::File& folder)
{
    const auto name = row[0];
    const auto width = row[1].getIntValue(), height = row[2].getIntValue();
    const auto& table = drawers();
    const auto drawer = table.find (name);

    if (drawer == table.end() || width <= 0 || height <= 0 || width > 4096 || height > 4096)
    {
        std::cerr << "No picture can be drawn for the row \"" << row.joinIntoString (" ") << "\"\n";
        return false;
    }

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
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
    return file.replaceWithData (png.getData(), png.getDataSize());
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (auto i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto tableIndex = args.indexOf ("--table"), outIndex = args.indexOf ("--out");
    if (tableIndex < 0 || outIndex < 0 || args[tableIndex + 1].isEmpty() || args[outIndex + 1].isEmpty())
    {
        std::cerr << "Usage: sonoplate-ui-images --table <pictures.tsv> --out <folder>\n";
        return 2;
    }

    const juce::File tableFile (juce::File::getCurrentWorkingDirectory().getChildFile (args[tableIndex + 1]));
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (args[outIndex + 1]));
    if (! tableFile.existsAsFile() || ! folder.createDirectory())
    {
        std::cerr << "Cannot read " << tableFile.getFullPathName() << " or create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::StringArray lines;
    tableFile.readLines (lines);
    auto failed = false;
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWith ("#"))
            continue;

        auto row = juce::StringArray::fromTokens (line, "\t", "");
        row.removeEmptyStrings();
        if (row.size() != 4 || ! writePicture (row, folder))
        {
            std::cerr << "Bad picture row: " << line << "\n";
            failed = true;
        }
    }
    return failed ? 1 : 0;
}
