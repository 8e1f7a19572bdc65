// The modal dialog framework: the host that dims the window and centres the one dialog on screen, and the
// dialog classes every concrete dialog is built from.
#pragma once

#include "model/DataModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Covers the main content as its topmost child: dims it and swallows every mouse event beside the dialog.
class PopupWindowWithDisabledBackground : public juce::Component
{
public:
    PopupWindowWithDisabledBackground();
    ~PopupWindowWithDisabledBackground() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Makes the component (not owned) the host's one dialog; null changes nothing.
    void setNewPopupComponent (juce::Component* component, float alpha);

    juce::Component* popupComponent = nullptr;
    float backgroundAlpha = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupWindowWithDisabledBackground)
};

// The frame: a dark header band split by its diagonal over a white body. Tab walks its own controls only,
// and no key leaves it for the page beneath.
class DialogBase : public juce::Component
{
public:
    DialogBase();
    ~DialogBase() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    // As it comes on screen: the keyboard focus goes to its main control, or to the dialog itself.
    virtual void takeKeyboardFocus();

    float headerRatio = 0.7f;

protected:
    float getHeaderHeight() const { return (float) getHeight() * headerRatio; }
    // How far down the dark header is painted: the header height, unless a dialog's body would leave an
    // empty white band under it.
    virtual float getPaintedHeaderHeight() const { return getHeaderHeight(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogBase)
};

// The synchronisation-error popup: no button; its owner writes the texts.
class SimpleTextDialog : public DialogBase
{
public:
    SimpleTextDialog();
    ~SimpleTextDialog() override;

    void paint (juce::Graphics& g) override;

    juce::String title;
    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleTextDialog)
};

// The select-slot and play/edit popup: no button; its texts come from the current product.
class ActionDialog : public DialogBase
{
public:
    ActionDialog();
    ~ActionDialog() override;

    void paint (juce::Graphics& g) override;

    // Without a current product the texts stay as they are.
    void updateText();

    juce::String title;
    juce::String text;
    juce::SharedResourcePointer<DataModel> dataModel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActionDialog)
};

// A round picture in the header, a title, a subtitle and one row of red buttons. Return presses the focused
// button, or the default one; Space the focused button; Escape the cancel or close button. A key presses at
// most once until that press is handled, so a held key or a quick second one never presses twice.
class ButtonDialog : public DialogBase
    , private juce::Button::Listener
{
public:
    ButtonDialog (juce::String title, juce::String subtitle, juce::Image image, juce::StringArray buttonTexts);
    ~ButtonDialog() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void takeKeyboardFocus() override;

    // The main action Return presses: the last button shown that is not drawn as a cancel button.
    virtual juce::Button* getDefaultButton();
    // The button Escape presses: the cancel button shown, else the first one shown (the one that closes);
    // null: Escape closes the dialog without pressing any (one without buttons stays).
    virtual juce::Button* getEscapeButton();

    // The top edge of the lowest component above the buttons.
    virtual int getDefaultBottomComponentTopY();

    // The end of every button action: hides the dialog (or shows the next queued), puts back the
    // subtitle and the picture.
    void closeDialog();

    // The error state of the name dialogs: the text as subtitle under the red exclamation mark.
    void showError (const juce::String& errorText);

    // The header circle's square.
    juce::Rectangle<int> getImageBounds() const;

    juce::OwnedArray<juce::Button> buttons;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::Label> subtitleLabel;
    juce::String savedTitle;
    juce::String savedSubtitle;
    juce::Image savedImage;
    juce::Image image;
    int sideMargin = 20;
    int buttonHeight = 45;
    int spacing = 13;
    int bottomMargin = 18;
    static constexpr int buttonGap = 20;
    static constexpr double titleTopPerHeader = 0.6, subtitleTopPerHeader = 0.75;
    static constexpr int titleHeight = 30, subtitleHeight = 40;
    juce::String inputText;
    juce::SharedResourcePointer<DataModel> dataModel;

protected:
    // Whether the dialog still has one button per text it was given (guards every onClick assignment).
    bool hasButtons (int count) const { return buttons.size() == count; }

private:
    void pressFromKeyboard (juce::Button& button);
    void buttonClicked (juce::Button* button) override;

    juce::Component::SafePointer<juce::Button> keyPressPending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonDialog)
};

// A button dialog with a progress bar above the buttons and the "Please wait" dots while running.
class ProgressBarDialog : public ButtonDialog
    , public juce::Timer
{
public:
    ProgressBarDialog (juce::String title, juce::String subtitle, juce::Image image, juce::StringArray buttonTexts);
    ~ProgressBarDialog() override;

    void resized() override;
    int getDefaultBottomComponentTopY() override;
    virtual void progressCompleted (bool success);
    void timerCallback() override;

protected:
    // The header reaches down to the bar, one spacing above it, so no empty white band lies between them.
    float getPaintedHeaderHeight() const override;

    // The end of a process: its outcome as the title, no subtitle, a full bar, no more dots.
    void showCompleted (const juce::String& title);

public:
    static constexpr int tickIntervalMs = 500;

    std::unique_ptr<juce::ProgressBar> progressBar;
    int progressBarHeight = 18;
    double progress = 0.0;
    juce::String pleaseWaitText { "Please wait." };
    juce::String progressText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBarDialog)
};

// A button dialog with a one-line text field; Return and Escape in the field are the dialog's (its default
// and its cancel button), focus loss does nothing.
class InputDialog : public ButtonDialog
    , public juce::TextEditor::Listener
{
public:
    InputDialog (juce::String title, juce::String subtitle, juce::Image image, juce::StringArray buttonTexts, juce::String initialText);
    ~InputDialog() override;

    void resized() override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void takeKeyboardFocus() override;

    // Gives the text field the keyboard focus with its text selected, so that a name typed as soon as
    // the dialog shows replaces it; the host calls it once the dialog is on screen.
    void focusTextField();

    std::unique_ptr<juce::TextEditor> textEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputDialog)
};

namespace dialogs
{
// The embedded 210 x 210 dialog pictures.
juce::Image picture (const char* resourceName);

// The dialogs' one-line text field: white, large font, light outline, editable, caret shown.
void styleTextField (juce::TextEditor& editor);

// Invokes the command through the process-wide command manager, synchronously unless asked otherwise.
void invokeCommand (juce::CommandID commandId, bool asynchronously = false);
} // namespace dialogs
