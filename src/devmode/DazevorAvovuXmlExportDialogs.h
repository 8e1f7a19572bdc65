// The developer's save choices for the preset under edit: the normal save or an XML export request for
// the content system, as a fix of a released preset or as a new one, and the export's result. The dialogs
// move from one to the next through the show commands 0x202010 to 0x202050. Message thread only.
#pragma once

#include "devmode/DirectoryProvider.h"

#include "app/UItoGenericJuceGateway.h"
#include "ui/Dialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace devmode
{
// Whether the name holds one of the characters an exported name may not carry (compared as code points).
bool containsForbiddenNameCharacter (const juce::String& name);

// The 27 forbidden characters.
const juce::String& forbiddenNameCharacters();

// The picture the five dialogs show.
juce::Image exportDialogPicture();
} // namespace devmode

//==============================================================================
class DazevorAvovuSPSaveSchemeSelectorDialog : public ButtonDialog
{
public:
    DazevorAvovuSPSaveSchemeSelectorDialog();
    ~DazevorAvovuSPSaveSchemeSelectorDialog() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuSPSaveSchemeSelectorDialog)
};

class DazevorAvovuXmlSonoplateSaveDialog : public ButtonDialog
{
public:
    DazevorAvovuXmlSonoplateSaveDialog();
    ~DazevorAvovuXmlSonoplateSaveDialog() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuXmlSonoplateSaveDialog)
};

//==============================================================================
class DazevorAvovuFixXmlSonoplateSaveDialog : public InputDialog
{
public:
    DazevorAvovuFixXmlSonoplateSaveDialog();
    ~DazevorAvovuFixXmlSonoplateSaveDialog() override;

    // Fills the dialog from the selected preset and keeps its id, name and artist name: "Export" sends
    // those, whatever is selected by then. Nothing selected: empty texts, and "Export" only closes.
    void setupDialog();

    static const juce::String forbiddenCharacterNotice;
    static const juce::String emptyTitleNotice;

private:
    void exportSonoplate();

    struct Captured
    {
        juce::String id;
        juce::String name;
        juce::String artistName;
    };
    std::optional<Captured> captured;

    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuFixXmlSonoplateSaveDialog)
};

//==============================================================================
class DazevorAvovuNewXmlSonoplateSaveDialog : public ButtonDialog
    , public juce::TextEditor::Listener
    , public juce::ComboBox::Listener
{
public:
    // provider: where the export folder comes from; null: the native chooser opening in the folder of the
    // last export.
    explicit DazevorAvovuNewXmlSonoplateSaveDialog (std::unique_ptr<devmode::DirectoryProvider> provider = nullptr);
    ~DazevorAvovuNewXmlSonoplateSaveDialog() override;

    void resized() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void textEditorTextChanged (juce::TextEditor&) override {}

    static const juce::String chooserTitle;
    static const juce::String newSonoplateId;
    static const juce::String forbiddenCharacterNotice;
    static const juce::String emptyArtistNotice;
    static const juce::String emptyTitleNotice;

    std::unique_ptr<juce::Label> existingArtistsLabel;
    std::unique_ptr<juce::ComboBox> artistComboBox;
    std::unique_ptr<juce::Label> artistNameLabel;
    std::unique_ptr<juce::TextEditor> artistNameEditor;
    std::unique_ptr<juce::Label> titleLabelOfSonoplate;
    std::unique_ptr<juce::TextEditor> titleEditor;

private:
    void exportSonoplate();

    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
    std::unique_ptr<devmode::DirectoryProvider> directoryProvider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuNewXmlSonoplateSaveDialog)
};

//==============================================================================
class DazevorAvovuXmlSonoplateSaveResultDialog : public ButtonDialog
{
public:
    DazevorAvovuXmlSonoplateSaveResultDialog();
    ~DazevorAvovuXmlSonoplateSaveResultDialog() override;

    // What the export reported; nothing sets it yet.
    juce::String resultMessage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuXmlSonoplateSaveResultDialog)
};
