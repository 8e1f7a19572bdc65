/*
 * Lays out a settings block: an optional title, then rows of labels, links, radio buttons and
 * other components, stacked or side by side. compute turns position, width and contents into
 * placements, separator positions and a total height without moving a component; a cursor carries
 * the vertical position from row to row. The constructor stores its row and calls arrangeObjects,
 * which applies the placements and keeps the height and separators in the block.
 */
#include "ui/SettingsBlock.h"

#include "ui/Buttons.h"

namespace settingsBlockLayout
{
namespace
{
constexpr int lineHeight = 27;
constexpr int gap = 13;
constexpr int indent = 8;
constexpr int radioIndent = 13;
constexpr int rowTitleAdvance = 34;
constexpr int separatorOffset = 11;
constexpr int separatorAdvance = 6;
constexpr int sideBySideRadioHeight = 33;
constexpr int otherHeight = 50;
constexpr int charactersPerLine = 65;

enum class Kind
{
    none,
    label,
    link,
    radio,
    other
};

// The order matters: the first matching kind wins.
Kind kindOf (juce::Component* component)
{
    // Tested first: dynamic_cast on null gives null too, so a null entry would otherwise end up as
    // other.
    if (component == nullptr)
        return Kind::none;
    if (dynamic_cast<juce::Label*> (component) != nullptr)
        return Kind::label;
    if (dynamic_cast<juce::HyperlinkButton*> (component) != nullptr)
        return Kind::link;
    if (dynamic_cast<RadioButton*> (component) != nullptr)
        return Kind::radio;
    return Kind::other;
}
} // namespace

int labelHeight (const juce::String& text)
{
    const auto characters = text.length(); // code points
    // Whole-number division drops the remainder: 200 characters give 200 / 65 = 3 lines, so a
    // height of 81.
    return characters <= charactersPerLine ? lineHeight : lineHeight * (characters / charactersPerLine);
}

Result compute (int x, int y, int width, juce::Label* title, const juce::Array<juce::Component*>& rowTitles, const juce::Array<juce::Array<juce::Component*>>& rows, const juce::Array<BlockContentAlignment>& alignments)
{
    Result result;
    auto place = [&result] (juce::Component* component, int left, int topEdge, int w, int h)
    { result.placements.emplace_back (component, juce::Rectangle<int> (left, topEdge, w, h)); };

    if (title != nullptr)
        place (title, x, y, width, lineHeight);

    // The title's line is reserved even when title is null.
    auto cursor = y + lineHeight;
    const auto manyRows = rows.size() >= 2;

    for (int i = 0; i < rows.size(); ++i)
    {
        if (manyRows)
        {
            // juce::Array gives null past its end, so a missing row title is skipped, yet the
            // cursor still advances.
            if (auto* rowTitle = rowTitles[i])
                place (rowTitle, x + indent, cursor + gap, width, lineHeight);
            cursor += rowTitleAdvance;
        }

        const auto& row = rows.getReference (i);
        const auto alignment = i < alignments.size() ? alignments[i] : vertical;

        if (alignment == vertical)
        {
            for (auto* component : row)
            {
                const auto c = cursor + gap;
                auto h = lineHeight;

                switch (kindOf (component))
                {
                    case Kind::none:
                        // A null entry leaves a blank line: h stays 27, so the cursor still moves
                        // by 40.
                        break;
                    case Kind::label:
                        h = labelHeight (static_cast<juce::Label*> (component)->getText());
                        // Taking x off the width puts the right edge at width itself: with x = 20
                        // and width = 400 the label runs from 28 to 400.
                        place (component, x + indent, c, width - x - indent, h);
                        break;
                    case Kind::link:
                        place (component, x + indent, c, width - x - indent, h);
                        break;
                    case Kind::radio:
                        place (component, x + radioIndent, c, width - x - indent, h);
                        break;
                    case Kind::other:
                        h = otherHeight;
                        place (component, x + indent, c, width - (int) (width * 0.025) - x - indent, h);
                        break;
                }

                cursor += h + gap;
            }
        }
        else if (alignment == horizontal)
        {
            // Columns move only the left edges: every component is as wide as the block.
            auto edge = x;
            auto rowHeight = 0;

            for (auto* component : row)
            {
                const auto c = cursor + gap;

                switch (kindOf (component))
                {
                    case Kind::label:
                    case Kind::link:
                        place (component, edge + indent, c, width, lineHeight);
                        rowHeight = lineHeight;
                        break;
                    case Kind::radio:
                        place (component, edge + radioIndent, c, width, sideBySideRadioHeight);
                        rowHeight = sideBySideRadioHeight;
                        break;
                    case Kind::none:
                    case Kind::other:
                        break;
                }

                // Null entries use up a column too. With width 400 and three entries the left
                // edges are 133 apart.
                edge += width / row.size();
            }

            cursor += rowHeight + gap;
        }

        if (manyRows && i < rows.size() - 1)
        {
            // The line falls 11 below the cursor and the next row's title 6 + 13 = 19 below it,
            // which leaves 8 between them.
            result.separatorYs.add (cursor + separatorOffset);
            cursor += separatorAdvance;
        }
    }

    // With y = 0 and a single vertical row of one short label, the cursor ends at 27 + 27 + 13 =
    // 67 and the height is 94.
    result.height = cursor - y + lineHeight;
    return result;
}
} // namespace settingsBlockLayout

SettingsBlock::SettingsBlock (juce::Label* titleLabel, juce::Array<juce::Component*>& row, juce::Array<BlockContentAlignment>& rowAlignments, juce::Array<int> bounds)
    : title (titleLabel)
    , alignments (rowAlignments)
{
    // Must come before arrangeObjects, which reads the rows from the member.
    rows.add (row);
    const auto x = bounds[0], y = bounds[1], width = bounds[3]; // juce::Array gives 0 past its end
    top = y;
    arrangeObjects (x, y, width);
}

SettingsBlock::~SettingsBlock() = default;

void SettingsBlock::arrangeObjects (int x, int y, int width, int)
{
    const auto layout = settingsBlockLayout::compute (x, y, width, title, rowTitles, rows, alignments);

    // No null check is needed: compute places only components it has found to be non-null.
    for (const auto& [component, bounds] : layout.placements)
        component->setBounds (bounds);

    height = layout.height;
    separatorYs.addArray (layout.separatorYs);
}
