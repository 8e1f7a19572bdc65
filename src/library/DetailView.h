// The library page's right-hand pane: the shown preset (SonoPlateView) with its store, edit, export,
// favourite, description and video actions; the board panel, which this program never shows; and the
// empty-content view that takes the pane's place while no preset is shown.
#pragma once

#include "app/UItoGenericJuceGateway.h"
#include "library/LibraryPictures.h"
#include "library/LibraryViewModel.h"
#include "library/SonoplateExport.h"
#include "ui/Buttons.h"
#include "ui/StoreFeedback.h"

#include <functional>
#include <memory>
#include <optional>

// What the pane takes from its owner; the defaults are the program's.
struct DetailViewOptions
{
    // The store feedback's timer period and its millisecond clock (juce::Time::getMillisecondCounter).
    int feedbackPeriodMs = 500;
    std::function<juce::uint32()> clock;

    // The video service's host (optional ":port"); the build's when empty.
    juce::String videoHost;

    // Opens the exported file for writing; the file system's when empty.
    sonoplateexport::StreamOpener openExportStream;
};

//==============================================================================
// The description: no outline and no empty-text hint over it.
class SonoPlateViewTextEditor : public juce::TextEditor
{
public:
    SonoPlateViewTextEditor();
    ~SonoPlateViewTextEditor() override;

    void paintOverChildren (juce::Graphics&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoPlateViewTextEditor)
};

//==============================================================================
// The artist's picture as a circle as tall as the component: the centred square of sourceImage, scaled,
// over a grey disc unless it is the user's own picture.
class ArtistImageComponent : public juce::ImageComponent
{
public:
    ArtistImageComponent();
    ~ArtistImageComponent() override;

    void paint (juce::Graphics& g) override;

    juce::Image sourceImage;
    bool isUserPicture = false;
    juce::Image croppedImage; // the square that the last paint cut from sourceImage
    juce::Rectangle<int> cropArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtistImageComponent)
};

//==============================================================================
// Takes a dropped picture file as the user's profile picture (command 0x200310 hands it on).
class UserProfileImageDragAndDropComponent : public juce::Component
    , public juce::FileDragAndDropTarget
{
public:
    UserProfileImageDragAndDropComponent();
    ~UserProfileImageDragAndDropComponent() override;

    void paint (juce::Graphics& g) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::String hintText { "Drag your profile image here. Minimum size: 400x400px, .JPG or .PNG" };
    juce::String droppedFilePath;
    juce::Image icon;
    bool dragHovering = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserProfileImageDragAndDropComponent)
};

//==============================================================================
// A board's panel. Nothing gives it a board or slot views in this program; only its name is refreshed.
class BoardView : public juce::Component
{
public:
    BoardView();
    ~BoardView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::SharedResourcePointer<Library::LibraryViewModel> libraryViewModel;
    juce::SharedResourcePointer<DataModel> dataModel;
    juce::String boardId;
    juce::String boardName;
    juce::OwnedArray<juce::Component> slotViews;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoardView)
};

//==============================================================================
// One centred message (the model's status text) in the pane's place while no preset is shown.
class EmptyContentView : public juce::Component
{
public:
    EmptyContentView();
    ~EmptyContentView() override;

    // Shows the model's status text (emptyContentMessage), which the caller has just set.
    void showMessage();
    // Hides the message (the editor or the detail pane covers the view).
    void hideMessage();

    void resized() override;

    juce::String getMessageText() const { return messageLabel->getText(); }

private:
    juce::SharedResourcePointer<DataModel> dataModel;
    std::unique_ptr<juce::Label> messageLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptyContentView)
};

//==============================================================================
/*  The shown preset, filled from one item of a "Sonoplate item" document. It keeps no preset entity,
    only the id; its actions use that id. Its children carry component names equal to their field names
    ("storeButton", "descriptionEditor", …). Message thread only. */
class SonoPlateView : public juce::Component
{
public:
    explicit SonoPlateView (DetailViewOptions options = {});
    ~SonoPlateView() override;

    // Replaces everything shown; an item that is not an object reads as if every key were absent. Ends a
    // running store feedback and any description editing.
    void setSonoplate (const juce::var& item);

    // The name line, when a preset got a new name.
    void setTitle (const juce::String& newTitle);

    // After the device went: the preset can no longer be stored.
    void disableStore();

    // The picture file the drop target last received; empty without one.
    juce::String getDroppedProfilePicturePath() const { return profileImageDropTarget->droppedFilePath; }

    const juce::String& getSonoplateId() const noexcept { return sonoplateId; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getSubtitle() const noexcept { return subtitle; }
    const juce::String& getSavedDescription() const noexcept { return savedDescription; }
    bool isStoreFeedbackRunning() const { return storeFeedback.isTimerRunning(); }
    StoreFeedback& getStoreFeedback() noexcept { return storeFeedback; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void storeClicked();
    void favouriteClicked();
    void exportClicked();
    void exportTo (const juce::File& folder);
    void startEditingDescription();
    void cancelEditingDescription();
    void saveDescription();
    void endEditingDescription();
    void showProfileDropTarget();
    void hideProfileDropTarget();
    void setStoreButtonText (const juce::String& text);
    void setPencilOverlay (juce::Colour overlay);
    void rebuildVideoButton (const std::optional<juce::URL>& url);

    const DetailViewOptions options;

    juce::SharedResourcePointer<Library::LibraryViewModel> libraryViewModel;
    juce::SharedResourcePointer<DataModel> dataModel;
    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
    juce::SharedResourcePointer<Library::PictureLoader> pictures;

    juce::String sonoplateId;
    bool isUser = false;
    bool canEdit = false;
    bool effectDisabled = false;
    bool storable = false; // for the connected product and its effect not disabled: the button is enabled
    juce::String title;
    juce::String subtitle;
    juce::Image artistPicture;
    juce::Image effectIconPicture;
    const juce::String descriptionPlaceholder { "Add a description here" };
    juce::String savedDescription;

    const juce::Image pencil;

    std::unique_ptr<ImageAndTextButtonWithBorder> storeButton;
    std::unique_ptr<TextButtonWithBorder> exportButton;
    std::unique_ptr<ImageButtonWithBorder> editButton;
    std::unique_ptr<ImageButtonWithBorder> favouriteButton;
    std::unique_ptr<HyperLinkButtonWithImageAndBorder> videoButton; // rebuilt for each address
    std::unique_ptr<SonoPlateViewTextEditor> descriptionEditor;
    std::unique_ptr<UserProfileImageDragAndDropComponent> profileImageDropTarget;
    std::unique_ptr<ImageButtonNoBorder> editDescriptionButton;
    std::unique_ptr<ImageButtonNoBorder> cancelDescriptionButton;
    std::unique_ptr<ImageButtonNoBorder> saveDescriptionButton;
    std::unique_ptr<ImageButtonNoBorder> editProfileImageButton;
    std::unique_ptr<ImageButtonNoBorder> cancelProfileImageButton;
    std::unique_ptr<ArtistImageComponent> artistImage;
    std::unique_ptr<juce::ImageComponent> effectIcon;

    // After the store button: it refers to it.
    StoreFeedback storeFeedback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoPlateView)
};

//==============================================================================
/*  The pane. The library page hands it each preset detail; the application and the main content ask
    it to refresh the names. Message thread only. */
class DetailView : public juce::Component
{
public:
    explicit DetailView (DetailViewOptions options = {});
    ~DetailView() override;

    // One item of a "Sonoplate item" document: shows it and hides the board panel.
    void setSonoplate (const juce::var& item);

    // After a preset or a board got a new name: the shown preset's name (kept when the id has none now)
    // and, while a device is connected, the selected board's name.
    void updateTitle();

    // After the device went: the store button disabled, the board panel hidden.
    void resetAfterDisconnection();

    void resized() override;

    SonoPlateView& getSonoplateView() noexcept { return sonoplateView; }
    BoardView& getBoardView() noexcept { return boardView; }

private:
    juce::SharedResourcePointer<DataModel> dataModel;
    SonoPlateView sonoplateView;
    BoardView boardView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetailView)
};

//==============================================================================
/*  The content area's two library pages as the library page drives them: the detail pane and the
    empty-content view in its place while no preset is shown. The page holds one for the program's life
    and sets the visibility of both; the main content's layout reads it. Message thread only. */
class DetailPane
{
public:
    explicit DetailPane (DetailViewOptions options = {});
    ~DetailPane();

    juce::Component& getDetailViewComponent() { return detailView; }
    juce::Component& getEmptyContentViewComponent() { return emptyContentView; }

    // One preset item of a "Sonoplate item" document.
    void setSonoplate (const juce::var& item) { detailView.setSonoplate (item); }
    void updateTitle() { detailView.updateTitle(); }
    void resetAfterDisconnection() { detailView.resetAfterDisconnection(); }
    void showEmptyContentMessage() { emptyContentView.showMessage(); }
    void hideEmptyContentMessage() { emptyContentView.hideMessage(); }
    juce::String getDroppedProfilePicturePath() { return detailView.getSonoplateView().getDroppedProfilePicturePath(); }

    DetailView& getDetailView() noexcept { return detailView; }
    EmptyContentView& getEmptyContentView() noexcept { return emptyContentView; }

private:
    DetailView detailView;
    EmptyContentView emptyContentView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetailPane)
};
