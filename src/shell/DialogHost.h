// The main content's dialogs in one place: a row per dialog (the command that shows it, how it is made,
// how it is set up before each showing), the dialogs made so far and the show commands waiting their turn.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

class MainContentComponent;

namespace dialoghost
{
// What a show command does while another dialog is on screen.
enum class WhenBusy
{
    queue, // waits its turn, each command at most once
    replace, // takes the screen from the dialog shown
    replaceAndDropQueue // takes the screen and drops every command waiting
};

struct Row
{
    using Make = std::unique_ptr<juce::Component> (*)();
    using SetUp = void (*) (MainContentComponent&, juce::Component&);

    juce::CommandID show; // 0: no command shows it alone, the content shows it itself
    const std::type_info* dialog;
    Make make;
    SetUp setUp; // run each time it comes on screen; null: shown as it is
    WhenBusy whenBusy;
};

template <typename Dialog>
std::unique_ptr<juce::Component> make()
{
    return std::make_unique<Dialog>();
}

template <typename Dialog, auto setUp>
void setUpAs (MainContentComponent& content, juce::Component& dialog)
{
    setUp (content, static_cast<Dialog&> (dialog));
}

// A row of the table: the dialog class, its show command, its set-up (a function of the content and the
// dialog, or nullptr) and its maker when it needs more than its default constructor.
template <typename Dialog, auto setUp = nullptr>
constexpr Row row (juce::CommandID show, WhenBusy whenBusy = WhenBusy::queue, Row::Make maker = &make<Dialog>)
{
    if constexpr (std::is_same_v<decltype (setUp), std::nullptr_t>)
        return { show, &typeid (Dialog), maker, nullptr, whenBusy };
    else
        return { show, &typeid (Dialog), maker, &setUpAs<Dialog, setUp>, whenBusy };
}

/*  Each dialog is made the first time it is wanted (shown, filled by the core, or reached by a command that
    reads what was typed into it) and is then held until the window goes: the commands a dialog's buttons
    invoke read its fields after it is hidden, and the core fills some before they show. Message thread
    only. */
class Host
{
public:
    // The table outlives the host: it is constant data, built once.
    explicit Host (const std::vector<Row>& rows);
    ~Host();

    // The row of a show command, or null.
    const Row* rowOf (juce::CommandID show) const;

    // The row's dialog, made now if it was not yet.
    juce::Component& dialogOf (const Row& row);

    template <typename Dialog>
    Dialog& get()
    {
        return static_cast<Dialog&> (dialogOf (rowFor (typeid (Dialog))));
    }

    // The row's dialog if it was made, else null.
    juce::Component* find (const Row& row) const { return findMade (*row.dialog); }

    // The dialog if it was made, else null.
    template <typename Dialog>
    Dialog* find() const
    {
        return static_cast<Dialog*> (findMade (typeid (Dialog)));
    }

    // Set by every show step, cleared only by the hide command.
    bool isShowing() const { return showing; }
    void setShowing (bool isShowing) { showing = isShowing; }

    // The show commands waiting for the popup host, oldest first, each at most once.
    const juce::Array<int>& getQueue() const { return queue; }
    void enqueue (juce::CommandID show) { queue.addIfNotAlreadyThere (show); }
    juce::CommandID takeNext() { return queue.removeAndReturn (0); }
    void dequeue (juce::CommandID show) { queue.removeAllInstancesOf (show); }
    void clearQueue() { queue.clear(); }

private:
    const Row& rowFor (const std::type_info& dialog) const;
    // The first row of the dialog's class: its slot, shared by every row that shows the same dialog.
    size_t slotOf (const std::type_info& dialog) const;
    juce::Component* findMade (const std::type_info& dialog) const;

    const std::vector<Row>& rows;
    std::vector<std::unique_ptr<juce::Component>> made; // by slot, filled when first wanted
    bool showing = false;
    juce::Array<int> queue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Host)
};
} // namespace dialoghost
