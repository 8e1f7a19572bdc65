// The settings page's block layout on plain components, without a window.
#include "UiTestSupport.h"

#include "ui/Buttons.h"
#include "ui/SettingsBlock.h"

using namespace uitest;

namespace
{
using Rect = juce::Rectangle<int>;

// Bounds no layout gives, to see what a layout left alone.
const Rect untouched { 1, 2, 3, 4 };

// Owns the components that the tests' blocks merely point to. A block is local to its test, so it
// is gone before they are.
class SettingsBlockTest : public UiTest
{
protected:
    SettingsBlockTest()
    {
        // Every component starts at the marker bounds, so one that a layout skipped can be told
        // from one it placed.
        for (auto* c : std::initializer_list<juce::Component*> { &title, &rowTitleA, &rowTitleB, &label, &link, &radio, &other, &radio2, &radio3 })
            c->setBounds (untouched);
    }

    juce::Label title { {}, "TITLE" }, rowTitleA { {}, "Row A" }, rowTitleB { {}, "Row B" }, label { {}, "short" };
    juce::HyperlinkButton link { "link", juce::URL ("https://example.org/") };
    RadioButton radio, radio2, radio3;
    juce::TextButton other { "other" };
};

juce::String repeated (const juce::String& piece, int count)
{
    return juce::String::repeatedString (piece, count);
}
} // namespace

TEST_F (SettingsBlockTest, ABlockWithoutRowsIsItsTitleAndTheSpaceBelow)
{
    SettingsBlock block;
    block.title = &title;
    block.arrangeObjects (0, 5, 300);

    EXPECT_EQ (title.getBounds(), Rect (0, 5, 300, 27));
    // 27 for the title and 27 of space below it.
    EXPECT_EQ (block.height, 54);
    EXPECT_TRUE (block.separatorYs.isEmpty());
}

TEST_F (SettingsBlockTest, OneRowPlacesNoRowTitleAndRecordsNoSeparator)
{
    for (const auto drawSeparators : { false, true })
    {
        SCOPED_TRACE (drawSeparators);
        SettingsBlock block;
        block.title = &title;
        block.rowTitles.add (&rowTitleA);
        block.rows.add ({ &label });
        block.drawSeparators = drawSeparators;
        // No alignment is given, so the row is stacked. The title ends at 10 + 27 = 37 and a gap
        // of 13 puts the label at 50. A row title shows only when there are several rows to tell
        // apart.
        block.arrangeObjects (0, 10, 400);

        EXPECT_EQ (rowTitleA.getBounds(), untouched);
        EXPECT_EQ (label.getBounds(), Rect (8, 50, 392, 27)); // just below the title
        EXPECT_TRUE (block.separatorYs.isEmpty());
        EXPECT_EQ (block.height, 27 + 40 + 27);
    }
}

TEST_F (SettingsBlockTest, EveryKindTakesItsPlaceInAStackedRow)
{
    juce::Array<juce::Component*> row { &label, &link, &radio, &other, nullptr, &radio2 };
    juce::Array<BlockContentAlignment> alignments { vertical };

    // x = 10: the stacked widths subtract x once more, as the page (always at x = 0) never notices.
    const SettingsBlock block (&title, row, alignments, { 10, 100, 999, 400 });

    EXPECT_EQ (block.top, 100);
    EXPECT_EQ (title.getBounds(), Rect (10, 100, 400, 27));
    EXPECT_EQ (label.getBounds(), Rect (18, 140, 382, 27));
    EXPECT_EQ (link.getBounds(), Rect (18, 180, 382, 27));
    EXPECT_EQ (radio.getBounds(), Rect (23, 220, 382, 27));
    EXPECT_EQ (other.getBounds(), Rect (18, 260, 400 - 10 - 10 - 8, 50)); // 2.5 % of 400 is 10
    // The null entry leaves a band of 27 + 13.
    EXPECT_EQ (radio2.getBounds(), Rect (23, 363, 382, 27));
    // 390 - 100 + 27 = 317: the height counts from the block's top and includes the space below.
    EXPECT_EQ (block.height, radio2.getBottom() - 100 + 27);
    EXPECT_FALSE (block.drawSeparators);
    EXPECT_TRUE (block.separatorYs.isEmpty());
}

TEST_F (SettingsBlockTest, MissingBoundsEntriesCountAsZero)
{
    juce::Array<juce::Component*> row { &radio };
    juce::Array<BlockContentAlignment> alignments;
    const SettingsBlock block (&title, row, alignments, { 4, 9 });

    EXPECT_EQ (block.top, 9);
    EXPECT_EQ (title.getBounds(), Rect (4, 9, 0, 27));
    // x is 4 + 13 and y is 9 + 27 + 13. With no width given, the stacked width would come to 0 - 4
    // - 8 = -12, so the position alone is compared.
    EXPECT_EQ (radio.getPosition(), juce::Point<int> (17, 49)); // no alignment entry: stacked
    EXPECT_EQ (block.height, 94);
}

TEST_F (SettingsBlockTest, ALongLabelGrowsItsBlockByWholeLinesOfSixtyFiveCharacters)
{
    // The height is 27 for each full 65 characters, and at least 27. The division rounds down: 129
    // / 65 is 1 and 130 / 65 is 2, so a second line is added at 130 and not at 66. Characters are
    // counted, not UTF-8 bytes.
    const struct
    {
        juce::String text;
        int height;
    } cases[] = {
        { {}, 27 },
        { repeated ("a", 65), 27 },
        { repeated ("a", 66), 27 },
        { repeated ("a", 129), 27 },
        { repeated ("a", 130), 54 },
        { repeated ("a", 195), 81 },
        { repeated (juce::String::fromUTF8 ("\xc3\xa9"), 129), 27 }, // two bytes each, counted once
        { repeated (juce::String::fromUTF8 ("\xe2\x82\xac"), 130), 54 }, // three bytes each
        { repeated (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb8"), 195), 81 }, // four bytes each
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.length());
        label.setText (c.text, juce::dontSendNotification);
        juce::Array<juce::Component*> row { &label, &radio };
        juce::Array<BlockContentAlignment> alignments { vertical };
        const SettingsBlock block (&title, row, alignments, { 0, 0, 0, 500 });

        EXPECT_EQ (settingsBlockLayout::labelHeight (c.text), c.height);
        EXPECT_EQ (label.getHeight(), c.height);
        // What follows starts below the whole label, never over it.
        EXPECT_EQ (radio.getY(), label.getBottom() + 13);
        // Title, label, gap, radio button, gap, space below. For 130 characters that is 27 + 54 +
        // 13 + 27 + 13 + 27 = 161.
        EXPECT_EQ (block.height, 27 + c.height + 13 + 27 + 13 + 27);
    }
}

TEST_F (SettingsBlockTest, ThreeRadioButtonsSideBySideShareTheWidthAsColumns)
{
    for (const auto width : { 600, 601, 602 })
    {
        SCOPED_TRACE (width);
        // A column is width / 3 in whole pixels, so 600, 601 and 602 all give 200 and the left
        // edges 13, 213 and 413. Side by side a radio button is 33 tall, stacked it is 27.
        juce::Array<juce::Component*> row { &radio, &radio2, &radio3 };
        juce::Array<BlockContentAlignment> alignments { horizontal };
        const SettingsBlock block (&title, row, alignments, { 0, 0, 0, width });

        // The columns move only the left edges: each button is as wide as the block.
        EXPECT_EQ (radio.getBounds(), Rect (13, 40, width, 33));
        EXPECT_EQ (radio2.getBounds(), Rect (213, 40, width, 33));
        EXPECT_EQ (radio3.getBounds(), Rect (413, 40, width, 33));
        EXPECT_EQ (block.height, 27 + 33 + 13 + 27);
    }
}

TEST_F (SettingsBlockTest, ASideBySideRowTakesTheHeightOfItsLastPlacedComponent)
{
    // Side by side, components other than labels, links and radio buttons are neither placed nor
    // counted. The last placed one decides even when an earlier one is taller: radio (33) then
    // label (27) gives 27, while link, radio, other gives the radio button's 33. With none placed
    // the row is 0 tall, but its gap of 13 stays.
    const struct
    {
        const char* what;
        juce::Array<juce::Component*> row;
        int rowHeight;
    } cases[] = {
        { "only other components", { &other, nullptr }, 0 },
        { "a radio button, then a label", { &radio, &label }, 27 },
        { "a link, then a radio button, then another component", { &link, &radio, &other }, 33 },
        { "nothing", {}, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        other.setBounds (untouched);
        auto row = c.row;
        juce::Array<BlockContentAlignment> alignments { horizontal };
        const SettingsBlock block (&title, row, alignments, { 0, 0, 0, 300 });

        EXPECT_EQ (block.height, 27 + c.rowHeight + 13 + 27);
        EXPECT_EQ (other.getBounds(), untouched);
    }

    // Labels and links sit 8 in from their column's edge, 27 tall.
    juce::Array<juce::Component*> row { &label, &link };
    juce::Array<BlockContentAlignment> alignments { horizontal };
    const SettingsBlock block (&title, row, alignments, { 0, 0, 0, 300 });
    EXPECT_EQ (label.getBounds(), Rect (8, 40, 300, 27));
    // Two columns of 300 / 2 = 150, so the link starts at 150 + 8.
    EXPECT_EQ (link.getBounds(), Rect (158, 40, 300, 27));
}

TEST_F (SettingsBlockTest, TheFirstBlockOfThePageAsItsOwnerFillsIt)
{
    for (const auto width : { 358, 600 })
    {
        SCOPED_TRACE (width);
        RadioButton all, guitar, bass, byProduct, byArtist;
        SettingsBlock block;
        block.title = &title;
        block.rowTitles = { &rowTitleA, &rowTitleB };
        block.alignments = { horizontal, vertical };
        block.rows.add ({ &all, &guitar, &bass });
        block.rows.add ({ &byProduct, &byArtist });
        block.top = 5;
        // With several rows, each row title sits 13 below the running position and moves it on by
        // 34. From the title's end at 32 the row title goes to 45 and the buttons to 32 + 34 + 13
        // = 79. They end at 112, the separator is drawn 11 below at 123, and the next row counts
        // from 112 + 6 = 118, which gives 131 and 165. The last button ends at 232, so the height
        // is 232 + 27 - 5 = 254.
        block.arrangeObjects (0, 5, width);

        const auto third = width / 3;
        EXPECT_EQ (title.getBounds(), Rect (0, 5, width, 27));
        EXPECT_EQ (rowTitleA.getBounds(), Rect (8, 45, width, 27));
        EXPECT_EQ (all.getBounds(), Rect (13, 79, width, 33));
        EXPECT_EQ (guitar.getBounds(), Rect (13 + third, 79, width, 33));
        EXPECT_EQ (bass.getBounds(), Rect (13 + 2 * third, 79, width, 33));
        EXPECT_EQ (block.separatorYs, juce::Array<int> { 123 });
        EXPECT_EQ (rowTitleB.getBounds(), Rect (8, 131, width, 27));
        EXPECT_EQ (byProduct.getBounds(), Rect (13, 165, width - 8, 27));
        EXPECT_EQ (byArtist.getBounds(), Rect (13, 205, width - 8, 27));
        EXPECT_EQ (block.height, 254);

        // A second layout of the same block records its separator again.
        block.arrangeObjects (0, 5, width);
        // Separators are appended while the height is worked out afresh, so whoever lays out a
        // block again must empty the list first to have each line once.
        EXPECT_EQ (block.separatorYs, (juce::Array<int> { 123, 123 }));
        EXPECT_EQ (block.height, 254);
    }
}

TEST_F (SettingsBlockTest, ARowOfAnUnknownArrangementPlacesNothingAndTakesNoSpace)
{
    SettingsBlock block;
    block.title = &title;
    block.rowTitles = { &rowTitleA, &rowTitleB, &label };
    // The value 2 is neither vertical nor horizontal. The rows around it are stacked, to show that
    // the layout carries on after it.
    block.alignments = { vertical, static_cast<BlockContentAlignment> (2), vertical };
    block.rows.add ({ &radio });
    block.rows.add ({ &radio2, &other });
    block.rows.add ({ &radio3 });
    block.arrangeObjects (0, 0, 300);

    // Row 1 keeps its title (34) and its separator (6), nothing else.
    EXPECT_EQ (radio.getY(), 27 + 34 + 13);
    EXPECT_EQ (radio2.getBounds(), untouched);
    EXPECT_EQ (other.getBounds(), untouched);
    EXPECT_EQ (rowTitleB.getBounds(), Rect (8, 101 + 6 + 13, 300, 27));
    EXPECT_EQ (block.separatorYs, (juce::Array<int> { 101 + 11, 101 + 6 + 34 + 11 }));
    EXPECT_EQ (label.getY(), 101 + 6 + 34 + 6 + 13);
    EXPECT_EQ (radio3.getY(), 101 + 6 + 34 + 6 + 34 + 13);
    // Row 0 ends at 27 + 34 + 13 + 27 = 101. Adding 6 and 34 for row 1, 6 and 34 for row 2, 40 for
    // the last button with its gap and 27 below gives 248.
    EXPECT_EQ (block.height, 101 + 6 + 34 + 6 + 34 + 40 + 27);

    // Alone, such a row gives the block no height beyond its title's.
    juce::Array<juce::Component*> row { &radio2 };
    juce::Array<BlockContentAlignment> alignments { static_cast<BlockContentAlignment> (2) };
    radio2.setBounds (untouched);
    const SettingsBlock single (&title, row, alignments, { 0, 0, 0, 300 });
    EXPECT_EQ (single.height, 54);
    EXPECT_EQ (radio2.getBounds(), untouched);
}

TEST_F (SettingsBlockTest, AMissingRowTitleIsSkippedAndTheRestPlaced)
{
    SettingsBlock block;
    block.title = &title;
    block.rowTitles = { &rowTitleA }; // none for the second row
    block.rows.add ({ &radio });
    block.rows.add ({ &radio2 });
    block.arrangeObjects (0, 0, 300);

    EXPECT_EQ (rowTitleA.getBounds(), Rect (8, 40, 300, 27));
    EXPECT_EQ (radio.getY(), 74);
    EXPECT_EQ (block.separatorYs, juce::Array<int> { 112 });
    // The missing title's 34 stays reserved: the first row ends at 101, and 101 + 6 + 34 + 13 =
    // 154.
    EXPECT_EQ (radio2.getY(), 112 - 11 + 6 + 34 + 13);
    EXPECT_EQ (block.height, radio2.getBottom() + 27);
}
