// The main content's dialogs: a row per dialog for its dialog host, the hide commands that take one down,
// and the commands of the developer page's own dialogs.
#pragma once

#include "shell/DialogHost.h"

namespace shelldialogs
{
// One row per dialog and show command; a dialog shown by two commands has two rows and one instance.
const std::vector<dialoghost::Row>& table();

// The show command whose dialog the hide command takes down, or 0 for a command that hides none.
juce::CommandID showCommandHiddenBy (juce::CommandID hide);

// The developer page shows these itself, only on a free host, and never queues them.
bool isDeveloperDialogCommand (juce::CommandID command);
} // namespace shelldialogs
