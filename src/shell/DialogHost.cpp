/*
 * Looks up dialog rows and makes each dialog on first use. A show command leads to a row, the
 * row's class to a slot, and the slot to the held dialog, so rows of one class share one instance.
 */
#include "shell/DialogHost.h"

namespace dialoghost
{
Host::Host (const std::vector<Row>& dialogRows)
    : rows (dialogRows)
    , made (dialogRows.size())
{
}

Host::~Host() = default;

const Row* Host::rowOf (juce::CommandID show) const
{
    // Without this test, 0 would match the first row that has no show command.
    if (show == 0)
        return nullptr;

    for (const auto& row : rows)
        if (row.show == show)
            return &row;
    return nullptr;
}

size_t Host::slotOf (const std::type_info& dialog) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (*rows[i].dialog == dialog)
            return i;
    return rows.size();
}

const Row& Host::rowFor (const std::type_info& dialog) const
{
    // Every dialog the content reaches has a row; one without is a mistake in the table.
    const auto slot = slotOf (dialog);
    jassert (slot < rows.size());
    return rows.at (slot);
}

juce::Component& Host::dialogOf (const Row& row)
{
    const auto slot = slotOf (*row.dialog);
    auto& held = made[slot];
    // The slot's first row supplies the maker, even when a later row of the same class was passed
    // in.
    if (held == nullptr)
        held = rows[slot].make();
    return *held;
}

juce::Component* Host::findMade (const std::type_info& dialog) const
{
    const auto slot = slotOf (dialog);
    return slot < made.size() ? made[slot].get() : nullptr;
}
} // namespace dialoghost
