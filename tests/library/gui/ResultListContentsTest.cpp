// What the list holds and shows: documents applied, the scroll to the connected product, the drawn rows,
// their layout, and how a row reads its item and its pictures.
#include "StatementCounter.h"
#include "ResultListFixture.h"

#include <sqlite3.h>

namespace resultlisttests
{
namespace
{
using namespace Library;

// An index of -1 marks no row as the connected product, since no i equals it.
juce::var productRows (int count, int connected)
{
    juce::Array<juce::var> rows;
    for (int i = 0; i < count; ++i)
        rows.add (object ({ { jsonKeyPrimaryText, "Product " + juce::String (i) }, { jsonKeySonoplateIsForConnectedProduct, i == connected } }));
    return document (jsonKeyProductListItems, rows);
}

TEST_F (ResultListTest, AProductListScrollsTheConnectedProductIntoView)
{
    struct Case
    {
        int connected, firstVisible;
    };
    // Six of the 30 rows fit. Row 2 is already in view, so the list stays at 0; row 10 is brought
    // to the top; row 27 cannot get there, because the last possible first row is 30 - 6 = 24.
    const Case cases[] = { { 2, 0 }, { 10, 10 }, { 27, 24 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.connected);
        auto& shown = showList (6);
        shown.setListItems (productRows (30, c.connected));
        EXPECT_EQ (shown.connectedProductRow, c.connected);
        EXPECT_EQ (shown.getNumRows(), 30);
        EXPECT_EQ (firstVisibleRow(), c.firstVisible);
    }
}

TEST_F (ResultListTest, OnlyAMarkedProductListInATallEnoughBoxScrolls)
{
    auto& shown = showList (6);
    shown.setListItems (productRows (30, 10));
    ASSERT_EQ (firstVisibleRow(), 10);

    // Without a marked row the index is reset to -1, but the scroll position is left where it was.
    shown.setListItems (productRows (30, -1));
    EXPECT_EQ (shown.connectedProductRow, -1);
    EXPECT_EQ (firstVisibleRow(), 10);

    shown.setListItems (productRows (30, 27));
    // Back to the top, so a scroll caused by the effect list would be noticed. Its marked row 20
    // lies out of view from here.
    shown.listBox->scrollToEnsureRowIsOnscreen (0);
    juce::Array<juce::var> effects;
    for (int i = 0; i < 30; ++i)
        effects.add (object ({ { jsonKeyPrimaryText, "Effect" }, { jsonKeySonoplateIsForConnectedProduct, i == 20 } }));
    shown.setListItems (document (jsonKeyEffectListItems, effects));
    EXPECT_EQ (shown.connectedProductRow, 27) << "another content type keeps the row";
    EXPECT_EQ (firstVisibleRow(), 0);

    // A box no taller than one row.
    shown.setSize (listWidth, SearchResultsList::rowHeight + SearchResultsList::bottomMargin);
    shown.setListItems (productRows (30, 20));
    // The row is still recorded; only the scrolling is left out.
    EXPECT_EQ (shown.connectedProductRow, 20);
    EXPECT_EQ (firstVisibleRow(), 0);
}

// Rows are replaced only by a document whose Items is an array, and an empty array is one. The
// content type, in contrast, follows each parsed text, even one without usable items.
TEST_F (ResultListTest, DocumentsReplaceKeepOrEmptyTheRows)
{
    auto& shown = showList (6);
    shown.setListItems (productRows (5, -1));
    ASSERT_EQ (shown.getNumRows(), 5);
    ASSERT_NE (row (4), nullptr);

    shown.setListItems ("{\"Content type\": \"Artist list items\"}");
    EXPECT_EQ (shown.contentType, "Artist list items");
    EXPECT_EQ (shown.getNumRows(), 5) << "a document without Items keeps the rows";

    // Items is present but is a number, which is treated like a missing one.
    shown.setListItems ("{\"Content type\": \"Artist list items\", \"Items\": 7}");
    EXPECT_EQ (shown.getNumRows(), 5);

    // Text that cannot be parsed clears the content type and still keeps the five rows.
    shown.setListItems ("not json {");
    EXPECT_EQ (shown.contentType, "");
    EXPECT_EQ (shown.getNumRows(), 5);

    // The cast is needed to choose the overload taking a character pointer; a null pointer leaves
    // the rows alone.
    shown.setListItems (static_cast<const char*> (nullptr));
    EXPECT_EQ (shown.getNumRows(), 5);

    shown.setListItems ("{\"Content type\": \"Product list items\", \"Items\": []}");
    EXPECT_EQ (shown.getNumRows(), 0);
    EXPECT_EQ (row (0), nullptr);

    // Asking for the count leaves the name a queued rename or copy dialog reads.
    shown.dialogSonoplateName = "Lead";
    EXPECT_EQ (shown.getNumRows(), 0);
    EXPECT_EQ (shown.dialogSonoplateName, "Lead");
}

TEST_F (ResultListTest, RowsBeyondTheItemsGetNoComponent)
{
    auto& shown = showList (6);
    shown.setListItems (productRows (2, -1));
    // The list has the rows 0 and 1, so index 2 is the first one beyond them. With no existing
    // component to reuse, none is created.
    EXPECT_EQ (shown.refreshComponentForRow (2, false, nullptr), nullptr);

    // An existing component is handed back as it is, with its item left void. It lives on the
    // stack here, so the list must not delete it either.
    CustomListItem spare (shown);
    EXPECT_EQ (shown.refreshComponentForRow (9, false, &spare), &spare);
    EXPECT_TRUE (spare.content->item.isVoid());
}

//==============================================================================
// Drawing, painted into images.
bool hasColourNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 6)
{
    // One matching pixel is enough. The tolerance allows for smoothed glyph edges, so a wider one
    // suits thin text and a narrow one tells similar colours apart.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (gui::coloursMatch (image.getPixelAt (x, y), colour, tolerance))
                return true;
    return false;
}

// The leftmost column where the two images differ inside the area; -1 when they do not.
int firstDifferentColumn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // Columns are the outer loop, which is what makes the first hit the leftmost. The result is in
    // image coordinates and not relative to the area.
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return x;
    return -1;
}

TEST_F (ResultListTest, ADisabledEffectHasNoBackgroundGreyTextsAndNoFrame)
{
    auto& shown = showList (6);
    const juce::Rectangle<int> textArea (60, 10, 200, 40);

    // The same item is painted enabled and disabled, so each expectation is checked in both
    // directions. The row is marked as the connected product both times.
    for (const bool disabled : { false, true })
    {
        SCOPED_TRACE (disabled);
        LoneRow lone (shown);
        lone.content.update (jsonKeySonoplateListItems.toString(),
                             object ({ { jsonKeyPrimaryText, "Lead Tone" },
                                       { jsonKeySecondaryText, "Artist" },
                                       { jsonKeySonoPlateEffectIsDisabled, disabled },
                                       { jsonKeySonoplateIsForConnectedProduct, true } }));
        const auto image = lone.paint();
        // A point near the lower edge and right of the texts, so it shows the background alone.
        const auto ground = image.getPixelAt (300, 58);
        EXPECT_EQ (ground.isTransparent(), disabled) << ground.toDisplayString (true);
        EXPECT_EQ (hasColourNear (image, juce::Colour (0xff35454d), textArea, 2), disabled);
        EXPECT_EQ (hasColourNear (image, juce::Colour (0xffe2e2e2), textArea, 2), ! disabled);
        // The middle of the top edge, where the frame runs. Being disabled wins over being the
        // connected product.
        EXPECT_EQ (gui::coloursMatch (image.getPixelAt (190, 1), juce::Colour (0xff67c7ea)), ! disabled);
    }
}

TEST_F (ResultListTest, TheConnectedProductRowIsFramed)
{
    auto& shown = showList (6);
    LoneRow lone (shown);
    lone.content.update (jsonKeyProductListItems.toString(), object ({ { jsonKeyPrimaryText, "Pedal" }, { jsonKeySonoplateIsForConnectedProduct, true } }));
    // One point on the top edge and one on the left, so a mere line along the top would not pass.
    gui::expectColourAt (lone.content, { 190, 1 }, juce::Colour (0xff67c7ea));
    gui::expectColourAt (lone.content, { 3, 30 }, juce::Colour (0xff67c7ea));

    // The same row is updated without the mark: the frame must go, and the point shows the plain
    // background again.
    lone.content.update (jsonKeyProductListItems.toString(), object ({ { jsonKeyPrimaryText, "Pedal" } }));
    gui::expectColourAt (lone.content, { 190, 1 }, juce::Colour (0xff16323f));
}

TEST_F (ResultListTest, AnEffectRowWithoutIconKeepsRoomForAWideIcon)
{
    auto& shown = showList (6);
    LoneRow plain (shown), named (shown);
    // The two rows differ in the primary text only, so the first differing column is where that
    // text begins.
    plain.content.update (jsonKeyEffectListItems.toString(), object ({ { jsonKeySecondaryText, "x" } }));
    named.content.update (jsonKeyEffectListItems.toString(), object ({ { jsonKeySecondaryText, "x" }, { jsonKeyPrimaryText, "Wide Drive" } }));

    // ih = (int) (62 * 0.8) = 49; iw = (int) (49 * 1.357) = 66; the text starts at (int) (66 + 7.5).
    const auto column = firstDifferentColumn (plain.paint(), named.paint(), { 0, 0, 380, 65 });
    EXPECT_GE (column, 73);
    // Three pixels of allowance, since a glyph does not start exactly at the left of its text
    // area.
    EXPECT_LE (column, 76);
}

TEST_F (ResultListTest, NamesInEveryScriptDrawGlyphsNotBoxes)
{
    auto& shown = showList (6);
    // The literal is split because a hex escape takes as many hex digits as follow: the "e" would
    // otherwise be read as part of \x9f.
    const juce::String name (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                     "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac \xe2\x9c\x93"));
    const juce::String artist (juce::CharPointer_UTF8 ("\xe5\xb1\xb1\xe7\x94\xb0 Aiko"));
    // The swapped forms hold the same characters in another order, so a face drawing boxes would
    // give identical pictures for both.
    const auto tokyo = juce::String (juce::CharPointer_UTF8 ("\xe6\x9d\xb1\xe4\xba\xac")), tokyoSwapped = juce::String (juce::CharPointer_UTF8 ("\xe4\xba\xac\xe6\x9d\xb1"));
    const auto check = juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93")), cross = juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x97"));
    const auto yamada = juce::String (juce::CharPointer_UTF8 ("\xe5\xb1\xb1\xe7\x94\xb0")), yamadaSwapped = juce::String (juce::CharPointer_UTF8 ("\xe7\x94\xb0\xe5\xb1\xb1"));

    LoneRow row (shown);
    // One row is reused for all paintings, so what it shows is always the last text passed in.
    const auto paintRow = [&] (const juce::String& primary, const juce::String& secondary)
    {
        row.content.update (jsonKeyUserSonoplateListItems.toString(), object ({ { jsonKeyPrimaryText, primary }, { jsonKeySecondaryText, secondary } }));
        return row.paint();
    };

    // The embedded faces draw every character they lack as the same box: each swap below would leave the
    // row unchanged. Drawn from an installed face that has them, the characters differ.
    const auto shownRow = paintRow (name, artist);
    const auto differsFromShown = [&] (const juce::String& primary, const juce::String& secondary)
    {
        const auto other = paintRow (primary, secondary);
        // The whole picture is compared, so a difference anywhere counts.
        return firstDifferentColumn (shownRow, other, other.getBounds()) >= 0;
    };
    EXPECT_TRUE (differsFromShown (name.replace (tokyo, tokyoSwapped), artist));
    EXPECT_TRUE (differsFromShown (name.replace (check, cross), artist));
    EXPECT_TRUE (differsFromShown (name, artist.replace (yamada, yamadaSwapped)));

    // The comparisons left a swapped text in the row; it is painted again so the snapshot shows
    // the real names.
    paintRow (name, artist);
    gui::snapshot (row.content, "every-script");
}

// An empty board id makes a position without a board, an empty name a board without buttons. The
// primary text is always "1"; the tests on board numbers set the row index instead.
juce::var boardRow (const juce::String& id, const juce::String& name, const juce::StringArray& slotIds, bool draggable = true)
{
    juce::Array<juce::var> slots;
    // Each slot gets an empty name and two opaque black colours, so it adds no white that a colour
    // search could find. The colours are cast to 64 bits because 0xff000000 does not fit a signed
    // 32-bit integer.
    for (const auto& slotId : slotIds)
        slots.add (object ({ { jsonKeyBoardSonoplateId, slotId },
                             { jsonKeyBoardSonoplateName, "" },
                             { jsonKeyBoardSonoplateEffectColour1, (juce::int64) 0xff000000 },
                             { jsonKeyBoardSonoplateEffectColour2, (juce::int64) 0xff000000 } }));
    return object ({ { jsonKeyBoardId, id },
                     { jsonKeyBoardName, name },
                     { jsonKeyPrimaryText, "1" },
                     { jsonKeySecondaryText, name },
                     { jsonKeyBoardItems, slots },
                     { jsonKeyBoardCanBeDragged, draggable } });
}

TEST_F (ResultListTest, BoardNumbersLeaveRoomBeforeTheName)
{
    auto& shown = showList (6);
    const auto longName = juce::String::repeatedString ("Long board name ", 4);

    // The number shown is the row index plus one, so the digits grow at the indices 9 and 99. One
    // digit leaves 22 pixels and each further digit adds 8: 22, 30, 38. The pairs sit on both
    // sides of each step.
    for (const auto& [rowIndex, room] : std::vector<std::pair<int, int>> { { 0, 22 }, { 8, 22 }, { 9, 30 }, { 98, 30 }, { 99, 38 }, { 120, 38 } })
    {
        SCOPED_TRACE (rowIndex);
        LoneRow unnamed (shown), named (shown);
        // Set by hand, since these rows are not in a list that would number them.
        unnamed.content.rowIndex = named.content.rowIndex = rowIndex;
        unnamed.content.update (jsonKeyBoardsListItems.toString(), boardRow ("b", "", { "1" }));
        named.content.update (jsonKeyBoardsListItems.toString(), boardRow ("b", longName, { "1" }));
        // The area ends at 312, where the settings button begins. Only the named row has that
        // button, and it must not count as a difference.
        const auto column = firstDifferentColumn (unnamed.paint(), named.paint(), { 0, 3, 312, 12 });
        EXPECT_GE (column, room);
        EXPECT_LE (column, room + 3);
    }
}

TEST_F (ResultListTest, ABoardOfEmptySlotsSaysEmptyBoard)
{
    auto& shown = showList (6);
    LoneRow empty (shown), held (shown);
    // All slots are empty in the first row; in the second a single slot is taken, which is enough
    // to drop the text.
    empty.content.update (jsonKeyBoardsListItems.toString(), boardRow ("b", "Board", { "", "", "" }));
    held.content.update (jsonKeyBoardsListItems.toString(), boardRow ("b", "Board", { "", "x", "" }));
    // Covers the middle of the slots but not the board's name above them, which is light as well.
    const juce::Rectangle<int> box (10, 24, 300, 30);
    EXPECT_TRUE (hasColourNear (empty.paint(), juce::Colours::white, box, 40));
    EXPECT_FALSE (hasColourNear (held.paint(), juce::Colours::white, box, 40));

    // A position without a board: its number on a grey card, no slots.
    LoneRow vacant (shown);
    // The name is given and the id is not, so it is the id that decides whether there is a board.
    vacant.content.update (jsonKeyBoardsListItems.toString(), boardRow ("", "Board", { "", "" }));
    EXPECT_TRUE (vacant.content.boardSlots.isEmpty());
    EXPECT_EQ (vacant.content.settingsButton, nullptr);
    gui::expectColourAt (vacant.content, { 200, 40 }, juce::Colour (0xff35454d));
}

// The slot is compared pixel by pixel with a reference painted here, which pins the text, the font
// and the position at once. Family and type are expected in capitals, the name as given.
TEST_F (ResultListTest, AOneSlotBoardWritesFamilyTypeAndName)
{
    BoardItemCustomComponent slot ("id", "Crunch", "family", "type", juce::Colours::black, juce::Colours::black, true);
    slot.setSize (320, 37);
    // Both images use the software renderer, so equal drawing gives equal pixels on each platform.
    juce::Image painted (juce::Image::ARGB, 320, 37, true, juce::SoftwareImageType());
    {
        juce::Graphics g (painted);
        slot.paintEntireComponent (g, true);
    }

    juce::Image expected (juce::Image::ARGB, 320, 37, true, juce::SoftwareImageType());
    {
        juce::Graphics g (expected);
        g.setColour (juce::Colours::white);
        g.setFont (qv_lookAndFeelHelpers::orbaltFont2().withHeight (14.0f));
        // The text area leaves 3 pixels at either side, 320 - 6 = 314. It starts at (int) (0.16 *
        // 37) = 5 and is (int) (0.4 * 37) = 14 high.
        g.drawText ("FAMILY TYPE: Crunch", 3, (int) (0.16 * 37), 314, (int) (0.4 * 37), juce::Justification::centred, true);
    }

    int inked = 0;
    // Only the upper (int) (0.7 * 37) = 25 rows are compared, which contain the whole text area.
    for (int y = 0; y < (int) (0.7 * 37); ++y)
        for (int x = 0; x < 320; ++x)
        {
            // An assertion and not an expectation, so a mismatch stops at the first pixel instead
            // of reporting thousands.
            ASSERT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
            inked += expected.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }
    // Two blank images would be equal too; counting the drawn pixels makes sure that there was
    // text to compare.
    EXPECT_GT (inked, 50);

    // An empty slot draws nothing at all.
    BoardItemCustomComponent none ("-1", "Crunch", "family", "type", juce::Colours::red, juce::Colours::red, true);
    // The colours are red and the name is the same as above, so either of them being drawn would
    // show in the two searches below.
    none.setSize (320, 37);
    juce::Image blank (juce::Image::ARGB, 320, 37, true, juce::SoftwareImageType());
    juce::Graphics g (blank);
    none.paintEntireComponent (g, true);
    EXPECT_FALSE (hasColourNear (blank, juce::Colours::red, blank.getBounds(), 60));
    EXPECT_FALSE (hasColourNear (blank, juce::Colours::white, blank.getBounds(), 60));
}

TEST_F (ResultListTest, ATwoSlotABBoardMarksItsSlotsAndFramesTheActiveOne)
{
    auto& shown = showList (6);

    for (const juce::String active : { "A", "B" })
    {
        SCOPED_TRACE (active);
        auto item = boardRow ("b", "Board", { "1", "2" });
        // The var refers to a shared object, so setting properties through the pointer changes the
        // item itself.
        item.getDynamicObject()->setProperty (jsonKeyBoardHasTwoSlotABmode, true);
        item.getDynamicObject()->setProperty (jsonKeyBoardIsActiveBoard, true);
        item.getDynamicObject()->setProperty (jsonKeyBoardTwoSlotABmodeActiveSlot, active);
        LoneRow lone (shown);
        lone.content.update (jsonKeyBoardsListItems.toString(), item);
        ASSERT_EQ (lone.content.boardSlots.size(), 2);
        EXPECT_EQ (lone.content.activeABSlot, active);

        const auto image = lone.paint();
        const auto& a = *lone.content.boardSlots[0];
        const auto& b = *lone.content.boardSlots[1];
        // The middle of a slot's top edge lies on its frame. Both slots are checked in both
        // passes, so framing the wrong one fails as well as framing none.
        EXPECT_EQ (gui::coloursMatch (image.getPixelAt (a.getBounds().getCentreX(), a.getY()), juce::Colour (0xff67c7ea)), active == "A");
        EXPECT_EQ (gui::coloursMatch (image.getPixelAt (b.getBounds().getCentreX(), b.getY()), juce::Colour (0xff67c7ea)), active == "B");
        // The marks stand in the strip above the slots, from y = 2 to 16, each over its own slot.
        EXPECT_TRUE (hasColourNear (image, juce::Colour (0xff0e222c), { a.getX(), 2, a.getWidth(), 14 }, 2)) << "the A mark";
        EXPECT_TRUE (hasColourNear (image, juce::Colour (0xff0e222c), { b.getX(), 2, b.getWidth(), 14 }, 2)) << "the B mark";
    }

    // Not the active board: the active half is not read.
    auto item = boardRow ("b", "Board", { "1", "2" });
    item.getDynamicObject()->setProperty (jsonKeyBoardHasTwoSlotABmode, true);
    item.getDynamicObject()->setProperty (jsonKeyBoardTwoSlotABmodeActiveSlot, "A");
    LoneRow lone (shown);
    lone.content.update (jsonKeyBoardsListItems.toString(), item);
    // The item asks for "A", but without the active board key the row keeps the empty string and
    // so frames neither slot.
    EXPECT_EQ (lone.content.activeABSlot, "");
}

TEST_F (ResultListTest, RowsLayOutButtonsSlotsAndTheDragHandle)
{
    auto& shown = showList (6);
    LoneRow user (shown);
    user.content.update (jsonKeyUserSonoplateListItems.toString(), object ({ { jsonKeyPrimaryText, "Mine" }, { jsonKeySettingsButtonIsEnabled, true } }));
    ASSERT_NE (user.content.deleteButton, nullptr);
    gui::expectBounds (*user.content.settingsButton, { 312, 0, 62, 62 });
    // The row's buttons start beyond the settings button and follow each other at steps of 65:
    // 384, 449, 514. Sliding by 3 * 65 = 195 brings the last one to 514 - 195 = 319.
    gui::expectBounds (*user.content.renameButton, { 384, 0, 62, 62 });
    gui::expectBounds (*user.content.copyButton, { 449, 0, 62, 62 });
    gui::expectBounds (*user.content.deleteButton, { 514, 0, 62, 62 });
    EXPECT_EQ (user.content.slideDistance, 195);

    LoneRow board (shown);
    board.content.update (jsonKeyBoardsListItems.toString(), boardRow ("b", "Board", { "1", "2", "3", "4", "5" }));
    ASSERT_EQ (board.content.boardSlots.size(), 5);
    // Slots are 64 wide with a gap of 4, so slot i starts at 6 + 68 * i.
    const int xs[] = { 6, 74, 142, 210, 278 };
    for (int i = 0; i < 5; ++i)
        gui::expectBounds (*board.content.boardSlots[i], { xs[i], 21, 64, 37 });
    // The handle ends where the settings button begins, so a press on the button starts no drag.
    EXPECT_EQ (board.content.dragHandleArea, juce::Rectangle<int> (0, 0, 312, 65));
    EXPECT_EQ (board.content.slideDistance, 65);
    EXPECT_FALSE (board.content.boardSlots[0]->singleSlot);
}

//==============================================================================
// Reading the item and the pictures.
TEST_F (ResultListTest, UpdateIgnoresAnEmptyContentTypeAndTheItemShown)
{
    auto& shown = showList (6);
    LoneRow lone (shown);
    const auto item = object ({ { jsonKeyPrimaryText, "First" } });
    lone.content.update (jsonKeyArtistListItems.toString(), item);
    ASSERT_EQ (lone.content.primaryText, "First");

    // Changed behind the row's back: if update read the item again, the text would return to
    // "First".
    lone.content.primaryText = "marked";
    // The very same item again, which is taken as already shown.
    lone.content.update (jsonKeyArtistListItems.toString(), item);
    lone.content.update ({}, object ({ { jsonKeyPrimaryText, "Other" } }));
    EXPECT_EQ (lone.content.primaryText, "marked");
    // An empty content type is ignored as a whole, leaving the type and the texts as they were.
    EXPECT_EQ (lone.content.contentType, "Artist list items");

    // Not an object: every key has its default.
    lone.content.update (jsonKeySonoplateListItems.toString(), juce::var (42));
    EXPECT_EQ (lone.content.primaryText, "");
    EXPECT_FALSE (lone.content.isForConnectedProduct);
}

TEST_F (ResultListTest, PresetRowsChooseTheirPicturesAndScales)
{
    // Four pictures of widths 11 to 14 are offered in each case, so the rows must choose by the
    // flags and not by what happens to be available.
    auto& shown = showList (6);
    // Each picture has its own width, so the one loaded names itself.
    const auto product = writePicture ("product.png", 11, 10);
    const auto productPancake = writePicture ("product-pancake.png", 12, 10);
    const auto effect = writePicture ("effect.png", 13, 10);
    const auto effectPancake = writePicture ("effect-pancake.png", 14, 10);

    struct Case
    {
        const char* contentType;
        bool multieffect, version, multiple;
        const char* browse;
        int iconWidth, secondWidth;
        float iconScale, pictureScale;
    };
    // A multi-effect that is no version shows the effect picture (13) when browsing by product or
    // in the user's list. By artist it shows the product (11) with the effect as second icon.
    // Multiple presets take the pancake pictures instead (12 or 14) and drop the second icon. The
    // remaining cases show the product, at a scale that depends on the flags.
    const Case cases[] = {
        { "Sonoplate list items", true, false, false, "ByProduct", 13, 0, 0.8f, 0.8f },
        { "Sonoplate list items", true, false, false, "ByArtist", 11, 13, 1.0f, 1.09f },
        { "Sonoplate list items", true, false, true, "ByArtist", 12, 0, 1.0f, 1.09f },
        { "Sonoplate list items", true, false, true, "ByProduct", 14, 0, 0.8f, 0.8f },
        { "Sonoplate list items", false, false, false, "ByProduct", 11, 0, 1.0f, 1.09f },
        { "Sonoplate list items", true, true, false, "ByProduct", 11, 0, 0.8f, 0.8f },
        { "User Sonoplate list items", true, true, false, "", 11, 0, 1.0f, 1.0f },
        { "User Sonoplate list items", true, false, false, "", 13, 0, 0.8f, 0.8f },
        { "User Sonoplate list items", false, true, true, "", 12, 0, 0.8f, 0.8f },
        { "User Sonoplate list items", false, false, false, "", 11, 0, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.contentType) + " " + (c.multieffect ? "M" : "-") + (c.version ? "V" : "-") + (c.multiple ? "P" : "-") + " " + c.browse);
        LoneRow lone (shown);
        lone.content.update (c.contentType, object ({ { jsonKeyProductIsMultiEffect, c.multieffect }, { jsonKeyProductIsMultiEffectVersion, c.version }, { jsonKeySonoplateIsMultiple, c.multiple }, { jsonKeyCurrentBrowseConfiguration, c.browse }, { jsonKeyProductImage, product }, { jsonKeyProductPancakeImage, productPancake }, { jsonKeyEffectIconUpdate, effect }, { jsonKeyPancakeEffectIconUpdate, effectPancake } }));
        EXPECT_EQ (lone.content.iconImage.getWidth(), c.iconWidth);
        EXPECT_EQ (lone.content.showSecondIcon, c.secondWidth != 0);
        // An invalid picture counts as width 0, which is how the cases write "no second icon".
        EXPECT_EQ (lone.content.secondIconImage.isValid() ? lone.content.secondIconImage.getWidth() : 0, c.secondWidth);
        EXPECT_FLOAT_EQ (lone.content.iconScale, c.iconScale);
        EXPECT_FLOAT_EQ (lone.content.pictureScale, c.pictureScale);
        EXPECT_EQ (lone.content.iconImageShown.getWidth(), c.iconWidth);
    }
}

TEST_F (ResultListTest, ArtistPicturesAreCroppedToTheirCentredSquare)
{
    auto& shown = showList (6);

    // The last two numbers are the corner of the centred square: for 300 x 200 it is 200 wide and
    // starts at x = (300 - 200) / 2 = 50.
    for (const auto& [w, h, x, y] : std::vector<std::array<int, 4>> { { 300, 200, 50, 0 }, { 200, 300, 0, 50 }, { 120, 120, 0, 0 } })
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        juce::Image picture (juce::Image::ARGB, w, h, true);
        picture.clear (picture.getBounds(), juce::Colours::blue);
        // One yellow pixel at the first corner of the square and one green at the opposite corner,
        // so a crop that is off by a single pixel loses a mark.
        picture.setPixelAt (x, y, juce::Colours::yellow);
        // The far corner is 199 on from the first, or 199 - 80 = 119 for the picture of 120. For
        // 300 x 200 that is the pixel (249, 199).
        picture.setPixelAt (x + 199 - (w == 120 ? 80 : 0), y + 199 - (w == 120 ? 80 : 0), juce::Colours::green);
        const auto file = imageDir.getChildFile ("artist-" + juce::String (w) + ".png");
        {
            // The block closes the stream, so the file is completely written before the row loads
            // it.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        }

        LoneRow lone (shown);
        lone.content.update (jsonKeyArtistListItems.toString(), object ({ { jsonKeyArtistImage, file.getFullPathName() } }));
        const auto& square = lone.content.artistImageSquare;
        const int side = juce::jmin (w, h);
        // Asserted first, because the corner pixels read below depend on this size.
        ASSERT_EQ (square.getBounds(), juce::Rectangle<int> (0, 0, side, side));
        EXPECT_EQ (square.getPixelAt (0, 0), juce::Colours::yellow);
        EXPECT_EQ (square.getPixelAt (side - 1, side - 1), juce::Colours::green);
        EXPECT_EQ (lone.content.artistImageShown.getWidth(), side);
    }
}

TEST_F (ResultListTest, UnusablePicturesGiveNoPictureAndAReusedRowKeepsNone)
{
    auto& shown = showList (6);
    const auto good = writePicture ("good.png", 20, 10);

    juce::MemoryBlock damaged;
    {
        // The stream trims the memory block to the written size when it is destroyed, so it must
        // be gone before the size is halved.
        juce::MemoryOutputStream out (damaged, false);
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    // Half the data is dropped and one byte of the rest is flipped, leaving a file that begins
    // like a picture but cannot be read to its end.
    damaged.setSize (damaged.getSize() / 2);
    static_cast<char*> (damaged.getData())[40] ^= 0x5a;

    // A PNG header declaring 50,000 x 50,000 pixels, and nothing after it.
    const unsigned char huge[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0xc3, 0x50, 0, 0, 0xc3, 0x50, 8, 6, 0, 0, 0, 0x2b, 0x1f, 0xc6, 0xa8 };
    const juce::MemoryBlock hugeBytes (huge, sizeof (huge));

    // A perfectly readable picture, so when it is not shown the reason is its place outside the
    // image folder and not its contents.
    const auto outside = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("outside-library.png");
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::FileOutputStream out (outside);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // Three groups: files in the folder whose bytes give no picture, paths that are a folder or
    // lead out of it, and names that do not lead to a file. The bare "good.png" names a picture
    // that loads when its full path is given.
    const juce::String paths[] = {
        writeBytes ("damaged.png", damaged),
        writeBytes ("truncated.png", juce::MemoryBlock (damaged.getData(), 20)),
        writeBytes ("huge.png", hugeBytes),
        writeBytes ("text.png", juce::MemoryBlock ("hello", 5)),
        imageDir.getFullPathName() + "/",
        imageDir.getFullPathName() + "/../" + imageDir.getFileName() + "/../outside.png",
        outside.getFullPathName(),
        "good.png",
        imageDir.getChildFile ("missing.png").getFullPathName(),
    };

    LoneRow lone (shown);
    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        // A good picture is loaded before each bad one. Without it, a row keeping its previous
        // picture would look the same as one that never had any.
        lone.content.update (jsonKeyEffectListItems.toString(), object ({ { jsonKeyEffectIconUpdate, good } }));
        ASSERT_EQ (lone.content.iconImage.getWidth(), 20);
        lone.content.update (jsonKeyEffectListItems.toString(), object ({ { jsonKeyEffectIconUpdate, path } }));
        EXPECT_FALSE (lone.content.iconImage.isValid());
        EXPECT_FALSE (lone.content.iconImageShown.isValid());
        // No expectation is attached: painting simply has to get through without a picture.
        lone.paint();
    }

    // This one lies directly in the temporary folder and not in the image folder, so the test
    // removes it itself.
    outside.deleteFile();
}

TEST_F (ResultListTest, APictureIsDecodedOncePerFileVersion)
{
    // The loader is shared and its counter runs on from whatever was decoded before, hence the
    // comparisons with a starting value.
    juce::SharedResourcePointer<Library::PictureLoader> loader;
    const auto path = writePicture ("cached.png", 30, 20);
    const int before = loader->getNumDecodes();

    EXPECT_EQ (loader->load (path).getWidth(), 30);
    // The second call must be answered from memory, which the count below confirms.
    EXPECT_EQ (loader->load (path).getWidth(), 30);
    EXPECT_EQ (loader->getNumDecodes(), before + 1);

    writePicture ("cached.png", 40, 20);
    // Moved five seconds ahead, because two writes in quick succession could get the same time and
    // the new file would pass for the old one.
    ASSERT_TRUE (juce::File (path).setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5)));
    EXPECT_EQ (loader->load (path).getWidth(), 40);
    // Three loads of two versions make two decodes.
    EXPECT_EQ (loader->getNumDecodes(), before + 2);

    // A JPEG is read by its bytes, whatever its name says.
    juce::Image image (juce::Image::RGB, 16, 9, true);
    // As with other memory streams, the block is complete only once the stream inside the braces
    // is gone.
    juce::MemoryBlock jpeg;
    {
        juce::MemoryOutputStream out (jpeg, false);
        juce::JPEGImageFormat().writeImageToStream (image, out);
    }
    EXPECT_EQ (loader->load (writeBytes ("photo.png", jpeg)).getWidth(), 16);
}

TEST_F (ResultListTest, AReusedRowGetsTheButtonsOfItsNewKind)
{
    auto& shown = showList (6);
    LoneRow lone (shown);
    const auto user = [] (const char* name)
    { return object ({ { jsonKeyPrimaryText, name }, { jsonKeySettingsButtonIsEnabled, true } }); };

    lone.content.update (jsonKeyUserSonoplateListItems.toString(), user ("a"));
    // Kept to compare addresses: buttons built anew for the second user preset would have another
    // one, and a click in progress would lose its button.
    auto* firstSettings = lone.content.settingsButton.get();
    ASSERT_NE (lone.content.copyButton, nullptr);

    lone.content.update (jsonKeyUserSonoplateListItems.toString(), user ("b"));
    EXPECT_EQ (lone.content.settingsButton.get(), firstSettings) << "the same kind keeps its buttons";

    // A board keeps settings and rename only; the copy and delete buttons of the former kind must
    // be gone, and the slide shrinks with them from 195 to 65.
    lone.content.update (jsonKeyBoardsListItems.toString(), boardRow ("b", "Board", { "1" }));
    EXPECT_NE (lone.content.settingsButton, nullptr);
    EXPECT_NE (lone.content.renameButton, nullptr);
    EXPECT_EQ (lone.content.copyButton, nullptr);
    EXPECT_EQ (lone.content.deleteButton, nullptr);
    EXPECT_EQ (lone.content.slideDistance, 65);
    // One slot in the item means the single slot layout, in contrast to the board of five in
    // RowsLayOutButtonsSlotsAndTheDragHandle.
    EXPECT_TRUE (lone.content.boardSlots[0]->singleSlot);

    lone.content.update (jsonKeyUserSonoplateListItems.toString(), user ("c"));
    EXPECT_NE (lone.content.copyButton, nullptr);
    EXPECT_NE (lone.content.deleteButton, nullptr);
    EXPECT_EQ (lone.content.slideDistance, 195);
    EXPECT_TRUE (lone.content.boardSlots.isEmpty());

    // The item still carries the key that enables a settings button, so it is the kind of row that
    // decides. Zero children shows that nothing of the earlier kinds was left behind.
    lone.content.update (jsonKeyArtistListItems.toString(), user ("d"));
    EXPECT_EQ (lone.content.settingsButton, nullptr);
    EXPECT_EQ (lone.content.getNumChildComponents(), 0);

    // A board without a name has no buttons.
    lone.content.update (jsonKeyBoardsListItems.toString(), boardRow ("b", "", { "1" }));
    EXPECT_EQ (lone.content.settingsButton, nullptr);
    // With no button to spare, the handle takes the full width of 380 instead of ending at 312.
    EXPECT_EQ (lone.content.dragHandleArea, juce::Rectangle<int> (0, 0, 380, 65));
}
//==============================================================================
// Scrolling only redraws: no statement on the database, no picture decoded twice.
TEST_F (ResultListTest, WheelingThroughAThousandRowsTouchesNeitherTheDatabaseNorDecodedPictures)
{
    juce::SharedResourcePointer<Library::PictureLoader> loader;
    juce::StringArray icons;
    // Five files with widths from 20 to 24, shared by a thousand rows, so each is asked for again
    // and again while scrolling.
    for (int i = 0; i < 5; ++i)
        icons.add (writePicture ("icon-" + juce::String (i) + ".png", 20 + i, 10));

    juce::Array<juce::var> rows;
    for (int i = 0; i < 1000; ++i)
        rows.add (object ({ { jsonKeyPrimaryText, "Effect " + juce::String (i) }, { jsonKeyEffectIconUpdate, icons[i % icons.size()] } }));

    auto& shown = showList (6);
    // Taken before the document is applied, since the first rows already load pictures when they
    // are shown.
    const int decodesBefore = loader->getNumDecodes();

    StatementCounter statements (model().storage.database->getHandle());
    // Makes sure that the counter is attached; otherwise a count of zero would prove nothing.
    ASSERT_TRUE (statements.isCounting());

    shown.setListItems (document (jsonKeyEffectListItems, rows));
    // The furthest the view can scroll: the height of all rows less the part that is visible.
    const int bottom = 1000 * SearchResultsList::rowHeight - shown.listBox->getViewport()->getMaximumVisibleHeight();

    // Wheels down until the end is reached. The limit of 200 turns keeps a list that does not
    // scroll from looping forever, and the position check below then fails.
    for (int turn = 0; turn < 200 && shown.listBox->getViewport()->getViewPositionY() < bottom; ++turn)
        ASSERT_TRUE (gui::wheel (*shown.listBox, -40));

    // Stopped before the checks, so only applying the document and scrolling are counted.
    const int statementsRun = statements.stop();
    EXPECT_EQ (shown.listBox->getViewport()->getViewPositionY(), bottom);
    ASSERT_NE (row (999), nullptr);
    EXPECT_EQ (row (999)->primaryText, "Effect 999");
    // Row 999 uses icon 999 % 5 = 4, which is 24 wide.
    EXPECT_EQ (row (999)->iconImage.getWidth(), 20 + 999 % 5);
    EXPECT_EQ (statementsRun, 0);
    // One decode for each of the five files, although every row names one of them.
    EXPECT_EQ (loader->getNumDecodes(), decodesBefore + 5);
}
} // namespace
} // namespace resultlisttests
