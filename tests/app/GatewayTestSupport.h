// What the gateway and preset-action tests share: the preset rows compared, and the payloads of the
// gateway's messages copied as text when they arrive.
#pragma once

#include "app/UItoGenericJuceGateway.h"

#include "support/juce/PresetRows.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

namespace gatewaytest
{
using testsupport::presetRows;

// The rows of before that are not named in changed, and the same of after: equal when the operation
// touched nothing else.
inline std::map<juce::String, juce::String> without (std::map<juce::String, juce::String> rows, const juce::StringArray& changed)
{
    for (const auto& id : changed)
        rows.erase (id);
    return rows;
}

// Equal row sets; otherwise the ids that differ (the rows themselves are too long to print).
inline ::testing::AssertionResult sameRows (const std::map<juce::String, juce::String>& a, const std::map<juce::String, juce::String>& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();

    juce::StringArray differing;
    for (const auto& [id, row] : a)
        if (auto found = b.find (id); found == b.end() || found->second != row)
            differing.add (id.substring (0, 40));
    for (const auto& [id, row] : b)
        if (a.find (id) == a.end())
            differing.add (id.substring (0, 40));

    return ::testing::AssertionFailure() << "rows differ: " << differing.joinIntoString (", ");
}

// The payload of a gateway message as one text: fields joined by "|", flags as "true"/"false".
inline std::any payloadText (const juce::Message& message)
{
    const auto flag = [] (bool b)
    { return juce::String (b ? "true" : "false"); };

    if (auto* m = dynamic_cast<const SavingUserSonoplateSucceededMessage*> (&message))
        return m->sonoplateId;
    if (auto* m = dynamic_cast<const UserSonoplateDeletedMessage*> (&message))
        return flag (m->deleted) + "|" + m->sonoplateId;
    if (auto* m = dynamic_cast<const SonoplateRenamedMessage*> (&message))
        return m->sonoplateId + "|" + m->name;
    if (auto* m = dynamic_cast<const SonoplateCopiedMessage*> (&message))
        return m->sonoplateId;
    if (auto* m = dynamic_cast<const BoardRenamedMessage*> (&message))
        return m->boardId + "|" + m->name;
    if (auto* m = dynamic_cast<const ExportSonoplateMessage*> (&message))
        return m->text1 + "|" + m->text2 + "|" + m->text3;
    if (auto* m = dynamic_cast<const SelectedSonoplateChangedMessage*> (&message))
        return m->sonoplateId;
    if (auto* m = dynamic_cast<const SelectedBoardChangedMessage*> (&message))
        return m->boardId;
    return juce::String();
}

inline std::vector<juce::String> payloads (const testsupport::RecordingMessageListener& listener, int type)
{
    return listener.payloadsOf<juce::String> (type);
}
} // namespace gatewaytest
