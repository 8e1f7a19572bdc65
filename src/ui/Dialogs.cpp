/*
 * Draws, lays out and answers keys for the modal dialogs and the host they appear in. The host
 * centres a dialog at the size it already has, so a dialog fixes its own size and header ratio in
 * its constructor. DialogBase paints the frame from that ratio, and the derived classes paint or
 * place their content on top using the same number. In the button dialogs, keys become
 * asynchronous button clicks, with one press pending at a time. closeDialog then invokes the hide
 * command and undoes what showError changed.
 */
#include "ui/Dialogs.h"

#include "app/MainWindow.h"
#include "ui/BinaryDataHelper.h"
#include "ui/Buttons.h"
#include "app/ApplicationCommandIds.h"
#include "ui/KeyboardFocus.h"
#include "ui/LookAndFeel.h"

#include <cmath>

namespace dialogs
{
juce::Image picture (const char* resourceName)
{
    return BinaryDataHelper::getDisplayDependentFromMemory (resourceName, 210);
}

// Call this before putting text into the editor: TextEditor applies a new font or text colour only
// to text inserted afterwards.
void styleTextField (juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (qv_colours::text));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (qv_colours::text));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (qv_colours::panel));
    editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (qv_colours::darkest));
    editor.setReadOnly (false);
    editor.setCaretVisible (true);
    editor.setFont (qv_lookAndFeelHelpers::getDefaultLargeFont());
    editor.setMultiLine (false);
}

// A synchronous call returns after the command has been performed, so the caller must expect the
// dialog on screen to have changed already. An asynchronous one returns first and runs from the
// message loop.
void invokeCommand (juce::CommandID commandId, bool asynchronously)
{
    MainWindow::getApplicationCommandManager()->invoke (juce::ApplicationCommandTarget::InvocationInfo (commandId), asynchronously);
}
} // namespace dialogs

namespace
{
// The two header colours are ids resolved through findColour at each paint, so they follow the
// look and feel; labelColour is a fixed value given to the labels once.
constexpr int headerColourId = qv_ColourIds::panelColourId;
constexpr int headerShadeColourId = qv_ColourIds::darkestColourId;
const juce::Colour labelColour (qv_colours::brightText);

// The title may wrap to four lines; drawFittedText squeezes the text to keep it within the header.
void paintFittedTitle (juce::Graphics& g, const juce::String& title, int width, int headerHeight)
{
    g.setColour (juce::Colours::white);
    g.setFont (qv_lookAndFeelHelpers::getDefaultLargeFont());
    g.drawFittedText (title, 0, 0, width, headerHeight, juce::Justification::centred, 4);
}

// The title in the header, then the pen the body text under it is written with.
void paintTitleAndBodyPen (juce::Graphics& g, const juce::String& title, int width, int headerHeight)
{
    paintFittedTitle (g, title, width, headerHeight);
    g.setColour (juce::Colours::black);
    g.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
}
} // namespace

//==============================================================================
PopupWindowWithDisabledBackground::PopupWindowWithDisabledBackground() = default;
PopupWindowWithDisabledBackground::~PopupWindowWithDisabledBackground() = default;

// The old dialog is only detached, not deleted, since the host owns none of them. The new one must
// already have its final size, because the host only positions it.
void PopupWindowWithDisabledBackground::setNewPopupComponent (juce::Component* component, float alpha)
{
    if (component == nullptr)
        return;

    backgroundAlpha = alpha;
    // Counts down because each removal shifts the indices of the children after it.
    for (auto i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);

    popupComponent = component;
    popupComponent->setVisible (true);
    addAndMakeVisible (popupComponent);
    // False keeps this from taking the keyboard focus; takeKeyboardFocus does that separately,
    // once the dialog is showing.
    popupComponent->toFront (false);
    // The host's own size has not changed, so JUCE would not call this by itself and the new
    // dialog would stay uncentred.
    resized();
}

void PopupWindowWithDisabledBackground::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (backgroundAlpha));
}

// Keeps the dialog's size and moves only its position. In a 1200 x 800 host, a 510 x 290 dialog
// lands at x = 600 - 255 = 345 and y = 400 - 145 = 255.
void PopupWindowWithDisabledBackground::resized()
{
    if (popupComponent == nullptr)
        return;

    const auto w = popupComponent->getWidth();
    const auto h = popupComponent->getHeight();
    const auto centreX = juce::roundToInt (getWidth() * 0.5);
    const auto centreY = juce::roundToInt (getHeight() * 0.5);
    popupComponent->setBounds (centreX - w / 2, centreY - h / 2, w, h);
}

//==============================================================================
DialogBase::DialogBase()
{
    // A virtual call from a base constructor does not reach derived classes, so this default size
    // triggers no layout in them; they lay themselves out at the end of their own constructors.
    setSize (510, 290);
    keyboardfocus::makeHolder (*this);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

DialogBase::~DialogBase() = default;

bool DialogBase::keyPressed (const juce::KeyPress& key)
{
    // Tab goes on to JUCE, which moves the focus through the dialog.
    return ! key.isKeyCode (juce::KeyPress::tabKey);
}

bool DialogBase::keyStateChanged (bool isKeyDown)
{
    // A release ends the hold of a key, so the record of keys that are down has to be brought up
    // to date here.
    if (! isKeyDown)
        keyboardfocus::forgetReleasedKeys();
    return false;
}

std::unique_ptr<juce::ComponentTraverser> DialogBase::createKeyboardFocusTraverser()
{
    return std::make_unique<keyboardfocus::Traverser>();
}

void DialogBase::takeKeyboardFocus()
{
    // JUCE can give the focus only to a component that is on screen, so a call made too early does
    // nothing.
    if (isShowing())
        grabKeyboardFocus();
}

// Fills the whole frame, so a derived paint must call it before drawing its own content. The
// header has round top corners and the body round bottom ones, and they meet in a straight edge at
// hh.
void DialogBase::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto hh = juce::jlimit (0.0f, h, getPaintedHeaderHeight());

    juce::Path header;
    header.addRoundedRectangle (0.0f, 0.0f, w, hh, 6.0f, 6.0f, true, true, false, false);
    g.setColour (findColour (headerColourId));
    g.fillPath (header);

    {
        // The triangle covers the lower right half of the header and has a corner at the top
        // right. Clipping to the header keeps it inside the rounded corner, and the saved state
        // lifts the clip again before the body is drawn.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (header);
        juce::Path shade;
        shade.addTriangle (0.0f, hh, w, 0.0f, w, hh);
        g.setColour (findColour (headerShadeColourId));
        g.fillPath (shade);
    }

    juce::Path body;
    // The exact comparison works because an unchanged header height comes from the same
    // calculation. When a dialog extends its header, the body takes what is left: with 290 high
    // and a header painted to 183, it is 107.
    const auto bodyHeight = hh == getHeaderHeight() ? h * (1.0f - headerRatio) : h - hh;
    body.addRoundedRectangle (0.0f, hh, w, bodyHeight, 6.0f, 6.0f, false, false, true, true);
    g.setColour (juce::Colours::white);
    g.fillPath (body);
}

//==============================================================================
SimpleTextDialog::SimpleTextDialog()
{
    headerRatio = 0.5f;
    setSize (510, 200);
}

SimpleTextDialog::~SimpleTextDialog() = default;

void SimpleTextDialog::paint (juce::Graphics& g)
{
    DialogBase::paint (g);
    const auto w = getWidth();
    const auto hh = (int) std::floor (getHeaderHeight());
    paintTitleAndBodyPen (g, title, w, hh);
    // The text top is a fixed 115, not derived from the height: in the default 200 high dialog the
    // header ends at 100, which leaves 15 pixels of space. Changing the size or ratio means
    // changing this too. The text column is the middle 80 percent of the width.
    g.drawFittedText (text, (int) std::floor (0.1 * w), 115, (int) std::floor (0.8 * w), hh, juce::Justification::centredTop, 4);
}

//==============================================================================
ActionDialog::ActionDialog()
{
    headerRatio = 0.5f;
    setSize (510, 290);
}

ActionDialog::~ActionDialog() = default;

void ActionDialog::paint (juce::Graphics& g)
{
    DialogBase::paint (g);
    const auto w = getWidth();
    const auto hh = (int) std::floor (getHeaderHeight());
    paintTitleAndBodyPen (g, title, w, hh);
    g.drawFittedText (text, 0, hh, w, (int) std::floor ((1.0f - headerRatio) * (float) getHeight()), juce::Justification::centred, 4);
}

// Call this again whenever the current product changes, as paint only shows the stored strings.
// With fewer than two slots there is none to select, so only the toggle mode can change the texts;
// otherwise they keep their previous values.
void ActionDialog::updateText()
{
    int slots = 0, toggleMode = 0;
    if (auto* product = dataModel->products.getCurrentProduct())
    {
        slots = product->numberOfPresetSlots;
        toggleMode = product->toggleSwitchMode;
    }
    else
    {
        repaint();
        return;
    }

    if (slots < 2)
    {
        if (toggleMode == 2)
        {
            title = "Switch to edit mode";
            text = "Switch to edit mode using the toggle switch";
        }
    }
    else
    {
        const juce::String lead ("Please turn the SonoPlate selector knob in order to synchronize.\nSelect ");
        const juce::String tail (" to be ready for storing your own SonoPlate.");
        title = "Select SonoPlate slot";
        switch (slots)
        {
            case 3:
                text = lead + "SonoPlate 1, 2 or 3" + tail;
                break;
            case 4:
                text = lead + "SonoPlate 1, 2, 3 or 4" + tail;
                break;
            case 6:
                text = lead + "SonoPlate 1, 2, 3, 4, 5 or 6" + tail;
                break;
            // Reached with 2, 5 or more than 6 slots, which get the general wording instead of a
            // list of numbers.
            default:
                text = lead + "User SonoPlate position" + tail;
                break;
        }
    }

    repaint();
}

//==============================================================================
ButtonDialog::ButtonDialog (juce::String title, juce::String subtitle, juce::Image imageToShow, juce::StringArray buttonTexts)
    : savedTitle (title)
    , savedSubtitle (subtitle)
    , savedImage (imageToShow)
    , image (imageToShow)
{
    titleLabel = std::make_unique<juce::Label> (juce::String(), title);
    addAndMakeVisible (*titleLabel);
    titleLabel->setColour (juce::Label::textColourId, labelColour);
    titleLabel->setJustificationType (juce::Justification::centredTop);
    titleLabel->setFont (qv_lookAndFeelHelpers::getDefaultListPrimaryFont());

    subtitleLabel = std::make_unique<juce::Label> (juce::String(), subtitle);
    addAndMakeVisible (*subtitleLabel);
    subtitleLabel->setColour (juce::Label::textColourId, labelColour);
    subtitleLabel->setJustificationType (juce::Justification::centredTop);
    subtitleLabel->setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());

    for (const auto& buttonText : buttonTexts)
    {
        auto* button = buttons.add (new RedButton (buttonText));
        // The dialog listens so that buttonClicked can clear the pending key press; the buttons'
        // actions are attached separately through onClick.
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // The size was set before the labels and buttons existed, so they need a layout now. Inside
    // this constructor the call reaches ButtonDialog's version even when a derived dialog is being
    // built.
    resized();
}

ButtonDialog::~ButtonDialog()
{
    // The buttons go last to first, before the labels.
    while (! buttons.isEmpty())
        buttons.removeLast();
    subtitleLabel.reset();
    titleLabel.reset();
}

juce::Rectangle<int> ButtonDialog::getImageBounds() const
{
    // The circle's diameter is 38 percent of the header height, made even so that it halves
    // exactly around the centre. For 290 high and ratio 0.7, the header is 203, 77.1 becomes 77
    // and then 76, giving a square at x = 217, y = 28.
    auto c = (int) std::floor (getHeaderHeight() / 5.0f * 1.9f);
    if (c % 2 != 0)
        --c;
    return { getWidth() / 2 - c / 2, (int) std::floor (c / 2.7), c, c };
}

void ButtonDialog::paint (juce::Graphics& g)
{
    DialogBase::paint (g);
    const auto circle = getImageBounds();
    g.setColour (juce::Colours::white);
    g.fillEllipse (circle.toFloat());
    // Without a valid picture the white circle stays empty.
    if (image.isValid())
        g.drawImageWithin (image, circle.getX(), circle.getY(), circle.getWidth(), circle.getHeight(), juce::RectanglePlacement::centred);
}

void ButtonDialog::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto headerProduct = (float) h * headerRatio;

    titleLabel->setBounds (0, (int) std::floor ((double) headerProduct * 0.6), w, 30);
    titleLabel->setJustificationType (juce::Justification::centredTop);
    titleLabel->setFont (qv_lookAndFeelHelpers::getDefaultListPrimaryFont());
    subtitleLabel->setBounds (0, (int) std::floor ((double) headerProduct * 0.75), w, 40);
    subtitleLabel->setJustificationType (juce::Justification::centredTop);
    subtitleLabel->setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());

    const auto n = buttons.size();
    // Leaves before the division by n below; a dialog without buttons needs only its labels
    // placed.
    if (n < 1)
        return;

    // Shares the width between the side margins, with 20 pixels between neighbours; the final + 20
    // takes back the gap counted after the last button. Two buttons in 510 give (510 - 40 - 40 +
    // 20) / 2 = 225, at x = 20 and x = 265, so the row ends at 490, one margin from the edge.
    const auto bw = (w - 20 * n - 2 * sideMargin + 20) / n;
    const auto y = h - bottomMargin - buttonHeight;
    auto remaining = n;
    for (int i = 0; i < n; ++i)
    {
        auto* button = buttons[i];
        if (! button->isVisible())
            --remaining;
        const auto x = remaining == 1 ? w / 2 - bw / 2 : sideMargin + i * (bw + 20);
        button->setBounds (x, y, bw, buttonHeight);
    }
}

// Here nothing stands above the buttons, so this is the top of their row: 290 - 18 - 45 = 227. A
// dialog that adds a component there overrides it.
int ButtonDialog::getDefaultBottomComponentTopY()
{
    return getHeight() - bottomMargin - buttonHeight;
}

// Searches from the last button back, so "Cancel", "Save" and "Save", "Cancel" both give "Save".
// The cancel test relies on the button's text, so rewording a cancel button makes it a candidate
// here.
juce::Button* ButtonDialog::getDefaultButton()
{
    for (int i = buttons.size(); --i >= 0;)
        if (auto* button = dynamic_cast<RedButton*> (buttons[i]); button != nullptr && button->isVisible() && ! button->isCancel())
            return button;
    return nullptr;
}

// A shown cancel button wins wherever it stands, so the first shown button is only remembered
// until the loop has seen them all.
juce::Button* ButtonDialog::getEscapeButton()
{
    juce::Button* firstShown = nullptr;
    for (auto* button : buttons)
    {
        if (! button->isVisible())
            continue;
        if (auto* red = dynamic_cast<RedButton*> (button); red != nullptr && red->isCancel())
            return button;
        if (firstShown == nullptr)
            firstShown = button;
    }
    return firstShown;
}

// Return, Space and Escape are consumed even when they press nothing. These comparisons match only
// without modifier keys, so Shift+Return falls through to DialogBase, which swallows it without
// pressing a button.
bool ButtonDialog::keyPressed (const juce::KeyPress& key)
{
    const auto answered = key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey || key == juce::KeyPress::escapeKey;
    if (answered && ! keyboardfocus::isFirstPress (key))
        return true; // a key held down presses once

    auto* focused = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());
    // A button focused outside this dialog must not be pressed by a key meant for the dialog, so
    // it counts as no focus.
    if (focused != nullptr && ! isParentOf (focused))
        focused = nullptr;

    if (key == juce::KeyPress::returnKey)
    {
        // A focused check box leaves Return to the dialog's main action.
        auto* target = dynamic_cast<RedButton*> (focused) != nullptr ? focused : getDefaultButton();
        if (target != nullptr)
            pressFromKeyboard (*target);
        return true;
    }

    if (key == juce::KeyPress::spaceKey)
    {
        if (focused != nullptr)
            pressFromKeyboard (*focused);
        return true;
    }

    if (key == juce::KeyPress::escapeKey)
    {
        // One without buttons (a process's progress) waits for its process, as a click does.
        if (auto* target = getEscapeButton())
            pressFromKeyboard (*target);
        else if (isShowing() && ! buttons.isEmpty())
            closeDialog();
        return true;
    }

    return DialogBase::keyPressed (key);
}

// triggerClick only posts the click, so the press stays pending until buttonClicked reports it. A
// pending button that has since been hidden or disabled no longer blocks new keys, and the
// SafePointer becomes null if the button is deleted.
void ButtonDialog::pressFromKeyboard (juce::Button& button)
{
    // The press of an earlier key has not been handled yet: this key would press a second time.
    if (keyPressPending != nullptr && keyPressPending->isShowing() && keyPressPending->isEnabled())
        return;

    // A disabled button refuses the key as it refuses a click.
    if (! isShowing() || ! button.isShowing() || ! button.isEnabled())
        return;

    // Recorded before the click is triggered, so a second key arriving before the click is handled
    // finds it. Adding the same listener again has no effect, so repeated presses do not pile up
    // callbacks.
    keyPressPending = &button;
    button.addListener (this); // its red buttons have it from the start; a check box gets it here
    button.triggerClick();
}

void ButtonDialog::buttonClicked (juce::Button* button)
{
    // Only a click of the pending button clears the guard, whether it came from the key or the
    // mouse.
    if (button == keyPressPending.getComponent())
        keyPressPending = nullptr;
}

void ButtonDialog::takeKeyboardFocus()
{
    if (! isShowing())
        return;

    if (auto* button = getDefaultButton(); button != nullptr && button->isShowing() && button->isEnabled())
        button->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

// The hide command runs synchronously and must leave this object alive, as its members are used
// afterwards. The subtitle and picture are put back for the next time the dialog is shown.
void ButtonDialog::closeDialog()
{
    dialogs::invokeCommand (ApplicationCommandIds::hideProgressDialog);
    subtitleLabel->setText (savedSubtitle, juce::dontSendNotification);
    image = savedImage;
    repaint();
}

// Leaves savedSubtitle and savedImage alone, which is what lets closeDialog undo the error state.
void ButtonDialog::showError (const juce::String& errorText)
{
    subtitleLabel->setText (errorText, juce::dontSendNotification);
    image = dialogs::picture ("dialogexclamation_png");
    repaint();
}

//==============================================================================
ProgressBarDialog::ProgressBarDialog (juce::String title, juce::String subtitle, juce::Image imageToShow, juce::StringArray buttonTexts)
    : ButtonDialog (title, subtitle, imageToShow, buttonTexts)
{
    // Kept as the fixed first line that timerCallback puts above the dots.
    progressText = subtitleLabel->getText();
    // The bar keeps a reference to progress and reads it by itself, so updating the number is
    // enough to move the bar.
    progressBar = std::make_unique<juce::ProgressBar> (progress);
    addAndMakeVisible (*progressBar);
    setSize (510, 290);
    headerRatio = 0.62f;
    // The base constructor already set this size, so setSize causes no layout; the new bar and
    // header ratio need this call.
    resized();
}

ProgressBarDialog::~ProgressBarDialog()
{
    stopTimer();
    // The bar refers to progress, which is declared after it and would therefore be destroyed
    // first; removing the bar here keeps that reference valid for as long as the bar exists.
    progressBar.reset();
}

// Stacks upwards from the bottom edge: 290 - 18 - 45 - 13 - 18 = 196 for the bar's top, 13 pixels
// above the buttons.
int ProgressBarDialog::getDefaultBottomComponentTopY()
{
    return getHeight() - bottomMargin - buttonHeight - spacing - progressBarHeight;
}

float ProgressBarDialog::getPaintedHeaderHeight() const
{
    if (progressBar == nullptr)
        return getHeaderHeight();
    // With the default sizes the ratio gives 0.62 * 290 = 179.8 and the bar gives 196 - 13 = 183,
    // so the header is painted down to 183.
    return juce::jmax (getHeaderHeight(), (float) (progressBar->getY() - spacing));
}

void ProgressBarDialog::resized()
{
    if (progressBar != nullptr)
        progressBar->setBounds (sideMargin, getDefaultBottomComponentTopY(), getWidth() - 2 * sideMargin, progressBarHeight);
    ButtonDialog::resized();
}

void ProgressBarDialog::progressCompleted (bool)
{
    progress = 1.0;
    stopTimer();
}

void ProgressBarDialog::showCompleted (const juce::String& title)
{
    titleLabel->setText (title, juce::dontSendNotification);
    subtitleLabel->setText ({}, juce::dontSendNotification);
    // The qualified call bypasses any override of progressCompleted, so only the bar is filled and
    // the timer stopped. Without the stop, the next tick would write the waiting text back into
    // the emptied subtitle.
    ProgressBarDialog::progressCompleted (true);
    repaint();
}

// Cycles through one, two and three dots. Each tick rewrites the subtitle from progressText, so a
// text that should last while the timer runs must be put there and not in the label.
void ProgressBarDialog::timerCallback()
{
    if (pleaseWaitText != "Please wait...")
        pleaseWaitText << ".";
    else
        pleaseWaitText = "Please wait.";
    subtitleLabel->setText (progressText + "\n" + pleaseWaitText, juce::dontSendNotification);
    repaint();
}

//==============================================================================
InputDialog::InputDialog (juce::String title, juce::String subtitle, juce::Image imageToShow, juce::StringArray buttonTexts, juce::String initialText)
    : ButtonDialog (title, subtitle, imageToShow, buttonTexts)
{
    inputText = initialText;
    textEditor = std::make_unique<juce::TextEditor> (juce::String(), 0);
    addAndMakeVisible (*textEditor);
    dialogs::styleTextField (*textEditor);
    textEditor->addListener (this);
    // Lets Return and Escape pass from the editor up to ButtonDialog::keyPressed, which would
    // otherwise not see them while the field has the focus.
    textEditor->setEscapeAndReturnKeysConsumed (false);
    textEditor->setText (initialText, true);
    setSize (510, 340);
    headerRatio = 0.6f;
    // setSize already ran a layout, but with the old header ratio; this one places the labels and
    // field for 0.6.
    resized();
}

InputDialog::~InputDialog()
{
    textEditor->removeListener (this);
    textEditor.reset();
}

void InputDialog::resized()
{
    if (textEditor != nullptr)
    {
        const auto h = getHeight();
        // The field takes half of the body left after three spacings. At 340 high it starts at 204
        // + 13 = 217 and is 48 high, ending at 265, above the buttons at 277.
        textEditor->setBounds (sideMargin, (int) std::floor (headerRatio * (float) h) + spacing, getWidth() - 2 * sideMargin, ((int) std::floor ((1.0f - headerRatio) * (float) h) - 3 * spacing) / 2);
    }
    ButtonDialog::resized();
}

void InputDialog::takeKeyboardFocus()
{
    focusTextField();
}

void InputDialog::focusTextField()
{
    if (textEditor == nullptr || ! textEditor->isShowing())
        return;

    textEditor->grabKeyboardFocus();
    textEditor->selectAll();
}

void InputDialog::textEditorTextChanged (juce::TextEditor& editor)
{
    // Copied without trimming or checking, so inputText can be empty or hold only spaces; whoever
    // uses it must test for that.
    inputText = editor.getText();
}
