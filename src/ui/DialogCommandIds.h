// The application command ids the modal dialogs invoke; the main content performs them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace DialogCommandIds
{
inline constexpr juce::CommandID dialogShouldGoInvisible = 0x201010; // hide the dialog, show the next queued
inline constexpr juce::CommandID showTemplateSaveDialog = 0x201060;
inline constexpr juce::CommandID userLoggedInToPersonalCloud = 0x201162; // the account's success path only
inline constexpr juce::CommandID saveNewUserSonoplate = 0x200250; // reads TemplateSaveDialog::newName
inline constexpr juce::CommandID copyUserSonoplate = 0x200270; // reads UserSonoplateCopyDialog
inline constexpr juce::CommandID renameUserSonoplate = 0x200280; // reads UserSonoplateRenameDialog
inline constexpr juce::CommandID overwriteUserSonoplate = 0x200290;
inline constexpr juce::CommandID renameBoard = 0x200350; // reads BoardRenameDialog
inline constexpr juce::CommandID sendEditedSonoplateToDevice = 0x200400;
inline constexpr juce::CommandID clearLibraryRowButtons = 0x300050;
inline constexpr juce::CommandID removeLibraryRow = 0x300070;
inline constexpr juce::CommandID freezeEditor = 0x400060; // invoked asynchronously
inline constexpr juce::CommandID showLoginPage = 0x500100;
} // namespace DialogCommandIds
