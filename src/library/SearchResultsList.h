// The library page's scrolling result list: the rows of the current library level, the row items that
// host each row's content, and drag and drop of the connected device's boards.
#pragma once

#include "library/SearchResultsListOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CustomListItemContentComponent;

/*  Message thread only, except getNumRows, which reads the item count under itemsLock. Rows come from a
    library document (setListItems); one row item per visible row, reused as the list scrolls. */
class SearchResultsList : public juce::Component
    , public juce::ListBoxModel
    , public juce::DragAndDropContainer
{
public:
    // The periods of the row animations and of the drag's auto-repeat, in milliseconds.
    struct Timing
    {
        int slideMs = 200;
        int deleteMs = 300;
        int dragAutoRepeatMs = 40;
    };

    static constexpr int rowHeight = 65;
    static constexpr int bottomMargin = 50;
    static constexpr const char* dragDescription = "CustomListItem";

    explicit SearchResultsList (SearchResultsListOwner& owner);
    SearchResultsList (SearchResultsListOwner& owner, Timing timing);
    ~SearchResultsList() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;

    // Takes a library document: its "Content type" and, when it has an "Items" array, its rows.
    void setListItems (const juce::var& document);
    // The same from JSON text; text that does not parse (or null) gives a void document.
    void setListItems (const char* jsonText);

    // The row content shown for the row, or null when the row is not on screen.
    CustomListItemContentComponent* getContentForRowIfOnscreen (int row) const;

    // The item at row under the read lock; void beyond the items.
    juce::var getItem (int row) const;

    // How many rows of lists this one replaced are still to be let go (a slice at a time, between steps).
    int rowsWaitingRelease() const { return retiredRows.waiting(); }

    // A confirmed deletion of the user preset with the id: queued, then command 0x200260 is invoked
    // asynchronously. The command's perform takes the oldest with takeConfirmedDeletion.
    void queueConfirmedDeletion (const juce::String& sonoplateId);
    // The oldest confirmed deletion not yet taken; empty when none.
    juce::String takeConfirmedDeletion();

    const Timing timing;
    SearchResultsListOwner& owner;
    juce::ReadWriteLock itemsLock;
    std::unique_ptr<juce::ListBox> listBox;
    juce::String contentType;
    juce::Array<juce::var> items;
    int openButtonsRow = -1;
    juce::String openRowSonoplateId;
    juce::String openRowBoardId;
    juce::String dialogBoardId;
    juce::int32 dialogProductId = -1; // the preset's product MIDI id
    juce::int32 connectedProductRow = -1;
    juce::int32 draggedRow = -1;
    juce::String draggedBoardId;
    juce::String dialogSonoplateName;
    juce::String dialogBoardName;
    // The preset whose row the user clicked last; empty when none. Its row shows as selected while the
    // list shown holds it, whatever row it is on; any other list starts with none.
    juce::String pickedSonoplateId;

    // The keyboard frame: the row the arrow keys have reached (-1: none), and whether it is shown, which it
    // is while the list has the focus from a key (Tab, an arrow), not from a press. Return picks that row as
    // a click would; the arrows pick nothing.
    int framedRow = -1;
    bool frameShown = false;
    bool isRowFramed (int row) const;
    // The arrows, the page keys, Home, End and Return of the focused list; other keys go on.
    bool keyPressedInList (const juce::KeyPress& key);
    void listFocusChanged (bool gained, juce::Component::FocusChangeType cause);

protected:
    // The drag's image is gone: the drop (if any) has been handled, so the drag state ends here.
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;

private:
    // Selects the picked preset's row in the list box, or none (and forgets the pick) when the list has
    // no such row.
    void showPickedRow();
    // A row picked by a click or by Return on its frame.
    void pickRow (int row);
    void moveFrameTo (int row);
    void repaintRow (int row);
    // The first row on screen, or -1 for an empty list.
    int firstRowShown();

    /*  The rows of the list a new one replaced, let go a slice at a time on the message thread once the
        new one shows: leaving a level of 30,000 rows would otherwise cost the step their release. Rows
        still held from an earlier list when another is retired are let go first, so at most one list
        waits. */
    class RetiredRows : private juce::AsyncUpdater
    {
    public:
        ~RetiredRows() override;
        void retire (juce::Array<juce::var>&& rows);
        int waiting() const { return rows.size() - released; }

    private:
        void handleAsyncUpdate() override;
        void releaseAll();

        static constexpr int slice = 2000;
        juce::Array<juce::var> rows;
        int released = 0;
    };

    RetiredRows retiredRows;

    juce::StringArray confirmedDeletions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchResultsList)
};

// One line of the list: hosts the row content, which is wider than the line so it can slide; on the
// boards list also a drag source (by the content's drag handle) and a drop target.
class CustomListItem : public juce::Component
    , public juce::DragAndDropTarget
{
public:
    explicit CustomListItem (SearchResultsList& owner);
    ~CustomListItem() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    bool dragArmed = false;
    bool draggable = false;
    bool dragOver = false;
    std::unique_ptr<CustomListItemContentComponent> content;
    SearchResultsList* owner = nullptr;

private:
    // Reorders the current product's boards; whether the model changed.
    bool moveOrSwapBoards (int dragged, int target, const juce::String& draggedId, bool move);
    // Tells the application, through the gateway's listener, which sends the new order to the device.
    void postToApplication (bool move, const juce::String& boardId, int dragged, int target);
    void refreshFromViewModel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomListItem)
};
