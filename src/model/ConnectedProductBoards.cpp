// The boards of the connected board product: slots filled from stored presets and the selected board,
// all under boardLock.
#include "model/ConnectedProduct.h"

#include "model/DataModel.h"

// The preset and the slot are checked before a board is touched, so a refused call leaves the
// boards as they were. The loop has no early exit: boards sharing an id each get their own new
// record.
void ConnectedProduct::setSonoplateInBoard (const juce::String& boardId, const juce::String& sonoplateId, int slot)
{
    if (! dataModel->connected)
        return;

    const juce::ScopedLock hold (boardLock);

    if (boardId.isEmpty() || sonoplateId.isEmpty())
        return;

    const auto preset = dataModel->storage.database->getSonoplateById (sonoplateId);
    auto* product = dataModel->products.getCurrentProduct();

    // Nothing is written until the product's list holds exactly numberOfBoards boards; with 3 of 4
    // present the call does nothing. Slots count from 0, so with slotsPerBoard at 3 the last
    // accepted slot is 2.
    if (preset == nullptr || product == nullptr || ! product->hasBoards || product->slotsPerBoard <= 0
        || product->boards.size() != product->numberOfBoards || ! juce::isPositiveAndBelow (slot, product->slotsPerBoard))
        return;

    for (auto* board : product->boards)
    {
        if (board->id != boardId)
            continue;

        // A board the device has not filled yet takes the record as its next slot; its own message
        // fills it later.
        if (slot < board->slots.size())
            board->slots.set (slot, std::make_unique<BoardSonoplateInfo> (*preset), true);
        else
            board->slots.add (std::make_unique<BoardSonoplateInfo> (*preset));
    }
}

void ConnectedProduct::updateBoardInfo()
{
    if (! dataModel->connected)
        return;

    // Taken before the product is fetched and held through the loop, so no other holder of
    // boardLock can replace or delete a record while it is being rewritten.
    const juce::ScopedLock hold (boardLock);
    auto* product = dataModel->products.getCurrentProduct();

    if (product == nullptr)
        return;

    // The smaller count bounds the loop, because getUnchecked relies on its caller for the range
    // and the list may be shorter than numberOfBoards.
    const auto boardCount = juce::jmin (product->numberOfBoards, product->boards.size());

    for (int b = 0; b < boardCount; ++b)
    {
        for (auto* record : product->boards.getUnchecked (b)->slots)
        {
            if (record->sonoplateId.isEmpty())
                continue;

            if (const auto preset = dataModel->storage.database->getSonoplateById (record->sonoplateId))
            {
                // Copied first because the next assignment replaces the whole record, id included.
                // Putting it back keeps the slot tied to the id it was looked up with.
                const auto id = record->sonoplateId;
                *record = BoardSonoplateInfo (*preset);
                record->sonoplateId = id;
            }
        }
    }
}

juce::String ConnectedProduct::getBoardSonoplateID (int board, int slot)
{
    const juce::ScopedLock hold (boardLock);
    const auto* product = dataModel->products.getCurrentProduct();

    if (product == nullptr || ! product->hasBoards || ! juce::isPositiveAndBelow (board, product->numberOfBoards)
        || ! juce::isPositiveAndBelow (board, product->boards.size()))
        return {};

    const auto& slots = product->boards.getUnchecked (board)->slots;

    // slotsPerBoard is the product's limit, slots.size() what the board holds so far: with 3 slots
    // allowed and 1 filled, slot 2 gives an empty text.
    if (! juce::isPositiveAndBelow (slot, product->slotsPerBoard) || ! juce::isPositiveAndBelow (slot, slots.size()))
        return {};

    return slots.getUnchecked (slot)->sonoplateId;
}

void ConnectedProduct::setSelectedBoard (const juce::String& boardId)
{
    const juce::ScopedLock hold (boardLock);
    auto* product = dataModel->products.getCurrentProduct();

    if (product == nullptr || ! product->hasBoards)
        return;

    for (const auto* board : product->boards)
    {
        if (board->id == boardId)
        {
            product->selectedBoardId = boardId;
            return;
        }
    }
}

juce::String ConnectedProduct::getSelectedBoardID()
{
    const juce::ScopedLock hold (boardLock);
    const auto* product = dataModel->products.getCurrentProduct();
    return product != nullptr && product->hasBoards ? product->selectedBoardId : juce::String();
}

// The position is worked out from the stored id on each call, so it follows the board list when
// that changes. It is -1 when the stored id matches none of the boards, even though
// getSelectedBoardID still returns that id.
int ConnectedProduct::getSelectedBoardIndex()
{
    const juce::ScopedLock hold (boardLock);
    const auto* product = dataModel->products.getCurrentProduct();

    if (product == nullptr || ! product->hasBoards || product->numberOfBoards <= 0)
        return -1;

    const auto boardCount = juce::jmin (product->numberOfBoards, product->boards.size());

    for (int i = 0; i < boardCount; ++i)
        if (product->boards.getUnchecked (i)->id == product->selectedBoardId)
            return i;

    return -1;
}
