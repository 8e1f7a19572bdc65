/*
 * Copies one board out of the current product under the board lock, once its boards are found
 * complete.
 */
#include "library/LibraryBoardCopy.h"

namespace Library
{
namespace
{
bool isBoardAvailable (const Product* product, int index)
{
    return product != nullptr && product->hasBoards && product->slotsPerBoard > 0 && index >= 0 && index < product->boards.size()
           && product->boards.size() == product->numberOfBoards;
}
} // namespace

bool copyBoard (DataModel& model, int index, BoardCopy& copy)
{
    const juce::ScopedLock hold (model.connectedProduct.boardLock);
    const auto* product = model.products.getCurrentProduct();

    if (! isBoardAvailable (product, index))
        return false;

    const auto* board = product->boards.getUnchecked (index);
    copy.id = board->id;
    copy.name = board->name;
    copy.slots.clear();

    // A null slot becomes a default-made one, so the copy keeps the board's slot positions and
    // readers of the copy meet no null.
    for (const auto* slot : board->slots)
        copy.slots.add (slot != nullptr ? new BoardSonoplateInfo (*slot) : new BoardSonoplateInfo());

    return true;
}
} // namespace Library
