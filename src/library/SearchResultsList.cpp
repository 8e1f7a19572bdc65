/*
 * Shows one library level as a list box of reusable row items and turns clicks, keys and drags
 * into picks and board reordering. A document handed to setListItems replaces the rows under the
 * lock, then the list box asks refreshComponentForRow to fill the visible row items from them. A
 * click or Return ends in pickRow, which remembers the picked preset and tells the owner the row
 * index. A drag on the boards list keeps its row and board id in the list itself, since the press
 * and the drop reach different row items; the drop reorders the model, tells the application and
 * asks the owner for a fresh document. The list box exists only after the first document, so code
 * that can run earlier tests it for null.
 */
#include "library/SearchResultsList.h"

#include "app/ApplicationCommandIds.h"
#include "app/GatewayMessages.h"
#include "app/UItoGenericJuceGateway.h"
#include "library/CustomListItemContentComponent.h"
#include "library/LibraryJsonKeys.h"
#include "library/LibraryViewModel.h"
#include "ui/Dialogs.h"
#include "ui/KeyboardFocus.h"
#include "ui/LookAndFeel.h"

#include <optional>

using namespace Library;

namespace
{
bool isBoardsList (const juce::String& contentType)
{
    return contentType == jsonKeyBoardsListItems.toString();
}

bool isPresetList (const juce::String& contentType)
{
    return contentType == jsonKeySonoplateListItems.toString() || contentType == jsonKeyUserSonoplateListItems.toString();
}

// The preset a click on the row picks: none for a row that groups several, whose click leads on.
juce::String presetPickedBy (const juce::String& contentType, const juce::var& row)
{
    if (! isPresetList (contentType))
        return {};

    // Only these two keys: a scan of a long list for the pick builds none of its rows not yet shown.
    return (bool) row[jsonKeySonoplateIsMultiple] ? juce::String() : row[jsonKeySonoplateId].toString();
}

// The list box that leaves its keys and its focus to the list: its own keys would select rows, which here
// shows them as picked.
class ResultListBox : public juce::ListBox
{
public:
    explicit ResultListBox (SearchResultsList& l)
        : list (l)
    {
        keyboardfocus::drawsOwnFrame (*this);
    }

    // False lets JUCE offer the key to the parent components, so keys the list has no use for
    // still work elsewhere.
    bool keyPressed (const juce::KeyPress& key) override { return list.keyPressedInList (key); }
    bool keyStateChanged (bool isKeyDown) override
    {
        if (! isKeyDown)
            keyboardfocus::forgetReleasedKeys();
        return false;
    }
    void focusGained (juce::Component::FocusChangeType cause) override { list.listFocusChanged (true, cause); }
    void focusLost (juce::Component::FocusChangeType cause) override { list.listFocusChanged (false, cause); }

private:
    // The list owns this box through its listBox pointer and deletes it in its destructor, so the
    // reference outlives the box.
    SearchResultsList& list;
};
} // namespace

SearchResultsList::SearchResultsList (SearchResultsListOwner& listOwner)
    : SearchResultsList (listOwner, Timing())
{
}

SearchResultsList::SearchResultsList (SearchResultsListOwner& listOwner, Timing periods)
    : timing (periods)
    , owner (listOwner)
{
}

// Members are destroyed in reverse order of declaration, which would take confirmedDeletions
// before listBox; without the explicit reset a dying row would add its preset to a queue already
// gone.
SearchResultsList::~SearchResultsList()
{
    // The rows go first: a row being deleted hands its preset to this list's queue as it goes.
    listBox.reset();
}

void SearchResultsList::paint (juce::Graphics&) {}

void SearchResultsList::paintListBoxItem (int, juce::Graphics&, int, int, bool) {}

void SearchResultsList::resized()
{
    if (listBox == nullptr)
        return;

    listBox->setRowHeight (rowHeight);
    // A list 600 pixels high gives a box of 550, which holds 8 whole rows of 65.
    listBox->setBounds (getLocalBounds().withTrimmedBottom (bottomMargin));
}

int SearchResultsList::getNumRows()
{
    const juce::ScopedReadLock hold (itemsLock);
    return items.size();
}

// The copy is made while the lock is still held, so the caller can go on using the item after the
// rows have been replaced.
juce::var SearchResultsList::getItem (int row) const
{
    const juce::ScopedReadLock hold (itemsLock);
    return juce::isPositiveAndBelow (row, items.size()) ? items.getReference (row) : juce::var();
}

CustomListItemContentComponent* SearchResultsList::getContentForRowIfOnscreen (int row) const
{
    // The list box keeps spare components below the last row; those show no row.
    if (listBox == nullptr || row < 0)
        return nullptr;

    {
        // The lock covers just the count and is released before the list box is asked for its
        // component.
        const juce::ScopedReadLock hold (itemsLock);

        if (row >= items.size())
            return nullptr;
    }

    if (auto* listItem = dynamic_cast<CustomListItem*> (listBox->getComponentForRowNumber (row)))
        return listItem->content.get();

    return nullptr;
}

void SearchResultsList::setListItems (const char* jsonText)
{
    setListItems (juce::JSON::parse (juce::String::fromUTF8 (jsonText != nullptr ? jsonText : "")));
}

// The order matters: rows are exchanged under the lock, old ones retired outside it, the list box
// updated, then the pick, the frame and the scroll position settled against the new rows. A
// document without an item array still changes the content type but leaves the rows as they are.
void SearchResultsList::setListItems (const juce::var& document)
{
    const bool productList = document[jsonKeyContentType].toString() == jsonKeyProductListItems.toString();
    juce::Array<juce::var> replaced;
    const auto previousType = contentType;
    const auto previousRows = getNumRows();

    {
        // getNumRows may be called from another thread; the write lock keeps it from counting a
        // half-filled list.
        const juce::ScopedWriteLock hold (itemsLock);
        contentType = document[jsonKeyContentType].toString();

        if (productList)
            connectedProductRow = -1;

        if (const auto* rows = document[jsonKeyItems].getArray())
        {
            // The swap costs the same for any length and leaves items empty for the new rows; the
            // old ones are freed later, not while readers wait.
            replaced.swapWith (items);
            items.ensureStorageAllocated (rows->size());

            for (const auto& row : *rows)
            {
                // Before the add, the size is the index this row is about to get: with two rows
                // already in, the third is noted as row 2. If several rows match, the last one
                // stands.
                if (productList && ListRow::read (row).isForConnectedProduct)
                    connectedProductRow = items.size();

                items.add (row);
            }
        }
    }

    retiredRows.retire (std::move (replaced));

    if (listBox == nullptr)
    {
        // The model is set last, once the box is a child of the list, because setting it makes the
        // box fetch its rows at once.
        listBox = std::make_unique<ResultListBox> (*this);
        addAndMakeVisible (*listBox);
        listBox->setModel (this);
    }
    else
    {
        // updateContent takes in the new row count and refills the visible row items; the repaint
        // covers rows whose component stayed the same.
        listBox->updateContent();
        listBox->repaint();
    }

    showPickedRow();

    // Another level starts its frame on its first row; the same level refreshed keeps it where it was.
    const auto rows = getNumRows();
    // A refresh is told by the same type and the same count: 12 rows replaced by 12 of the same
    // type keep the frame on row 7, while 11 rows put it on row 0 if it is shown, or on none.
    if (contentType != previousType || rows != previousRows)
        framedRow = frameShown && rows > 0 ? 0 : -1;
    else if (framedRow >= rows)
        framedRow = rows - 1;

    // The row height comes from the layout: lay out first, so the scroll below measures the real box.
    resized();

    const int boxHeight = listBox->getHeight(), rowH = listBox->getRowHeight();

    // Until the list has been given a size there is no height to scroll within, and the connected
    // product's row is left where it falls.
    if (productList && boxHeight > 0 && rowH > 0 && rowH < boxHeight && connectedProductRow != -1)
    {
        // With 8 whole rows on screen, connected row 5 is in sight from the top, so the list goes
        // to row 0. For row 20 of 40 it scrolls down to row 27, which leaves row 20 the first
        // whole row; with 25 rows the target is held at 24.
        const int wholeRows = listBox->getViewport()->getMaximumVisibleHeight() / rowH;

        if (connectedProductRow < wholeRows)
            listBox->scrollToEnsureRowIsOnscreen (0);
        else
            listBox->scrollToEnsureRowIsOnscreen (juce::jmin (connectedProductRow + wholeRows, getNumRows()) - 1);
    }

    resized();
}

// JUCE hands over the component it last used for this place, or null, and expects it back or
// deleted. A row item is therefore refilled for whatever row it now serves, and each setting that
// depends on the kind of list is set in both branches below.
juce::Component* SearchResultsList::refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing)
{
    auto* listItem = dynamic_cast<CustomListItem*> (existing);

    if (listItem == nullptr)
    {
        // A component of another kind is not ours to keep.
        delete existing;

        // Nothing is made for places below the last row.
        if (row >= getNumRows())
            return nullptr;

        // The list box takes ownership of the component returned.
        listItem = new CustomListItem (*this);
    }

    const auto rowItem = getItem (row);

    // A row item left over below the last row is kept as it is for later use;
    // getContentForRowIfOnscreen refuses such rows by their index.
    if (row < 0 || rowItem.isVoid())
        return listItem;

    auto& content = *listItem->content;
    // The drag code and isRowFramed work from this index, so it has to follow the item to its new
    // row.
    content.rowIndex = row;
    content.update (contentType, rowItem);
    // A picked preset stays picked while its list is shown; the other levels lead on at once.
    content.setSelected (isRowSelected && isPresetList (contentType));

    if (isBoardsList (contentType))
    {
        // The content has just read the row.
        listItem->draggable = content.row.boardId.isNotEmpty() && content.row.canBeDragged;
        // A draggable board row takes the mouse itself, to start drags.
        listItem->setInterceptsMouseClicks (listItem->draggable, true);
        content.setInterceptsMouseClicks (true, true);
        // Listening to its own nested children brings presses on the content to mouseDown.
        // Removing first keeps a single registration however often the item is refilled.
        listItem->removeMouseListener (listItem);
        listItem->addMouseListener (listItem, true);
    }
    else
    {
        // An item that last showed a board must lose its drag settings here. Clicks then fall
        // through the row and its content to the list box, which reports them to
        // listBoxItemClicked, while child controls still get theirs.
        listItem->draggable = false;
        listItem->setInterceptsMouseClicks (false, true);
        content.setInterceptsMouseClicks (false, true);
        listItem->removeMouseListener (listItem);
    }

    listItem->repaint();
    return listItem;
}

void SearchResultsList::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (isBoardsList (contentType))
        return;

    // The second click of a double click lands on the level the first one opened: one action only, and
    // the row the list box selected under it is no pick.
    if (e.getNumberOfClicks() > 1)
    {
        showPickedRow();
        return;
    }

    // A press moves the frame along unseen: the arrows go on from the row clicked.
    repaintRow (framedRow);
    // After a click on row 4 the frame is hidden but remembered there, so the next Down shows it
    // on row 5.
    framedRow = row;
    frameShown = false;

    pickRow (row);
}

void SearchResultsList::pickRow (int row)
{
    // The open row may have scrolled away and have no content to close; its index is forgotten
    // either way.
    if (openButtonsRow >= 0)
    {
        if (auto* open = getContentForRowIfOnscreen (openButtonsRow))
            open->deselectSettingsListButtons();

        openButtonsRow = -1;
    }

    // The pick is stored before the owner is told, so a setListItems reached from that call
    // already finds it and can keep or drop it against the new rows.
    pickedSonoplateId = presetPickedBy (contentType, getItem (row));
    owner.searchResultsListRowSelected (row);

    // A click selects the row in the list box as it goes; Return does it here.
    if (listBox != nullptr)
        showPickedRow();
    repaint();
}

bool SearchResultsList::isRowFramed (int row) const
{
    // The focus is tested here as well as frameShown, so the frame goes when the focus leaves
    // though frameShown stays set. True also counts focus held by a child of the list box.
    return frameShown && row >= 0 && row == framedRow && listBox != nullptr && listBox->hasKeyboardFocus (true);
}

int SearchResultsList::firstRowShown()
{
    if (listBox == nullptr || getNumRows() == 0)
        return -1;

    // Scrolled down by 130 pixels, the point falls on row 2. The list box answers -1 when no row
    // lies there, which the limit turns into row 0.
    return juce::jlimit (0, getNumRows() - 1, listBox->getRowContainingPosition (1, 1));
}

void SearchResultsList::repaintRow (int row)
{
    if (listBox != nullptr && row >= 0)
        if (auto* shown = listBox->getComponentForRowNumber (row))
            shown->repaint();
}

// Needs a list box and a row in range; keyPressedInList checks both. The scroll comes before the
// second repaint because a row off screen has no component to repaint.
void SearchResultsList::moveFrameTo (int row)
{
    repaintRow (framedRow);
    framedRow = row;
    frameShown = true;
    listBox->scrollToEnsureRowIsOnscreen (row);
    repaintRow (row);
}

bool SearchResultsList::keyPressedInList (const juce::KeyPress& key)
{
    if (listBox == nullptr || key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto rows = getNumRows();

    if (key == juce::KeyPress::returnKey)
    {
        // Only a row the frame shows (a press does not make Return pick), once while Return is held.
        if (frameShown && juce::isPositiveAndBelow (framedRow, rows) && keyboardfocus::isFirstPress (key))
            pickRow (framedRow);
        // Return is used up even when it picks nothing, so it does not go on to a parent.
        return true;
    }

    // A page is the number of whole rows in view, 8 for a height of 550. The inner limit prevents
    // a division by zero, the outer one keeps a page key moving at least one row in a very low
    // box.
    const auto page = juce::jmax (1, listBox->getViewport()->getMaximumVisibleHeight() / juce::jmax (1, listBox->getRowHeight()));
    const auto step = [&]() -> std::optional<int>
    {
        if (key == juce::KeyPress::downKey)
            return 1;
        if (key == juce::KeyPress::upKey)
            return -1;
        if (key == juce::KeyPress::pageDownKey)
            return page;
        if (key == juce::KeyPress::pageUpKey)
            return -page;
        return std::nullopt;
    }();

    const auto home = key == juce::KeyPress::homeKey, end = key == juce::KeyPress::endKey;
    if (! step.has_value() && ! home && ! end)
        return false;

    // The keys are still taken, but an empty list has no valid range to limit the target to.
    if (rows == 0)
        return true;

    int target;
    if (home)
        target = 0;
    else if (end)
        target = rows - 1;
    else if (! juce::isPositiveAndBelow (framedRow, rows))
        target = firstRowShown(); // the first key shows the frame where the eye is
    else
        target = framedRow + *step;

    // Steps past either end stop there: in 10 rows, Page Down by 8 from row 5 asks for 13 and
    // lands on row 9.
    moveFrameTo (juce::jlimit (0, rows - 1, target));
    return true;
}

void SearchResultsList::listFocusChanged (bool gained, juce::Component::FocusChangeType cause)
{
    if (gained && cause != juce::Component::focusChangedByMouseClick)
    {
        frameShown = true;

        // A frame already on a valid row stays there when the focus returns. Otherwise it goes to
        // the picked preset's row, or to the first row shown if the list has none.
        if (! juce::isPositiveAndBelow (framedRow, getNumRows()))
        {
            framedRow = firstRowShown();
            for (int row = 0; row < getNumRows() && pickedSonoplateId.isNotEmpty(); ++row)
                if (presetPickedBy (contentType, getItem (row)) == pickedSonoplateId)
                {
                    framedRow = row;
                    break;
                }
        }
    }

    // Done for gain and loss alike, since isRowFramed changes its answer with the focus.
    repaintRow (framedRow);
}

// Called only once the list box exists. The pick is searched by preset id, as a refreshed list may
// hold it on another row; with duplicates the first one is taken.
void SearchResultsList::showPickedRow()
{
    int row = -1;

    if (pickedSonoplateId.isNotEmpty() && isPresetList (contentType))
    {
        const juce::ScopedReadLock hold (itemsLock);

        for (int i = 0; i < items.size() && row < 0; ++i)
            if (presetPickedBy (contentType, items.getReference (i)) == pickedSonoplateId)
                row = i;
    }

    if (row < 0)
    {
        // Forgetting the pick keeps it from showing again in a later list. Clearing the selection
        // also undoes the one the list box made itself when a row that is no pick was clicked.
        pickedSonoplateId = {};
        listBox->deselectAllRows();
    }
    else
    {
        // True tells the list box not to scroll, so a refresh leaves the view where the user had
        // it.
        listBox->selectRow (row, true);
    }
}

SearchResultsList::RetiredRows::~RetiredRows()
{
    // A release still pending must not be delivered to an object that no longer exists.
    cancelPendingUpdate();
}

// The argument refers to the caller's array, so up to 2000 rows are left in it and freed when
// setListItems returns. A longer list is swapped with the empty rows member and released in later
// messages.
void SearchResultsList::RetiredRows::retire (juce::Array<juce::var>&& replaced)
{
    releaseAll();

    if (replaced.size() <= slice)
        return; // a short list goes at once, with replaced

    rows.swapWith (replaced);
    triggerAsyncUpdate();
}

void SearchResultsList::RetiredRows::releaseAll()
{
    rows.clear();
    released = 0;
}

// For 5000 rows the passes stop at 2000, 4000 and 5000, and the last clears the array. Each pass
// asks for another message instead of looping on, so input and painting get their turn between
// them.
void SearchResultsList::RetiredRows::handleAsyncUpdate()
{
    const int end = juce::jmin (rows.size(), released + slice);

    // Overwriting with a void value lets go of the row's data while the array keeps its length, so
    // no elements are shifted and waiting() can subtract released from the size.
    for (; released < end; ++released)
        rows.getReference (released) = juce::var();

    if (released < rows.size())
        triggerAsyncUpdate();
    else
        releaseAll();
}

void SearchResultsList::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    draggedRow = -1;
    draggedBoardId = {};
}

void SearchResultsList::queueConfirmedDeletion (const juce::String& sonoplateId)
{
    // The id is queued before the command is invoked, so it is there when the command asks for it.
    // Two deletions confirmed in a row are both kept and taken in the same order.
    confirmedDeletions.add (sonoplateId);
    dialogs::invokeCommand (ApplicationCommandIds::deleteUserSonoplate, true);
}

juce::String SearchResultsList::takeConfirmedDeletion()
{
    if (confirmedDeletions.isEmpty())
        return {};

    // A copy, since removing the entry ends the string it would refer to.
    const auto oldest = confirmedDeletions[0];
    confirmedDeletions.remove (0);
    return oldest;
}

//==============================================================================
CustomListItem::CustomListItem (SearchResultsList& list)
    : content (std::make_unique<CustomListItemContentComponent> (&list))
    , owner (&list)
{
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (*content);
}

CustomListItem::~CustomListItem()
{
    removeMouseListener (this);
}

void CustomListItem::resized()
{
    content->setBounds (getLocalBounds().withWidth ((int) ((float) getWidth() * CustomListItemContentComponent::widthFactor)));
}

void CustomListItem::mouseDown (const juce::MouseEvent& e)
{
    // The event may come from a component nested in the content, so its position is converted
    // before it is compared with the handle.
    const auto position = e.getEventRelativeTo (content.get()).getPosition();
    const auto& handle = content->dragHandleArea;

    if (! draggable || ! (handle.getX() < position.x && position.x < handle.getRight() && handle.getY() < position.y && position.y < handle.getBottom()))
        return;

    dragArmed = true;
    // The item that receives the drop is another one, so it reads the dragged row and board from
    // the list they share.
    owner->draggedRow = content->rowIndex;
    owner->draggedBoardId = content->boardId;
    // Repeats mouseDrag while the pointer rests, which keeps the list scrolling when a drag is
    // held still near its edge.
    juce::Component::beginDragAutoRepeat (owner->timing.dragAutoRepeatMs);
    owner->listBoxItemClicked (content->rowIndex, e);
}

void CustomListItem::mouseDrag (const juce::MouseEvent& e)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr)
        return;

    // This runs for each drag event; JUCE ignores the call while this item is already being
    // dragged. Given no image, it draws a snapshot of the row.
    if (dragArmed)
        container->startDragging (SearchResultsList::dragDescription, this, juce::ScaledImage(), false, nullptr, &e.source);

    // Scrolls once the pointer is within 20 pixels of the viewport's edge, at a speed of at most
    // 120.
    if (owner->listBox != nullptr)
        owner->listBox->getViewport()->autoScroll (e.getEventRelativeTo (owner->listBox->getViewport()).x,
                                                   e.getEventRelativeTo (owner->listBox->getViewport()).y,
                                                   20,
                                                   120);
}

void CustomListItem::mouseUp (const juce::MouseEvent&)
{
    // With a drag under way the drop may not have been handled yet; the list's dragOperationEnded
    // ends the drag state then.
    if (dragArmed && ! owner->isDragAndDropActive())
    {
        // A press on the handle that never became a drag gets no dragOperationEnded, so its state
        // is cleared here.
        owner->draggedRow = -1;
        owner->draggedBoardId = {};
    }

    dragArmed = false;
}

// Drawn after the children, because the content would otherwise cover both the frame and the drop
// highlight.
void CustomListItem::paintOverChildren (juce::Graphics& g)
{
    // The keyboard frame round the row's ground.
    if (owner->isRowFramed (content->rowIndex))
        qv_lookAndFeelHelpers::drawFocusFrame (g, juce::Rectangle<float> (3.0f, 0.0f, (float) (getWidth() - 3), (float) (getHeight() - 3)), 4.0f);

    if (! dragOver)
        return;

    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillRoundedRectangle (3.0f, 0.0f, (float) (getWidth() - 6), (float) (getHeight() - 3), 4.0f);
}

bool CustomListItem::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.toString() == SearchResultsList::dragDescription;
}

void CustomListItem::itemDragEnter (const SourceDetails&)
{
    dragOver = true;
    repaint();
}

void CustomListItem::itemDragMove (const SourceDetails&) {}

void CustomListItem::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    repaint();
}

void CustomListItem::itemDropped (const SourceDetails& details)
{
    // The refresh below hands the owner a new document, and applying it may delete this item; the
    // pointer then turns null and the members must not be touched.
    const juce::Component::SafePointer<CustomListItem> self (this);

    if (details.description.toString() == SearchResultsList::dragDescription)
    {
        // Row and ids are copied first, as the refresh can refill this item and end the drag
        // state's meaning for the old order.
        const int dragged = owner->draggedRow;
        const int target = content->rowIndex;
        const auto draggedId = owner->draggedBoardId;
        const auto targetId = content->boardId;

        if (dragged != target && isBoardsList (content->contentType) && draggedId.isNotEmpty())
        {
            // A target with a board id gets a move, an empty place a swap. With A, B, C and an
            // empty place, A dropped on C gives B, C, A, empty; A dropped on the empty place gives
            // empty, B, C, A.
            const bool move = targetId.isNotEmpty();

            if (moveOrSwapBoards (dragged, target, draggedId, move))
                postToApplication (move, draggedId, dragged, target);

            // Runs even when the model refused the change, so the rows show the model's order
            // again.
            refreshFromViewModel();
        }
    }

    if (self == nullptr)
        return;

    dragOver = false;
    repaint();
}

bool CustomListItem::moveOrSwapBoards (int dragged, int target, const juce::String& draggedId, bool move)
{
    // The device takes positions as single bytes.
    if (! juce::isPositiveAndBelow (dragged, 256) || ! juce::isPositiveAndBelow (target, 256))
    {
        juce::Logger::writeToLog ("Library: a board drop beyond position 255 is refused");
        return false;
    }

    juce::SharedResourcePointer<DataModel> model;
    bool ok = false;

    {
        // Held from finding the product to the reordering, so the boards checked are the boards
        // changed.
        const juce::ScopedLock hold (model->connectedProduct.boardLock);
        auto* product = model->products.getCurrentProduct();

        if (product != nullptr && product->hasBoards)
        {
            auto& boards = product->boards;

            if (move)
                product->numberOfBoards = boards.size();

            const bool inRange = boards.size() > dragged && boards.size() > target;

            // The rows may be older than the model. The dragged index counts only if that place
            // still holds the board the user took hold of.
            if (inRange && boards[dragged] != nullptr && boards[dragged]->id == draggedId)
            {
                if (move)
                    boards.move (dragged, target);
                else
                    boards.swap (dragged, target);

                ok = true;
            }
        }
    }

    return ok;
}

void CustomListItem::postToApplication (bool move, const juce::String& boardId, int dragged, int target)
{
    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;

    if (gateway->listener == nullptr)
    {
        juce::Logger::writeToLog ("Library: no application to send the board order to");
        return;
    }

    // Only reached after moveOrSwapBoards accepted both positions as below 256, so the casts lose
    // nothing.
    const auto from = (juce::uint8) dragged, to = (juce::uint8) target;

    if (move)
        gateway->listener->postMessage (new BoardMovedMessage (boardId, from, to));
    else
        gateway->listener->postMessage (new BoardSwappedMessage (boardId, from, to));
}

void CustomListItem::refreshFromViewModel()
{
    juce::SharedResourcePointer<LibraryViewModel> viewModel;

    if (viewModel->viewChosen)
    {
        // The text is kept in a local because the owner is given a raw pointer into it, which must
        // stay valid for the whole call.
        const auto text = viewModel->storeAnswer (viewModel->navigate (LibraryViewModel::refresh, -1.0, -1));
        owner->owner.updateFromJsonString (text.toRawUTF8());
    }
    else
    {
        owner->owner.updateFromJsonString ("");
    }
}
