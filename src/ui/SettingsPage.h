// The settings overlay: a title bar with "OK" over a scrolling page of five titled blocks (the library's
// browse choices, the connected device, the build's tools, the application's version, web links).
#pragma once

#include "model/DataModel.h"
#include "ui/Buttons.h"
#include "ui/SettingsBlock.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SettingsPageScrollable;

// A text link whose click goes through ui::openInBrowser, never through JUCE's own launcher (which uses
// a shell on Linux). The address is given at construction (see HyperLinkButtonWithImageAndBorder).
class BrowserLinkButton : public juce::HyperlinkButton
{
public:
    BrowserLinkButton (const juce::String& text, const juce::URL& url);
    ~BrowserLinkButton() override;

    void clicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserLinkButton)
};

/*  The page inside the overlay's viewport. Which blocks and components it shows is fixed at construction;
    afterwards only the info texts change (updateInfoTexts). Members are public: the owner, the main
    content and the application read and set them directly. Message thread only. */
class SettingsPage : public juce::Component
{
public:
    // publicBuild chooses the variant block: "DOWNLOAD SONOPLATES" when true, else "BETA TOOLS".
    SettingsPage (SettingsPageScrollable& owner, bool publicBuild);
    ~SettingsPage() override;

    // Recomputes every info text from the model and the content service, lays the page out again and
    // repaints it. Only the constructor's call decides whether the application-build label is shown.
    void updateInfoTexts();

    void paint (juce::Graphics& g) override;
    void resized() override;

    SettingsPageScrollable& owner;
    juce::SharedResourcePointer<DataModel> model;
    const bool publicBuild;

    // Rebuilt by every layout: the top of each block, and the separator lines of the blocks that ask.
    juce::Array<int> blockTops;
    juce::Array<juce::Array<int>> separatorLines;

    // "SONOPLATES"
    juce::Label sonoplatesTitle, instrumentTitle, libraryTitle;
    RadioButton allButton, guitarButton, bassButton, byProductButton, byArtistButton;
    juce::Array<juce::Component*> sonoplatesRowTitles;
    juce::Array<BlockContentAlignment> sonoplatesAlignments;
    juce::Array<juce::Array<juce::Component*>> sonoplatesRows;

    // "CONNECTED DEVICE"
    juce::Label deviceTitle, serialLabel, deviceBuildLabel, dataModelVersionLabel, commandHandlerVersionLabel;
    juce::Array<BlockContentAlignment> deviceAlignments;
    juce::Array<juce::Component*> deviceRow;

    // "APP INFO"
    juce::Label appInfoTitle, softwareVersionLabel, applicationBuildLabel;
    juce::Array<BlockContentAlignment> appInfoAlignments;
    juce::Array<juce::Component*> appInfoRow;

    // "LINKS"
    juce::Label linksTitle;
    BrowserLinkButton editorHelpLink, latestVersionLink, privacyPolicyLink;
    juce::Array<BlockContentAlignment> linksAlignments;
    juce::Array<juce::Component*> linksRow;

    // "BETA TOOLS", in a build that is not public
    juce::Label betaToolsTitle;
    ImageAndTextButtonWithBorder betaDownloadButton, cleanDatabaseButton;
    juce::Array<BlockContentAlignment> betaToolsAlignments;
    juce::Array<juce::Component*> betaToolsRow;

    // "DOWNLOAD SONOPLATES", in a public build
    juce::Label downloadTitle;
    ImageAndTextButtonWithBorder checkForUpdatesButton;
    juce::Array<BlockContentAlignment> downloadAlignments;
    juce::Array<juce::Component*> downloadRow;

    juce::String deviceSerialNumber, deviceBuildText;
    juce::String serialLine, buildLine, softwareVersionLine, applicationBuildLine, dataModelVersionLine, commandHandlerVersionLine;

    bool showApplicationBuild = false;
    bool settingsChanged = false; // set by a browse choice, read and cleared by "OK"

private:
    void setUpRadioButton (RadioButton& button, int radioGroup, const juce::String& text, const juce::String& key, const juce::String& value);
    void applyStoredChoices();
    void addTitle (juce::Label& label, const juce::String& text);

    bool infoTextsDone = false;
    bool runningOwnerLayout = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPage)
};

/*  The overlay the main content shows over the library: "Settings" and "OK" above a viewport that scrolls
    the page vertically. Its bounds are set by the main content. Message thread only. */
class SettingsPageScrollable : public juce::Component
{
public:
    explicit SettingsPageScrollable (bool publicBuild = DataModel::isThisBuiltOnMasterBranchAndAPublicVersion());
    ~SettingsPageScrollable() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int contentHeight = 670; // the page's height; raised by the page when its blocks need more, never lowered
    juce::Label title;
    CustomTextButton okButton;
    juce::Viewport viewport;
    SettingsPage page; // last: destroyed before the viewport that shows it

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPageScrollable)
};
