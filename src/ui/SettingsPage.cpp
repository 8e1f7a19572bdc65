/*
 * Builds, lays out and paints the settings page and the overlay that scrolls it. The page's
 * constructor fills arrays of component pointers for each block, and later layouts only read them.
 * resized stacks the blocks from top to bottom and leaves behind the tops and separator lines that
 * paint draws from. Page and overlay share contentHeight: the page raises it when its blocks need
 * more, and the overlay's layout then resizes the page, which lays itself out again. Browse
 * choices go to the model at once; the other buttons invoke application commands.
 */
#include "ui/SettingsPage.h"

#include "app/MainWindow.h"
#include "entities/BoundedJson.h"
#include "model/ApplicationVersion.h"
#include "ui/LookAndFeel.h"
#include "ui/OpenInBrowser.h"
#include "app/ApplicationCommandIds.h"

#include <tuple>
#include <utility>

namespace
{
// The five radio buttons are all children of the page, and JUCE groups radio buttons by id within
// one parent. The two ids must therefore differ, or a library choice would switch off the
// instrument choice.
constexpr int instrumentGroup = 43;
constexpr int libraryGroup = 42;
constexpr int firstBlockTop = 5;
constexpr int titleBarHeight = 54;
constexpr int viewportInset = 3;
constexpr int scrollBarThickness = 18;
constexpr int pageInsetWithoutBar = 6; // the viewport's insets
constexpr int pageInsetWithBar = 25; // and room for the scroll bar
constexpr int titleBandOffset = 3;
constexpr int titleBandHeight = 30;
constexpr float panelCornerSize = 5.0f;

const juce::String latestVersionStatus ("This is the latest version.");
const juce::String newVersionStatus ("New version available!");
const juce::String updateRequiredStatus ("UPDATE REQUIRED!");
const juce::String updateRequiredNotice ("In offline mode: You can keep using this software, but you cannot access new artist SonoPlates until you have updated to the new software version.");
const juce::String unreachableNotice ("In offline mode: There is currently not access to the SonoPlate server via the Internet, so you cannot access new artist SonoPlates.");

void invokeCommand (juce::CommandID command)
{
    MainWindow::getApplicationCommandManager()->invokeDirectly (command, false);
}

juce::String readSetting (DataModel& model, const juce::String& key)
{
    return model.storage.settings.getUserSettings()->getValue (key);
}

// The content service's answer without asking the server; 0 when the model has none.
int serverUpdateState (const DataModel& model)
{
    return model.serviceInterface != nullptr ? model.serviceInterface->CheckForUpdatesOnServer() : 0;
}

// A state outside 0 to 2 gives an empty string, for which withSuffix adds nothing. State 3 thus
// shows only through offlineNotice, while state 2 adds text to both lines.
juce::String statusText (int updateState)
{
    switch (updateState)
    {
        case 0:
            return latestVersionStatus;
        case 1:
            return newVersionStatus;
        case 2:
            return updateRequiredStatus;
        default:
            return {};
    }
}

juce::String offlineNotice (int updateState)
{
    switch (updateState)
    {
        case 2:
            return updateRequiredNotice;
        case 3:
            return unreachableNotice;
        default:
            return {};
    }
}

juce::String withSuffix (juce::String line, const juce::String& suffix)
{
    if (suffix.isNotEmpty())
        line << " - " << suffix;
    return line;
}
} // namespace

//==============================================================================
BrowserLinkButton::BrowserLinkButton (const juce::String& text, const juce::URL& url)
    : juce::HyperlinkButton (text, url)
{
}

BrowserLinkButton::~BrowserLinkButton() = default;

void BrowserLinkButton::clicked()
{
    // A refused address opens nothing; openInBrowser logs why.
    ui::openInBrowser (getURL());
}

//==============================================================================
SettingsPage::SettingsPage (SettingsPageScrollable& ownerToUse, bool isPublicBuild)
    : owner (ownerToUse)
    , publicBuild (isPublicBuild)
    , editorHelpLink ("Editor Help", juce::URL (applicationVersion::editorHelpUrl()))
    , latestVersionLink ("Latest Version", juce::URL (readSetting (model.get(), SettingsStorage::settingsKeyLatestVersionURL)))
    , privacyPolicyLink ("Privacy Policy", juce::URL (model->privacyPolicyUrl))
    , betaDownloadButton ("Download Beta Sonoplates")
    , cleanDatabaseButton ("Clean and update Database")
    , checkForUpdatesButton ("Check for SonoPlate updates")
{
    // Both calls must come before the components are set up. The radio buttons have no group and
    // no action yet, so restoring a choice cannot store it again, and updateInfoTexts decides
    // showApplicationBuild, which the APP INFO block below depends on.
    applyStoredChoices();
    updateInfoTexts();

    addTitle (sonoplatesTitle, "SONOPLATES");
    // Alignments, row titles and rows belong together by index, so they are added in the same
    // order: entry 0 is the instrument row in three equal columns, entry 1 the library row with
    // its buttons stacked.
    sonoplatesAlignments.add (horizontal);
    addTitle (instrumentTitle, "Instrument");
    sonoplatesRowTitles.add (&instrumentTitle);
    juce::Array<juce::Component*> instrumentRow;
    for (auto [button, text, value] : { std::tuple { &allButton, "All", "All" },
                                        std::tuple { &guitarButton, "Guitar", "Guitar" },
                                        std::tuple { &bassButton, "Bass", "Bass" } })
    {
        setUpRadioButton (*button, instrumentGroup, text, "AllGuitarOrBass", value);
        instrumentRow.add (button);
    }

    sonoplatesAlignments.add (vertical);
    addTitle (libraryTitle, "Library");
    sonoplatesRowTitles.add (&libraryTitle);
    juce::Array<juce::Component*> libraryRow;
    for (auto [button, text, value] : { std::tuple { &byProductButton, "Browse by Product", "ByProduct" },
                                        std::tuple { &byArtistButton, "Browse by Artist", "ByArtist" } })
    {
        setUpRadioButton (*button, libraryGroup, text, "ByArtistOrProduct", value);
        libraryRow.add (button);
    }

    sonoplatesRows.add (instrumentRow);
    sonoplatesRows.add (libraryRow);

    addTitle (deviceTitle, "CONNECTED DEVICE");
    deviceAlignments.add (vertical);
    for (auto [label, line] : { std::pair { &serialLabel, &serialLine },
                                std::pair { &deviceBuildLabel, &buildLine },
                                std::pair { &dataModelVersionLabel, &dataModelVersionLine },
                                std::pair { &commandHandlerVersionLabel, &commandHandlerVersionLine } })
    {
        label->setText (*line, juce::dontSendNotification);
        addAndMakeVisible (*label);
        deviceRow.add (label);
    }

    // Only the chosen block's components become children of the page. The other block's members
    // exist but have no parent and are not shown; resized makes the same choice from publicBuild.
    if (publicBuild)
    {
        addTitle (downloadTitle, "DOWNLOAD SONOPLATES");
        downloadAlignments.add (vertical);
        checkForUpdatesButton.onClick = []
        { invokeCommand (ApplicationCommandIds::contentUpdate); };
        addAndMakeVisible (checkForUpdatesButton);
        downloadRow.add (&checkForUpdatesButton);
    }
    else
    {
        addTitle (betaToolsTitle, "BETA TOOLS");
        betaToolsAlignments.add (vertical);
        betaDownloadButton.onClick = []
        { invokeCommand (ApplicationCommandIds::betaContentDownload); };
        cleanDatabaseButton.onClick = []
        { invokeCommand (ApplicationCommandIds::cleanDatabase); };
        for (auto* button : { &betaDownloadButton, &cleanDatabaseButton })
        {
            addAndMakeVisible (*button);
            betaToolsRow.add (button);
        }
    }

    addTitle (appInfoTitle, "APP INFO");
    appInfoAlignments.add (vertical);
    softwareVersionLabel.setText (softwareVersionLine, juce::dontSendNotification);
    addAndMakeVisible (softwareVersionLabel);
    appInfoRow.add (&softwareVersionLabel);
    if (showApplicationBuild)
    {
        applicationBuildLabel.setText (applicationBuildLine, juce::dontSendNotification);
        // The line grows long when it carries an offline notice. With a four-character build
        // number the update notice makes 160 characters, for which labelHeight gives 27 + 2 * 27 =
        // 81 pixels; the text starts at the top of that space.
        applicationBuildLabel.setJustificationType (juce::Justification::topLeft);
        addAndMakeVisible (applicationBuildLabel);
        appInfoRow.add (&applicationBuildLabel);
    }

    addTitle (linksTitle, "LINKS");
    linksAlignments.add (vertical);
    for (auto* link : { &editorHelpLink, &latestVersionLink, &privacyPolicyLink })
    {
        link->setColour (juce::HyperlinkButton::textColourId, juce::Colour (qv_colours::accent));
        addAndMakeVisible (*link);
        linksRow.add (link);
    }
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::addTitle (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    addAndMakeVisible (label);
}

// The action outlives this call, so it copies key and value. It captures button by reference,
// which stays valid because that names a member of the page, not a local.
void SettingsPage::setUpRadioButton (RadioButton& button, int radioGroup, const juce::String& text, const juce::String& key, const juce::String& value)
{
    button.setRadioGroupId (radioGroup);
    button.setClickingTogglesState (true);
    button.setButtonText (text);
    // The group switches the other button off with a notification: its action finds it off and does
    // nothing. Clicking the button that is already on repeats the choice.
    button.onClick = [this, &button, key, value]
    {
        if (! button.getToggleState())
            return;

        model->changeUserSetting (key, value);
        settingsChanged = true;
    };
    addAndMakeVisible (button);
}

// Restores the two browse choices from the JSON text kept under one settings key. Text that does
// not parse leaves the buttons as they are, which at construction means off.
void SettingsPage::applyStoredChoices()
{
    juce::var stored;
    if (boundedjson::parse (readSetting (model.get(), SettingsStorage::settingsKeySettingsPageSettings), stored).failed())
        return;

    // Exact, case-sensitive matches of text values only; anything else leaves the button off.
    auto matches = [&stored] (const char* key, const char* value)
    {
        // A missing key yields a void value, which is no string and so matches nothing. The type
        // check also keeps a number from matching through its text form.
        const auto property = stored.getProperty (key, {});
        return property.isString() && property.toString() == value;
    };

    allButton.setToggleState (matches ("AllGuitarOrBass", "All"), juce::dontSendNotification);
    guitarButton.setToggleState (matches ("AllGuitarOrBass", "Guitar"), juce::dontSendNotification);
    bassButton.setToggleState (matches ("AllGuitarOrBass", "Bass"), juce::dontSendNotification);
    byProductButton.setToggleState (matches ("ByArtistOrProduct", "ByProduct"), juce::dontSendNotification);
    byArtistButton.setToggleState (matches ("ByArtistOrProduct", "ByArtist"), juce::dontSendNotification);
}

// Computes the strings from the model first, then copies them into the labels and lays the page
// out. The constructor calls it while the block rows are still empty, so that first layout places
// only block titles.
void SettingsPage::updateInfoTexts()
{
    auto& device = model->connectedProduct;
    const auto connected = model->connected.load();
    const auto* definition = model->products.getDefinitions().findFirst (model->products.getConnectedMidiId());
    const auto commandProtocol = definition != nullptr && definition->usesCommandProtocol;

    deviceSerialNumber = connected ? device.serialNumber : juce::String();

    if (commandProtocol)
    {
        deviceBuildText = device.semanticVersion;
    }
    else
    {
        deviceBuildText = device.getSvnNumberString();
        if (deviceBuildText.isEmpty())
            deviceBuildText = device.softwareVersion;
    }

    // A fact no device has given shows nothing: a "?" would read as a value.
    serialLine = deviceSerialNumber.isNotEmpty() ? "Serial number: " + deviceSerialNumber : juce::String();
    buildLine = deviceBuildText.isNotEmpty() ? "Build: " + deviceBuildText : juce::String();
    softwareVersionLine = withSuffix ("Software version: " + DataModel::getApplicationVersion(), statusText (serverUpdateState (*model)));

    const auto applicationBuild = DataModel::getApplicationBuildNumber();
    // Decided on the first call only, since the constructor builds the APP INFO row from it once;
    // a flag that changed later would no longer agree with that row. The build number "0000" keeps
    // the label out.
    if (! infoTextsDone)
        showApplicationBuild = applicationBuild != "0000";
    applicationBuildLine = withSuffix ("Build: " + applicationBuild, offlineNotice (serverUpdateState (*model)));

    // Without a device the protocol lines keep the last device's numbers.
    if (connected)
    {
        auto versionText = [&] (size_t index)
        { return commandProtocol ? juce::String (device.commandProtocolVersion[index]) : juce::String ("Not set"); };

        dataModelVersionLine = "Datamodel version: " + versionText (2);
        commandHandlerVersionLine = "Command handler version: " + versionText (3);
        dataModelVersionLabel.setText (dataModelVersionLine, juce::dontSendNotification);
        commandHandlerVersionLabel.setText (commandHandlerVersionLine, juce::dontSendNotification);
    }

    serialLabel.setText (serialLine, juce::dontSendNotification);
    deviceBuildLabel.setText (buildLine, juce::dontSendNotification);
    softwareVersionLabel.setText (softwareVersionLine, juce::dontSendNotification);
    applicationBuildLabel.setText (applicationBuildLine, juce::dontSendNotification);

    infoTextsDone = true;
    // Called directly because the component's size has not changed, so JUCE would not call it. A
    // new text can need a taller label, which moves everything below it.
    resized();
    repaint();
}

// Paints back to front: background, rounded panel, title bands, separators. The tops and lines
// come from the last resized, so a layout must have run before. The panel ends 3 pixels above the
// bottom edge, which leaves a strip of background there.
void SettingsPage::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    g.fillAll (findColour (qv_ColourIds::darkestColourId));

    g.setColour (findColour (qv_ColourIds::panelColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) (getHeight() - 3), panelCornerSize);

    // Every block title stands on the background, the rows on the panel.
    g.setColour (findColour (qv_ColourIds::darkestColourId));
    for (auto top : blockTops)
        g.fillRect (0, top - titleBandOffset, width, titleBandHeight);

    g.setColour (findColour (qv_ColourIds::disabledColourId));
    for (const auto& lines : separatorLines)
        for (auto y : lines)
            g.fillRect (0, y, width, 1);
}

void SettingsPage::resized()
{
    const auto width = getWidth(), height = getHeight();
    blockTops.clearQuick();
    separatorLines.clearQuick();

    const auto medium = qv_lookAndFeelHelpers::getDefaultMediumFont();
    for (auto* label : { &sonoplatesTitle, &deviceTitle, &betaToolsTitle, &downloadTitle, &appInfoTitle, &linksTitle, &instrumentTitle, &libraryTitle, &serialLabel, &deviceBuildLabel, &softwareVersionLabel, &applicationBuildLabel })
        label->setFont (medium);
    for (auto* link : { &editorHelpLink, &latestVersionLink, &privacyPolicyLink })
        link->setFont (medium, false, juce::Justification::left);

    // Keeps what paint needs from a block that is already laid out and returns where the next one
    // starts: a block at 5 with height 200 gives 205.
    auto record = [this] (const SettingsBlock& block)
    {
        blockTops.add (block.top);
        if (block.drawSeparators)
            separatorLines.add (block.separatorYs);
        return block.top + block.height;
    };

    // This block has two rows, so it is filled by hand. Title and arrays must be set before
    // arrangeObjects, which reads them. record must come last: it reads the height and separators
    // that arrangeObjects writes, and the drawSeparators flag.
    SettingsBlock sonoplates;
    sonoplates.title = &sonoplatesTitle;
    sonoplates.rowTitles = sonoplatesRowTitles;
    sonoplates.alignments = sonoplatesAlignments;
    sonoplates.rows = sonoplatesRows;
    sonoplates.top = firstBlockTop;
    sonoplates.arrangeObjects (0, firstBlockTop, width);
    sonoplates.drawSeparators = true;
    auto top = record (sonoplates);

    struct OneRowBlock
    {
        juce::Label* title;
        juce::Array<juce::Component*>* row;
        juce::Array<BlockContentAlignment>* alignments;
    };
    const OneRowBlock others[] = {
        { &deviceTitle, &deviceRow, &deviceAlignments },
        publicBuild ? OneRowBlock { &downloadTitle, &downloadRow, &downloadAlignments } : OneRowBlock { &betaToolsTitle, &betaToolsRow, &betaToolsAlignments },
        { &appInfoTitle, &appInfoRow, &appInfoAlignments },
        { &linksTitle, &linksRow, &linksAlignments },
    };

    for (const auto& other : others)
    {
        // Constructing the block places its components; the block itself is dropped after record.
        // The bounds go in as x, y, height, width. drawSeparators stays false, so only the first
        // block has lines.
        const SettingsBlock block (other.title, *other.row, *other.alignments, { 0, top, height, width });
        top = record (block);
    }

    // The page asks for the height its blocks need; the owner's layout gives it and lays the page out
    // once more, which then fits and stops there.
    const auto bottom = top;
    if (bottom > height)
    {
        // Example: a page 670 high whose blocks end at 720 raises contentHeight to 720. The
        // owner's layout sets that height, and the inner resized finds 720 > 720 false. jmax keeps
        // a larger height asked for before.
        owner.contentHeight = juce::jmax (owner.contentHeight, bottom);

        // Not while the owner is still being built: it shows the page only once complete.
        if (owner.viewport.getViewedComponent() == this && ! runningOwnerLayout)
        {
            // owner.resized calls page.setSize, which can come back into this method. The guard
            // stops that inner call from starting another owner layout. Code added after this step
            // must not rely on top, since the inner call may have placed the blocks anew.
            const juce::ScopedValueSetter<bool> guard (runningOwnerLayout, true);
            owner.resized();
        }
    }
}

//==============================================================================
SettingsPageScrollable::SettingsPageScrollable (bool publicBuild)
    : page (*this, publicBuild)
{
    title.setText ("Settings", juce::dontSendNotification);
    addAndMakeVisible (title);

    okButton.setButtonText ("OK");
    okButton.onClick = []
    { invokeCommand (ApplicationCommandIds::settingsDone); };
    addAndMakeVisible (okButton);

    // false leaves ownership here: page is a member and must not be deleted by the viewport. From
    // now on getViewedComponent returns the page, so its layouts may call this overlay's resized.
    viewport.setViewedComponent (&page, false);
    addAndMakeVisible (viewport);
}

SettingsPageScrollable::~SettingsPageScrollable()
{
    viewport.setViewedComponent (nullptr, false);
}

void SettingsPageScrollable::paint (juce::Graphics& g)
{
    g.fillAll (findColour (qv_ColourIds::darkestColourId));
}

void SettingsPageScrollable::resized()
{
    const auto width = getWidth(), height = getHeight();

    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (scrollBarThickness);

    // The viewport moves the page when scrolling: only its size is set here.
    const auto fits = height - titleBarHeight >= contentHeight;
    // At height 800, 746 pixels remain under the title bar and a 670 page fits, so its width loses
    // only 6; at 700 the remaining 646 are too few and it loses 25. This call can raise
    // contentHeight and run this method again inside itself. The lines below use only width and
    // height, so the outer run sets the same bounds again.
    page.setSize (width - (fits ? pageInsetWithoutBar : pageInsetWithBar), contentHeight);

    viewport.setBounds (viewportInset, titleBarHeight, width - 2 * viewportInset, height - titleBarHeight);

    title.setBounds (0, 0, width, titleBarHeight);
    title.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    title.setJustificationType (juce::Justification::centred);

    const auto okWidth = width / 8;
    okButton.setBounds (width - okWidth - viewportInset, 0, okWidth, titleBarHeight);
}
