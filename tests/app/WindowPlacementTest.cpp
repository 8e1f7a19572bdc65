// Where the main window opens, from the stored geometry and the displays.
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;
using P = juce::Point<int>;

// Passes placeMainWindow a closed-maximised flag, a stored rectangle, the displays' user areas, a
// height and sometimes a frame, and checks the placement it returns. A stored rectangle that can
// be used gives a position and leaves centred off; otherwise there is no position, the default
// size applies and centred is on. The maximised flag reaches fullScreen in both outcomes.
const juce::Array<R> oneDisplay { R (0, 0, 1920, 1050) };
// The first area ends at x 1920 and y 1080, the second at x 3200 and y 1024. The expected
// positions in the fitting table are worked out from these edges, so both must change together.
const juce::Array<R> twoDisplays { R (0, 25, 1920, 1055), R (1920, 0, 1280, 1024) };

void expectDefault (const WindowPlacement& p, P size)
{
    EXPECT_FALSE (p.position.has_value());
    EXPECT_EQ (p.contentSize, size);
    EXPECT_TRUE (p.centred);
    EXPECT_FALSE (p.fullScreen);
}
} // namespace

// The rows share one display 1050 high, so it is the height argument that decides the size. The
// widths match height * 1023 / 768 rounded down: 700 gives 932.4, so 932, and 767 gives 1021.7, so
// 1021. From 768 upwards the size stays at 1023 x 768.
TEST (WindowPlacement, WithoutStoredGeometryTheDefaultSizeFollowsTheMainDisplay)
{
    struct Case
    {
        int height;
        P size;
    };

    for (const auto& c : { Case { 700, { 932, 700 } }, Case { 767, { 1021, 767 } }, Case { 768, { 1023, 768 } }, Case { 1080, { 1023, 768 } } })
    {
        SCOPED_TRACE (c.height);
        expectDefault (placeMainWindow (false, {}, oneDisplay, c.height), c.size);
    }
}

TEST (WindowPlacement, AStoredRectangleOnADisplayIsUsed)
{
    const auto p = placeMainWindow (false, R (2000, 100, 1000, 700), twoDisplays, 1055);
    EXPECT_EQ (p.position, std::optional<P> (P (2000, 100)));
    EXPECT_EQ (p.contentSize, P (1000, 700));
    EXPECT_FALSE (p.fullScreen);
    EXPECT_FALSE (p.centred);
}

TEST (WindowPlacement, UnusableStoredRectanglesFallBackToTheDefault)
{
    // The corner (10, 10) lies on the display, so it is the size alone that rules these out.
    for (const auto& stored : { R (10, 10, -5, 700), R (10, 10, 1000, 0), R (10, 10, 0, 0), R (10, 10, 2000000000, 700), R (10, 10, 1000, 10001) })
    {
        SCOPED_TRACE (stored.toString());
        expectDefault (placeMainWindow (false, stored, oneDisplay, 1050), { 1023, 768 });
    }
}

TEST (WindowPlacement, ClosedMaximisedWithoutStoredGeometryOpensMaximisedFromTheDefault)
{
    for (const auto& stored : { R(), R (10, 10, 0, 700), R (10, 10, 20000, 700) })
    {
        SCOPED_TRACE (stored.toString());
        const auto p = placeMainWindow (true, stored, twoDisplays, 1055);
        EXPECT_FALSE (p.position.has_value());
        EXPECT_EQ (p.contentSize, P (1023, 768));
        EXPECT_TRUE (p.fullScreen);
        EXPECT_TRUE (p.centred);
    }
}

// Closed maximised, the rectangle is the one the window had before; it is placed the same way and the
// window is maximised from it.
TEST (WindowPlacement, AStoredRectangleIsFittedIntoItsDisplaysUserAreaOrRefused)
{
    struct Case
    {
        const char* what;
        R stored;
        // Where the frame's outer corner goes, not the content's: with a one pixel border the
        // content starts one pixel further right.
        std::optional<P> position; // nothing: refused, the default size centred
        juce::BorderSize<int> frame {};
    };

    // What a window manager adds: a title bar above, a pixel on the other sides.
    const juce::BorderSize<int> frame (20, 1, 1, 1);

    // The frame makes 1000 x 700 into 1002 x 721, so the move stops at (918, 359) instead of (920,
    // 380). One pixel too many is enough for a refusal: 1281 does not fit the second display's
    // 1280, even though the first display would have room for it.
    const Case cases[] = {
        { "inside the first display", R (100, 200, 1000, 700), P (100, 200) },
        { "over the first display's right and bottom edges: moved in", R (1500, 700, 1000, 700), P (920, 1080 - 700) },
        { "the same with a frame: moved in frame included", R (1500, 700, 1000, 700), P (1920 - 1002, 1080 - 721), frame },
        { "above the first display's user area: moved below its top edge", R (100, 5, 1000, 700), P (100, 25) },
        { "corner off every display, mostly on the second: moved onto it", R (3000, -100, 1000, 700), P (2200, 0) },
        { "on no display, far above and left: onto the nearest, the first", R (-5000, -5000, 1000, 700), P (0, 25) },
        { "on no display, beyond the second's right edge: onto the second", R (6000, 300, 1000, 700), P (2200, 300) },
        { "the same with a frame", R (6000, 300, 1000, 700), P (3200 - 1002, 300), frame },
        { "on no display, below both: onto the nearer, the second", R (2500, 3000, 1000, 700), P (2200, 1024 - 700) },
        { "on no display, as far right as a setting goes", R (2000000000, 100, 1000, 700), P (2200, 100) },
        { "exactly the second display's size", R (1920, 0, 1280, 1024), P (1920, 0) },
        { "the first display's size, but not with the frame", R (0, 25, 1920, 1055), std::nullopt, frame },
        { "wider than the display that holds the corner", R (1920, 0, 1281, 700), std::nullopt },
        { "taller than the display that holds the corner", R (0, 25, 1000, 1056), std::nullopt },
        { "on no display and wider than the nearest one", R (6000, 300, 1281, 700), std::nullopt },
        { "narrower than the window's minimum", R (100, 100, 789, 700), std::nullopt },
        { "lower than the window's minimum", R (100, 100, 1000, 599), std::nullopt },
        { "on no display and lower than the window's minimum", R (-5000, -5000, 1000, 599), std::nullopt },
    };

    for (const bool maximised : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (maximised ? ", closed maximised" : ""));
            const auto p = placeMainWindow (maximised, c.stored, twoDisplays, 1055, c.frame);
            if (c.position.has_value())
            {
                EXPECT_EQ (p.position, c.position);
                // Bottom right minus top left gives width and height as a point. The frame is not
                // part of it, so a framed window still reports 1000 x 700.
                EXPECT_EQ (p.contentSize, c.stored.getBottomRight() - c.stored.getPosition());
                EXPECT_FALSE (p.centred);
            }
            else
            {
                EXPECT_FALSE (p.position.has_value());
                EXPECT_EQ (p.contentSize, P (1023, 768));
                EXPECT_TRUE (p.centred);
            }
            // A refused rectangle does not cancel the maximised state.
            EXPECT_EQ (p.fullScreen, maximised);
        }
}
