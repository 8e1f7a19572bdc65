// The dialogs that name things: save, rename, copy and delete a user preset, name a preset made from a
// template, rename a board. They check the typed name and hand accepted names to the application's
// commands, which read them from the dialog.
#pragma once

#include "ui/Dialogs.h"

namespace nameDialogs
{
// The longest name, in characters (code points).
inline constexpr int maximumNameLength = 255;

juce::String tooManyCharactersError();
} // namespace nameDialogs

class UserSonoplateSaveDialog : public ButtonDialog
{
public:
    UserSonoplateSaveDialog();
    ~UserSonoplateSaveDialog() override;

    void setupDialog (juce::String name, int midiId);

    int productMidiId = -1;
    juce::String sonoplateName;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSonoplateSaveDialog)
};

// The rename and copy dialogs of a user preset: the row they act on and the name typed.
class UserSonoplateNameDialog : public InputDialog
{
public:
    using InputDialog::InputDialog;

    int productMidiId = -1;
    juce::String sonoplateId;
    juce::String newName;

protected:
    // Shows the dialog for the row, with the text to start from in the field.
    void showFor (const juce::String& shownName, int midiId, const juce::String& id);
};

class UserSonoplateRenameDialog : public UserSonoplateNameDialog
{
public:
    UserSonoplateRenameDialog();
    ~UserSonoplateRenameDialog() override;

    void setupDialog (juce::String name, int midiId, juce::String id);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSonoplateRenameDialog)
};

class UserSonoplateDeleteDialog : public ButtonDialog
{
public:
    UserSonoplateDeleteDialog();
    ~UserSonoplateDeleteDialog() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSonoplateDeleteDialog)
};

class UserSonoplateCopyDialog : public UserSonoplateNameDialog
{
public:
    UserSonoplateCopyDialog();
    ~UserSonoplateCopyDialog() override;

    void setupDialog (juce::String name, int midiId, juce::String id);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSonoplateCopyDialog)
};

class TemplateSaveDialog : public InputDialog
{
public:
    TemplateSaveDialog();
    ~TemplateSaveDialog() override;

    juce::String newName;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TemplateSaveDialog)
};

class BoardRenameDialog : public InputDialog
{
public:
    BoardRenameDialog();
    ~BoardRenameDialog() override;

    void setupDialog (juce::String name, juce::String id);

    juce::String boardName;
    juce::String boardId;
    juce::String newName;

private:
    bool isUniqueBoardName (const juce::String& name);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoardRenameDialog)
};
