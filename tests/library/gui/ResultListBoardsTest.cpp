// Board drag and drop with real input: the connected board product's boards reordered in the model, the
// application told through the gateway's listener, and the list refreshed from the view model.
#include "ResultListFixture.h"

#include "app/GatewayMessages.h"
#include "app/UItoGenericJuceGateway.h"

namespace resultlisttests
{
namespace
{
using namespace Library;

// A comparable copy of one board message, so a test can state the expected changes as plain
// values.
struct BoardChange
{
    // 68 for a moved board, 69 for two swapped positions.
    int type;
    juce::String boardId;
    int from, to;

    // Compares all four members, which lets EXPECT_EQ work on whole vectors of changes.
    bool operator== (const BoardChange&) const = default;
};

// Lets a failed comparison print a change as, for example, "68 board-2 2 -> 5".
std::ostream& operator<< (std::ostream& out, const BoardChange& change)
{
    return out << change.type << " " << change.boardId << " " << change.from << " -> " << change.to;
}

// Fixture with a connected board product holding seven named boards. A recording listener sits on
// the gateway, so each test can compare three things after a drag: the model's order, the list's
// order and the messages sent.
class ResultListBoards : public ResultListTest
{
protected:
    static constexpr int boardProduct = 52; // 127 boards of 5 slots, boards can be dragged

    void SetUp() override
    {
        ResultListTest::SetUp();
        // The gateway is one shared object that lives as long as somebody holds it. The holder is
        // itself on the heap, so TearDown can let go before the base class tears down.
        gateway = std::make_unique<juce::SharedResourcePointer<UItoGenericJuceGateway>>();
        (*gateway)->listener = &application;
        // The message is only seen by reference here, so its fields are copied into a value that
        // outlives the delivery.
        application.copyPayload = [] (const juce::Message& message) -> std::any
        {
            if (const auto* moved = dynamic_cast<const BoardMovedMessage*> (&message))
                return BoardChange { 68, moved->boardId, moved->firstPosition, moved->secondPosition };
            if (const auto* swapped = dynamic_cast<const BoardSwappedMessage*> (&message))
                return BoardChange { 69, swapped->boardId, swapped->firstPosition, swapped->secondPosition };
            // Other messages get an empty payload. changes() never casts those, because it looks
            // at the types 68 and 69 only.
            return {};
        };

        // Connecting comes first, as the boards set below belong to the current product.
        connect (boardProduct);
        model().connectedProduct.allBoardsReceived = true;
        for (int i = 0; i < 7; ++i)
            setBoard (i, "board-" + juce::String (i));
    }

    void TearDown() override
    {
        (*gateway)->listener = nullptr;
        // The listener was detached before this: the shared gateway may outlive this holder and
        // must not keep a pointer to the fixture's listener.
        gateway.reset();
        ResultListTest::TearDown();
    }

    void setBoard (int index, const juce::String& id)
    {
        // Boards are written and read under the product's board lock throughout this fixture.
        const juce::ScopedLock hold (model().connectedProduct.boardLock);
        // Five empty slots, as many as a board of this product has, with a null entry beside each.
        model().products.setBoard (id, "Name " + id, { "-1", "-1", "-1", "-1", "-1" }, { nullptr, nullptr, nullptr, nullptr, nullptr }, index, index);
    }

    // The ids of the first count boards the model holds, in order, joined by spaces for readable failures.
    juce::String modelOrder (int count = 7)
    {
        juce::StringArray order;
        const juce::ScopedLock hold (model().connectedProduct.boardLock);
        auto* product = model().products.getCurrentProduct();
        // Ends early without a product or with fewer boards than asked for, so the text is then
        // shorter than expected and the comparison fails readably.
        for (int i = 0; i < count && product != nullptr && i < product->boards.size(); ++i)
            order.add (product->boards[i]->id);
        return order.joinIntoString (" ");
    }

    juce::String listOrder (int count = 7)
    {
        juce::StringArray order;
        // Only rows with a component can be asked for their board; the placeholder makes an index
        // out of view show up in the failure.
        for (int i = 0; i < count; ++i)
            order.add (row (i) != nullptr ? row (i)->boardId : "(off screen)");
        return order.joinIntoString (" ");
    }

    static juce::String ids (std::initializer_list<int> positions)
    {
        juce::StringArray order;
        // A negative position becomes an empty id, matching a position without a board: { 1, -1, 3
        // } gives "board-1  board-3" with two spaces between.
        for (const int p : positions)
            order.add (p < 0 ? juce::String() : "board-" + juce::String (p));
        return order.joinIntoString (" ");
    }

    // The boards view, applied as the page applies a document.
    SearchResultsList& showBoards (int visibleRows)
    {
        auto& shown = showList (visibleRows);
        const auto text = vm().storeAnswer (vm().changeUserView (VM::boards, 0.0, true));
        shown.setListItems (text.toRawUTF8());
        EXPECT_EQ (shown.contentType, "Boards list items");
        // The list has a row for every position the product offers, not just for the seven that
        // hold boards.
        EXPECT_EQ (shown.getNumRows(), 127);
        return shown;
    }

    // Drags from the drag handle of row `from` (well left of its settings button) to the same point of
    // row `to`, and waits until the drag has ended.
    bool dragRow (int from, int to, juce::Point<int> start = { 150, 10 })
    {
        auto* content = row (from);
        EXPECT_NE (content, nullptr);
        // The offset is in whole rows, negative when dragging up: from 5 to 2 is three row heights
        // upwards. The start is relative to the row's content.
        if (content == nullptr || ! gui::drag ({ *content, start }, { 0, (to - from) * SearchResultsList::rowHeight }))
            return false;
        return dragEnded();
    }

    bool dragEnded()
    {
        // The list's own two fields and the drag container's state must all be clear, since the
        // dragged image can outlast the drop.
        return testsupport::pumpUntil ([this]
                                       { return list->draggedRow == -1 && list->draggedBoardId.isEmpty() && ! list->isDragAndDropActive(); },
                                       "the drag's end");
    }

    std::vector<BoardChange> changes()
    {
        std::vector<BoardChange> found;
        for (const auto& message : application.getMessages())
            if (message.type == 68 || message.type == 69)
                found.push_back (std::any_cast<BoardChange> (message.payload));
        return found;
    }

    bool oneChange()
    {
        // Counts messages of any type, so an unexpected extra one keeps this from succeeding once
        // both have arrived.
        return testsupport::pumpUntil ([this]
                                       { return application.getMessages().size() == 1; },
                                       "one board message");
    }

    std::unique_ptr<juce::SharedResourcePointer<UItoGenericJuceGateway>> gateway;
};

TEST_F (ResultListBoards, DroppingOnABoardMovesItAndDroppingOnAnEmptyPositionSwaps)
{
    struct Case
    {
        int from, to;
        std::initializer_list<int> order;
        BoardChange change;
    };
    // Moving takes the board out and inserts it at the target: from 2 to 5, the boards 3, 4 and 5
    // each go up one place and board 2 lands at index 5. Swapping exchanges two positions only, so
    // after 2 onto 8 the gap sits at index 2 and nothing else shifts.
    const Case cases[] = {
        { 2, 5, { 0, 1, 3, 4, 5, 2, 6 }, { 68, "board-2", 2, 5 } },
        { 5, 2, { 0, 1, 5, 2, 3, 4, 6 }, { 68, "board-5", 5, 2 } },
        { 2, 8, { 0, 1, -1, 3, 4, 5, 6, 7, 2 }, { 69, "board-2", 2, 8 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " onto " + juce::String (c.to));
        // Each pass starts from the same order, as the one before has rearranged the boards.
        for (int i = 0; i < 7; ++i)
            setBoard (i, "board-" + juce::String (i));
        setBoard (7, "board-7");
        {
            const juce::ScopedLock hold (model().connectedProduct.boardLock);
            // A default Board has an empty id, which makes position 8 the empty target of the swap
            // case.
            model().products.getCurrentProduct()->boards.set (8, std::make_unique<Board>(), true);
        }
        application.clear();
        owner.appliedTexts.clear();
        auto& shown = showBoards (10);

        ASSERT_TRUE (dragRow (c.from, c.to));
        ASSERT_TRUE (oneChange());
        EXPECT_EQ (changes(), std::vector<BoardChange> { c.change });

        auto expected = ids (c.order);
        // The move cases list seven positions and leave out board-7, which must stay behind them,
        // so eight are compared. The swap case already lists all nine.
        const int count = (int) c.order.size() + (c.change.type == 68 ? 1 : 0);
        if (c.change.type == 68)
            expected << " board-7";
        EXPECT_EQ (modelOrder (count), expected);
        EXPECT_EQ (listOrder (count), expected) << "the list shows the model's order";
        // One drop refreshes the list exactly once.
        EXPECT_EQ (owner.appliedTexts.size(), 1u);
        EXPECT_EQ (shown.getNumRows(), 127);
        EXPECT_FALSE (row (c.to)->getParentComponent() == nullptr);
    }
}

TEST_F (ResultListBoards, ASecondDragRightAfterTheFirstMovesItsOwnBoard)
{
    showBoards (10);
    // Uses gui::drag directly, because dragRow would wait for the drag to end and so remove the
    // overlap this test is about.
    ASSERT_TRUE (gui::drag ({ *row (2), { 150, 10 } }, { 0, 3 * SearchResultsList::rowHeight }));
    ASSERT_TRUE (oneChange());

    // Straight away, while the first drag's image may still be fading.
    ASSERT_TRUE (gui::drag ({ *row (5), { 150, 10 } }, { 0, -3 * SearchResultsList::rowHeight }));
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return application.getMessages().size() == 2; },
                                         "the second board message"));
    ASSERT_TRUE (dragEnded());
    // After the first drag the order is 0 1 3 4 5 2 6, so row 5 now holds board-2. The second
    // change must name that board, not board-5, and it restores the starting order.
    EXPECT_EQ (changes(), (std::vector<BoardChange> { { 68, "board-2", 2, 5 }, { 68, "board-2", 5, 2 } }));
    EXPECT_EQ (modelOrder(), ids ({ 0, 1, 2, 3, 4, 5, 6 }));
}

TEST_F (ResultListBoards, PressesThatArmNoDragChangeNothing)
{
    auto& shown = showBoards (10);

    // On the settings button; on a position without a board; onto itself.
    const auto settings = row (2)->settingsButton->getBounds().getCentre();
    ASSERT_TRUE (dragRow (2, 5, settings));
    // Only the positions 0 to 6 hold boards, so row 8 has nothing to drag.
    ASSERT_TRUE (dragRow (8, 3));
    // From y = 10 to y = 40, which is still inside row 2.
    ASSERT_TRUE (gui::drag ({ *row (2), { 150, 10 } }, { 40, 30 }));
    ASSERT_TRUE (dragEnded());

    // Rows that may not be dragged.
    auto text = vm().storeAnswer (vm().changeUserView (VM::boards, 0.0, true)).replace ("\"Board can be dragged\": true", "\"Board can be dragged\": false");
    ASSERT_FALSE (text.contains ("\"Board can be dragged\": true"));
    shown.setListItems (text.toRawUTF8());
    ASSERT_TRUE (dragRow (2, 5));

    // Drained first, so a message still queued would be seen by the checks for none.
    ASSERT_TRUE (testsupport::drainMessages());
    EXPECT_TRUE (application.getMessages().empty());
    EXPECT_EQ (modelOrder(), ids ({ 0, 1, 2, 3, 4, 5, 6 }));
    EXPECT_TRUE (owner.appliedTexts.empty()) << "nothing to refresh";
}

TEST_F (ResultListBoards, BoardsReplacedDuringTheDragAreLeftAsTheModelHasThem)
{
    showBoards (10);
    ASSERT_TRUE (gui::press ({ *row (2), { 150, 10 } }));
    ASSERT_TRUE (gui::moveTo ({ *row (3), { 150, 30 } }));
    // The drag remembers the board by its id, which is what lets the drop notice that the board
    // has gone.
    ASSERT_EQ (list->draggedBoardId, "board-2");

    // The device sent its boards again meanwhile.
    for (int i = 0; i < 7; ++i)
        setBoard (i, "read-" + juce::String (i));

    ASSERT_TRUE (gui::moveTo ({ *row (5), { 150, 30 } }));
    ASSERT_TRUE (gui::release());
    ASSERT_TRUE (dragEnded());

    ASSERT_TRUE (testsupport::drainMessages());
    EXPECT_TRUE (application.getMessages().empty());
    const juce::String read = "read-0 read-1 read-2 read-3 read-4 read-5 read-6";
    EXPECT_EQ (modelOrder(), read);
    EXPECT_EQ (listOrder(), read);
    // Nothing is moved, yet the list is refreshed once, so it shows the new boards instead of the
    // replaced ones.
    EXPECT_EQ (owner.appliedTexts.size(), 1u);
}

TEST_F (ResultListBoards, ABoardHeldAtTheLowerEdgeKeepsTheListMoving)
{
    auto& shown = showBoards (6);
    const auto* viewport = shown.listBox->getViewport();
    ASSERT_TRUE (gui::press ({ *row (1), { 150, 10 } }));
    // Four pixels above the lower edge of the six visible rows, where the list scrolls during a
    // drag.
    ASSERT_TRUE (gui::moveTo ({ shown, { 150, 6 * SearchResultsList::rowHeight - 4 } }));

    // Held still: the auto-repeat keeps scrolling.
    int last = viewport->getViewPositionY();
    // Three rounds, each asking for a position beyond the last one seen. A single scroll on
    // arriving at the edge would satisfy only the first, as the pointer does not move in between.
    for (int step = 0; step < 3; ++step)
    {
        ASSERT_TRUE (testsupport::pumpUntil ([&]
                                             { return viewport->getViewPositionY() > last; },
                                             "the list moving on"));
        last = viewport->getViewPositionY();
    }

    ASSERT_TRUE (gui::release());
    ASSERT_TRUE (dragEnded());
    EXPECT_GT (viewport->getViewPositionY(), 0);
}
} // namespace
} // namespace resultlisttests
