// The detail pane's contents: what an item fills in, where the children sit, the artist picture's crop,
// the store button's feedback, the names refreshed on request and the empty-content view.
#include "DetailViewFixture.h"

#include <algorithm>
#include <map>

namespace detailviewtests
{
// Each row's keys are laid over the defaults of item(), which replaces a default that has the same
// key. One pane serves every row, so a value left over from the preceding preset would also fail
// here. showPane() has to come first, because view() and child() reach through the pane it
// creates.
TEST_F (DetailViewTest, TheItemFillsTheStoreButtonTitleAndDescription)
{
    showPane();

    // Filled by position, so the order of the fields must match the initialisers below.
    // editDescription is the expected visibility of the description's edit button, which needs
    // both a user preset and one that can be edited.
    struct Row
    {
        const char* name;
        Props props;
        juce::String storeText;
        bool storeEnabled;
        juce::String title;
        juce::String description;
        bool editDescription;
    };
    // The biography is appended after a blank line and a heading for an artist's preset, but
    // ignored for a user's own, even when the item carries one. The placeholder text goes with the
    // edit button: the user preset that can't be edited has an empty description and gets no
    // placeholder.
    const Row rows[] = {
        { "storable", {}, "Store in Pedal", true, "Clean Machine", "", false },
        { "other product", { { Library::jsonKeySonoplateIsForConnectedProduct, false }, { Library::jsonKeyProductType, "Amp" } }, "Store in Amp", false, "Clean Machine", "", false },
        { "effect disabled", { { Library::jsonKeySonoPlateEffectIsDisabled, true } }, "Not enough resources to run this SonoPlate", false, "(Not audible) Clean Machine", "", false },
        { "artist biography", { { Library::jsonKeySonoplateDescription, "Warm." }, { Library::jsonKeyArtistBiography, "Born loud." } }, "Store in Pedal", true, "Clean Machine", "Warm.\n\nBiography:\nBorn loud.", false },
        { "user preset, no biography", { { Library::jsonKeySonoplateIsUser, true }, { Library::jsonKeySonoplateDescription, "Mine." }, { Library::jsonKeyArtistBiography, "Born loud." } }, "Store in Pedal", true, "Clean Machine", "Mine.", true },
        { "user preset, empty description", { { Library::jsonKeySonoplateIsUser, true } }, "Store in Pedal", true, "Clean Machine", "Add a description here", true },
        { "user preset, not editable", { { Library::jsonKeySonoplateIsUser, true }, { Library::jsonKeySonoplateCanBeEdited, false } }, "Store in Pedal", true, "Clean Machine", "", false },
    };

    for (const auto& row : rows)
    {
        pane->setSonoplate (item (row.props));
        EXPECT_EQ (storeText(), row.storeText) << row.name;
        EXPECT_EQ (child ("storeButton").isEnabled(), row.storeEnabled) << row.name;
        EXPECT_EQ (view().getTitle(), row.title) << row.name;
        EXPECT_EQ (view().getSubtitle(), "Bert Bolt") << row.name;
        EXPECT_EQ (child<juce::TextEditor> ("descriptionEditor").getText(), row.description) << row.name;
        // The saved description equals the text shown, placeholder included, right after a preset
        // is set.
        EXPECT_EQ (view().getSavedDescription(), row.description) << row.name;
        EXPECT_EQ (child ("editDescriptionButton").isVisible(), row.editDescription) << row.name;
        EXPECT_FALSE (child ("saveDescriptionButton").isVisible()) << row.name;
        // Reading a key the item lacks gives a void var, which converts to false, so the export
        // button is expected on the user rows alone.
        EXPECT_EQ (child ("exportButton").isVisible(), (bool) item (row.props)[Library::jsonKeySonoplateIsUser]) << row.name;
    }

    // Another product's preset: the edit button stays, disabled, while the preset can be edited.
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateIsForConnectedProduct, false } }));
    EXPECT_TRUE (child ("editButton").isVisible());
    EXPECT_FALSE (child ("editButton").isEnabled());
    // This item is built afresh from the defaults, so it is for the connected product again. What
    // hides the button here is the edit flag alone.
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateCanBeEdited, false } }));
    EXPECT_FALSE (child ("editButton").isVisible());

    // Not an object: every key absent.
    pane->setSonoplate (juce::var ("not an item"));
    // With no product type to append, the text stops after the fixed part, trailing space
    // included.
    EXPECT_EQ (storeText(), "Store in ");
    EXPECT_FALSE (child ("storeButton").isEnabled());
    EXPECT_TRUE (view().getSonoplateId().isEmpty());
    EXPECT_TRUE (view().getTitle().isEmpty());
}

// The width tells the pictures apart, since height and proportion are the same for each. The two
// amp rows differ in case alone and must agree at 237, and a form type that isn't recognised, the
// empty one included, falls back to the picture 210 wide.
TEST_F (DetailViewTest, TheFormTypeChoosesTheProductPictureWhateverItsCase)
{
    showPane();

    const std::pair<const char*, int> rows[] = {
        { "sonoplate amp", 237 },
        { "SonoPlate AMP", 237 },
        { "sonoplate mini pedal", 192 },
        { "sonoplate j7 type pedal", 381 },
        { "Sonoplate J4 Type Pedal", 249 },
        { "sonoplate j9 type pedal board", 492 },
        { "sonoplate j6 type pedal board", 348 },
        { "sonoplate kazoo", 210 },
        { "", 210 },
    };
    for (const auto& [formType, width] : rows)
    {
        pane->setSonoplate (item ({ { Library::jsonKeyProductFormType, formType } }));
        const auto& button = child<ImageAndTextButtonWithBorder> ("storeButton");
        EXPECT_EQ (button.image.getWidth(), width) << formType;
        EXPECT_EQ (button.image.getHeight(), 150) << formType;
        EXPECT_FLOAT_EQ (button.imageHeightProportion, 0.8f) << formType;
    }
}

TEST_F (DetailViewTest, TheHeaderButtonsAndPicturesSitByTheirRules)
{
    // The expected bounds are written in W and H to show which edge each child is tied to: header
    // buttons keep their distance from the right edge, while the store and description buttons
    // keep theirs from the bottom.
    constexpr int W = 900, H = 620;
    showPane (W, H);

    // A user preset without a video.
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateIsUser, true } }));
    EXPECT_FALSE (child ("favouriteButton").isVisible());
    EXPECT_FALSE (child ("videoButton").isVisible());
    // With no favourite button, the edit button takes the rightmost place at 848. The export
    // button then runs from 718 to 838, ten short of it.
    EXPECT_EQ (child ("editButton").getBounds(), juce::Rectangle<int> (W - 52, 69, 40, 40));
    EXPECT_EQ (child ("exportButton").getBounds(), juce::Rectangle<int> (W - 182, 69, 120, 40));
    EXPECT_EQ (child ("descriptionEditor").getBounds(), juce::Rectangle<int> (20, 154, 360, H - 279));
    EXPECT_EQ (child ("storeButton").getBounds(), juce::Rectangle<int> (10, H - 85, W - 25, 70));
    // The description ends at 20 + 360 = 380 and its buttons start 5 further on, at 385. The
    // cancel button sits 45 above the edit one, its own height of 40 and a gap of 5.
    EXPECT_EQ (child ("editDescriptionButton").getBounds(), juce::Rectangle<int> (385, H - 158, 40, 40));
    EXPECT_EQ (child ("cancelDescriptionButton").getBounds(), juce::Rectangle<int> (385, H - 203, 40, 40));

    // An artist preset with a video, then without.
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateYouTubeId, "abc_DEF-123" } }));
    EXPECT_TRUE (child ("favouriteButton").isVisible());
    EXPECT_TRUE (child ("videoButton").isVisible());
    // Three buttons now share the row: favourite at 848, video at 800, edit at 753. Without a
    // video, the edit button moves right into the video button's place, as the next preset shows.
    EXPECT_EQ (child ("videoButton").getBounds(), juce::Rectangle<int> (W - 100, 69, 40, 40));
    EXPECT_EQ (child ("editButton").getBounds(), juce::Rectangle<int> (W - 147, 69, 40, 40));
    EXPECT_EQ (child ("favouriteButton").getBounds(), juce::Rectangle<int> (W - 52, 69, 40, 40));
    EXPECT_FALSE (child ("exportButton").isVisible());

    pane->setSonoplate (item());
    EXPECT_EQ (child ("editButton").getBounds(), juce::Rectangle<int> (W - 100, 69, 40, 40));

    // The artist picture and the effect icon: P = (int) (0.99 W) - 360, X = W - (int) (0.8 P). The
    // circle takes the largest square at X that stays inside the panel (5 short of the right edge) and
    // above the store button (10 clear of it); the icon keeps its size to it, on its bottom edge.
    const auto icon = writePicture ("detail-icon.png", 100, 60, [] (juce::Graphics& g)
                                    { g.fillAll (juce::Colours::orange); });
    pane->setSonoplate (item ({ { Library::jsonKeyEffectIconUpdate, icon } }));
    // With W 900 and H 620, P is 891 - 360 = 531 and X is 900 - 424 = 476. D is the least of 531,
    // 419 and 371, so here the room above the store button decides, giving 371. The casts cut
    // fractions off, and a formula that rounds instead would miss by a pixel.
    const auto P = (int) (0.99 * W) - 360;
    const auto X = W - (int) (0.8 * P);
    const auto D = std::min ({ P, W - X - 5, H - 85 - 10 - 154 });
    EXPECT_EQ (child ("artistImage").getBounds(), juce::Rectangle<int> (X, 154, D, D));
    // Continuing the example, s is 371 / 3.5 = 106, which makes the 100 by 60 icon 53 wide and
    // 31.8 high, cut to 31. It starts a fifth of its width left of the circle, at 476 - 10 = 466,
    // and its top is 371 + 154 - 31 = 494.
    const auto s = (float) D / 3.5f;
    const auto iconW = s * 100.0f / 200.0f, iconH = s * 60.0f / 200.0f;
    EXPECT_EQ (child ("effectIcon").getBounds(), juce::Rectangle<int> (X - (int) (iconW / 5.0f), D + 154 - (int) iconH, (int) iconW, (int) iconH));

    // A pane too narrow for the description and its buttons side by side: the buttons stay inside, the
    // description gives way.
    pane->setSize (420, H);
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateIsUser, true }, { Library::jsonKeySonoplateCanBeEdited, true } }));
    // At the usual x of 385 the button would end at 425, outside a pane 420 wide. It is held 5
    // inside the right edge, at 375, and the description shrinks from 360 to 350 to end 5 before
    // it.
    EXPECT_EQ (child ("editDescriptionButton").getBounds(), juce::Rectangle<int> (420 - 5 - 40, H - 158, 40, 40));
    EXPECT_EQ (child ("descriptionEditor").getBounds(), juce::Rectangle<int> (20, 154, 420 - 5 - 40 - 5 - 20, H - 279));
    // Back to the full width with both pictures visible, so that their disappearance below can
    // come from the resize alone.
    pane->setSize (W, H);
    pane->setSonoplate (item ({ { Library::jsonKeyEffectIconUpdate, icon } }));
    EXPECT_TRUE (child ("artistImage").isVisible());
    EXPECT_TRUE (child ("effectIcon").isVisible());

    // Narrower than 360 + H / 6: neither picture.
    pane->setSize (360 + H / 6, H);
    EXPECT_FALSE (child ("artistImage").isVisible());
    EXPECT_FALSE (child ("effectIcon").isVisible());
    pane->setSize (361 + H / 6, H);
    EXPECT_TRUE (child ("artistImage").isVisible());

    // The profile-picture path stays dormant in every layout.
    EXPECT_FALSE (child ("profileImageDropTarget").isVisible());
    EXPECT_FALSE (child ("editProfileImageButton").isVisible());
    EXPECT_FALSE (child ("cancelProfileImageButton").isVisible());
}

TEST_F (DetailViewTest, TheArtistPictureIsTheCentredSquareInACircle)
{
    // Red, then green from x 50 to 250, then blue: the centred square is all green.
    const auto path = writePicture ("artist-wide.png", 300, 200, [] (juce::Graphics& g)
                                    {
                                        g.fillAll (juce::Colours::red);
                                        g.setColour (juce::Colours::lime);
                                        g.fillRect (50, 0, 200, 200);
                                        g.setColour (juce::Colours::blue);
                                        g.fillRect (250, 0, 50, 200); });
    juce::SharedResourcePointer<Library::PictureLoader> loader;

    ArtistImageComponent picture;
    // The picture is assigned before the size, so both the layout and the painting that follow
    // find it in place. The crop is checked after the snapshot, once both have run.
    picture.sourceImage = loader->load (path);
    ASSERT_TRUE (picture.sourceImage.isValid());
    picture.setSize (200, 150);
    const auto image = picture.createComponentSnapshot (picture.getLocalBounds());

    // The square's side is the shorter dimension, 200, and its left edge is (300 - 200) / 2 = 50.
    // An off-centre crop would let red or blue into the circle.
    EXPECT_EQ (picture.cropArea, juce::Rectangle<int> (50, 0, 200, 200));
    EXPECT_EQ (picture.croppedImage.getWidth(), 200);
    // Inside the circle: green to its left edge; outside it: nothing drawn.
    for (const juce::Point<int> p : { juce::Point<int> (75, 75), juce::Point<int> (4, 75), juce::Point<int> (145, 75), juce::Point<int> (75, 4) })
        EXPECT_TRUE (gui::coloursMatch (image.getPixelAt (p.x, p.y), juce::Colours::lime, 40)) << p.toString() << " " << image.getPixelAt (p.x, p.y).toDisplayString (true);
    // The component is 200 by 150, so the circle is 150 across and sits at the left. A centred one
    // would span 25 to 175, covering x 170 and leaving x 4 bare. The point (2, 2) lies in the
    // circle's bounding square but outside the circle, so it shows that the corner is cut away.
    EXPECT_EQ (image.getPixelAt (170, 75).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);

    // No picture: an artist's grey disc, nothing for the user's own.
    ArtistImageComponent empty;
    empty.setSize (150, 150);
    EXPECT_TRUE (gui::coloursMatch (empty.createComponentSnapshot (empty.getLocalBounds()).getPixelAt (75, 75), juce::Colour (0xff445b65)));
    // Setting the flag needs no repaint call here, because each snapshot paints the component
    // anew.
    empty.isUserPicture = true;
    EXPECT_EQ (empty.createComponentSnapshot (empty.getLocalBounds()).getPixelAt (75, 75).getAlpha(), 0);
}

TEST_F (DetailViewTest, PicturesThatCannotBeReadOrAPathEndingInASlashGiveNoPicture)
{
    showPane();
    const auto good = writePicture ("artist-good.png", 64, 64, [] (juce::Graphics& g)
                                    { g.fillAll (juce::Colours::red); });
    const auto broken = imageDir.getChildFile ("artist-broken.png");
    ASSERT_TRUE (broken.replaceWithText ("not a picture"));

    // Shows first that a readable picture reaches both children; otherwise the checks for no
    // picture below would pass even if nothing were ever loaded.
    pane->setSonoplate (item ({ { Library::jsonKeyArtistImage, good }, { Library::jsonKeyEffectIconUpdate, good } }));
    EXPECT_TRUE (child<ArtistImageComponent> ("artistImage").sourceImage.isValid());
    EXPECT_TRUE (child<juce::ImageComponent> ("effectIcon").getImage().isValid());

    // Three ways to have no picture: a .png file holding plain text, a path that names the folder
    // itself, and a file outside the image folder that is no picture either.
    for (const auto& path : { broken.getFullPathName(), imageDir.getFullPathName() + "/", juce::String ("/etc/passwd") })
    {
        // Each after a preset with pictures: nothing of the previous preset stays.
        pane->setSonoplate (item ({ { Library::jsonKeyArtistImage, good }, { Library::jsonKeyEffectIconUpdate, good } }));
        ASSERT_TRUE (child<ArtistImageComponent> ("artistImage").sourceImage.isValid());
        pane->setSonoplate (item ({ { Library::jsonKeyArtistImage, path }, { Library::jsonKeyEffectIconUpdate, path } }));
        EXPECT_FALSE (child<ArtistImageComponent> ("artistImage").sourceImage.isValid()) << path;
        EXPECT_FALSE (child<juce::ImageComponent> ("effectIcon").getImage().isValid()) << path;
        // The icon's size is derived from its picture, so without one its bounds must collapse and
        // not keep the previous preset's width.
        EXPECT_EQ (child ("effectIcon").getWidth(), 0) << path;
    }
}

TEST_F (DetailViewTest, StoreSendsThePresetAndShowsTheFeedbackStages)
{
    auto options = testOptions();
    // Two times are at work: the timer ticks in real time, kept short here so that pumpUntil soon
    // sees a change, while the length of a stage is measured on clockMs, which moves only when the
    // test assigns it.
    options.feedbackPeriodMs = 5;
    showPane (900, 620, options);
    pane->setSonoplate (item());
    auto& store = child<ImageAndTextButtonWithBorder> ("storeButton");

    ASSERT_TRUE (gui::click (store));
    // Checked straight after the click, with no messages pumped by the test: invokedIds() also
    // expects each command to have been delivered synchronously.
    EXPECT_EQ (invokedIds(), std::vector<juce::CommandID> { ids::sendDetailSonoplateToDevice });
    EXPECT_EQ (store.getButtonText(), "Saving SonoPlate");
    EXPECT_TRUE (store.getToggleState());
    EXPECT_TRUE (store.centreTextOnly);
    EXPECT_TRUE (view().isStoreFeedbackRunning());

    // Each stage lasts at least 501 ms of the clock.
    const auto started = clockMs;
    clockMs = started + 500;
    // Calling the callback directly forces a tick at a known clock value. At 500 ms the stage must
    // hold however many ticks have gone by.
    view().getStoreFeedback().timerCallback();
    EXPECT_EQ (store.getButtonText(), "Saving SonoPlate");

    // The timer moves it on once the clock allows.
    clockMs = started + 501;
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return store.getButtonText() == "SonoPlate saved successfully"; }));
    // The second stage is timed from the moment the first one ended, not from the click. With the
    // click at 100000, the text changes at 100501, still stands at 101001 and gives way to the
    // normal text at 101002.
    const auto saved = clockMs;
    clockMs = saved + 500;
    view().getStoreFeedback().timerCallback();
    EXPECT_EQ (store.getButtonText(), "SonoPlate saved successfully");

    clockMs = saved + 501;
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return store.getButtonText() == "Store in Pedal"; }));
    EXPECT_FALSE (store.getToggleState());
    EXPECT_FALSE (store.centreTextOnly);
    EXPECT_FALSE (view().isStoreFeedbackRunning());
}

// Each click sends the command again and restarts the first stage's time. The clicks fall at
// 100000 and 100300, so the check at 100501 must still find the saving text, and the one at
// 100801, 501 after the second click, the next stage.
TEST_F (DetailViewTest, AStoreClickDuringTheFeedbackStartsItAgain)
{
    showPane();
    pane->setSonoplate (item());
    auto& store = child<juce::Button> ("storeButton");

    ASSERT_TRUE (gui::click (store));
    clockMs += 300;
    ASSERT_TRUE (gui::click (store));
    EXPECT_EQ (invokedIds().size(), 2u);

    // 501 ms after the first click but only 201 after the second: still saving.
    clockMs += 201;
    view().getStoreFeedback().timerCallback();
    EXPECT_EQ (store.getButtonText(), "Saving SonoPlate");
    clockMs += 300;
    view().getStoreFeedback().timerCallback();
    EXPECT_EQ (store.getButtonText(), "SonoPlate saved successfully");
}

TEST_F (DetailViewTest, AnEnabledStoreButtonStoresWhateverTheProductTypeAndADisabledOneNever)
{
    showPane();

    // The presets whose button is disabled: another product, an effect the device cannot run.
    const Props disabled[] = {
        { { Library::jsonKeySonoplateIsForConnectedProduct, false } },
        { { Library::jsonKeySonoPlateEffectIsDisabled, true } },
    };
    for (const auto& props : disabled)
    {
        pane->setSonoplate (item (props));
        auto& store = child<juce::Button> ("storeButton");
        const auto before = store.getButtonText();
        EXPECT_FALSE (store.isEnabled());
        // The click helper reports success on a disabled button too, so its result proves nothing
        // about storing. The unchanged text, the idle feedback and the empty command list do that.
        ASSERT_TRUE (gui::click (store));
        EXPECT_EQ (store.getButtonText(), before);
        EXPECT_FALSE (view().isStoreFeedbackRunning());
    }
    EXPECT_TRUE (invokedIds().empty());

    // For the connected product the type only names the button.
    const char* const types[] = { "Pedal", "Amp", "Board", "Multi-effect board", "Bass pedal", "" };
    for (const auto* type : types)
    {
        // Setting the next preset also ends the feedback started by the previous pass, so each
        // type is clicked from a fresh button. The commands are not cleared between passes, which
        // is why the total is compared with the number of types at the end.
        pane->setSonoplate (item ({ { Library::jsonKeyProductType, type } }));
        ASSERT_TRUE (child ("storeButton").isEnabled()) << type;
        ASSERT_TRUE (gui::click (child ("storeButton")));
        EXPECT_TRUE (view().isStoreFeedbackRunning()) << type;
        EXPECT_EQ (child<juce::Button> ("storeButton").getButtonText(), "Saving SonoPlate") << type;
    }
    EXPECT_EQ (invokedIds().size(), std::size (types));
}

// The clock stands still between the click and the second preset, so the stage can't have run out
// by itself: setting the preset has to stop the feedback and undo the text, the toggle state and
// the centring. The reference to the button is used throughout, so the pane must keep its children
// when the preset changes.
TEST_F (DetailViewTest, ANewPresetEndsARunningFeedback)
{
    showPane();
    pane->setSonoplate (item());
    auto& store = child<ImageAndTextButtonWithBorder> ("storeButton");
    ASSERT_TRUE (gui::click (store));
    ASSERT_TRUE (view().isStoreFeedbackRunning());

    pane->setSonoplate (item ({ { Library::jsonKeyProductType, "Amp" } }));
    EXPECT_FALSE (view().isStoreFeedbackRunning());
    EXPECT_EQ (store.getButtonText(), "Store in Amp");
    EXPECT_FALSE (store.getToggleState());
    EXPECT_FALSE (store.centreTextOnly);
}

TEST_F (DetailViewTest, EditOpensTheEditor)
{
    showPane();
    pane->setSonoplate (item());
    ASSERT_TRUE (gui::click (child ("editButton")));
    EXPECT_EQ (invokedIds(), std::vector<juce::CommandID> { ids::editSonoplate });
}

TEST_F (DetailViewTest, UpdateTitleReadsTheNameByIdAndKeepsItWhenThereIsNone)
{
    showPane();
    pane->setSonoplate (detailItemOf (fx::userLead));
    ASSERT_EQ (view().getTitle(), "My Lead");

    // The rename goes to the stored preset and not to the pane, so the title is read again on
    // updateTitle(). The quotes in the new name must come through unchanged.
    gateway().renameSonoplate (fx::userLead, "Renamed \"Lead\"");
    pane->updateTitle();
    EXPECT_EQ (view().getTitle(), "Renamed \"Lead\"");

    // An id with no stored preset behind it yields no name, and the title given by the item has to
    // survive instead of being blanked.
    pane->setSonoplate (item ({ { Library::jsonKeySonoplateId, "gone" }, { Library::jsonKeyPrimaryText, "Old name" } }));
    pane->updateTitle();
    EXPECT_EQ (view().getTitle(), "Old name");

    // Without a connected device the board name is left alone; the board panel never shows.
    pane->getBoardView().boardName = "Kept";
    pane->updateTitle();
    EXPECT_EQ (pane->getBoardView().boardName, "Kept");
    EXPECT_FALSE (pane->getBoardView().isShowing());
}

TEST_F (DetailViewTest, ThePaneIsHiddenUntilTheFirstPreset)
{
    // No window is needed: isVisible() reports a component's own flag, whereas isShowing() also
    // depends on its parents and on being on screen.
    DetailView detached (testOptions());
    detached.setSize (600, 500);
    EXPECT_FALSE (detached.getSonoplateView().isVisible());
    // The size was set while the view was still hidden, yet the view must fill the pane as soon as
    // it appears.
    detached.setSonoplate (item());
    EXPECT_TRUE (detached.getSonoplateView().isVisible());
    EXPECT_EQ (detached.getSonoplateView().getBounds(), detached.getLocalBounds());
}

TEST_F (DetailViewTest, TheEmptyContentViewShowsTheStatusTextInTheMiddleThird)
{
    // A message waiting in the model is not enough to show the label; showMessage() has to be
    // called. It reads the model at that moment, which is why the second text appears and not the
    // one present at construction.
    model().emptyContentMessage = "No SonoPlate has been selected on the pedal.";
    EmptyContentView empty;
    // The height is deliberately not a multiple of three: 301 / 3 is cut to 100, which serves as
    // both the label's top and its height.
    empty.setSize (600, 301);
    auto* label = gui::findOfType<juce::Label> (empty);
    ASSERT_NE (label, nullptr);
    EXPECT_FALSE (label->isVisible());
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 100, 600, 100));

    model().emptyContentMessage = "The SonoPlate you have selected on the pedal is unknown to the app.";
    empty.showMessage();
    EXPECT_TRUE (label->isVisible());
    EXPECT_EQ (empty.getMessageText(), "The SonoPlate you have selected on the pedal is unknown to the app.");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
}
} // namespace detailviewtests

namespace detailviewtests
{
TEST_F (DetailViewTest, UpdateTitleTakesTheSelectedBoardsNameWhileConnected)
{
    constexpr int boardProduct = 52;
    connect (boardProduct);
    {
        // The boards are changed with the model's board lock held. The braces release it before
        // the pane is built and used.
        const juce::ScopedLock hold (model().connectedProduct.boardLock);
        for (int i = 0; i < 3; ++i)
            model().products.setBoard ("board-" + juce::String (i), "Board \"" + juce::String (i) + "\"", { "-1", "-1", "-1", "-1", "-1" }, { nullptr, nullptr, nullptr, nullptr, nullptr }, i, i);
    }
    showPane();
    pane->setSonoplate (item());

    model().connectedProduct.setSelectedBoard ("board-1");
    pane->updateTitle();
    EXPECT_EQ (pane->getBoardView().boardName, "Board \"1\"");

    // A selected id that names no board (the model refuses to select one, so it is set directly).
    {
        const juce::ScopedLock hold (model().connectedProduct.boardLock);
        model().products.getCurrentProduct()->selectedBoardId = "no-such-board";
    }
    pane->updateTitle();
    // With a device connected, a selection that matches no board clears the name, so "Board "1""
    // must not linger. This differs from the case without a device, where updateTitle() leaves the
    // name as it was.
    EXPECT_TRUE (pane->getBoardView().boardName.isEmpty());
    EXPECT_FALSE (pane->getBoardView().isShowing());
}

TEST_F (DetailViewTest, TheBoardPanelLaysItsSlotsOutOnlyForABoard)
{
    BoardView board;
    for (int i = 0; i < 3; ++i)
        board.addAndMakeVisible (board.slotViews.add (new juce::Component()));

    // Resizing alone gives the slots no bounds while boardId is empty, although three of them are
    // present.
    board.setSize (400, 300);
    for (auto* slot : board.slotViews)
        EXPECT_TRUE (slot->getBounds().isEmpty());

    // w = (W - 5n - 5) / n = (400 - 20) / 3 = 126.
    board.boardId = "board-1";
    // Assigning boardId lays nothing out, and setting the same size again would not trigger a
    // layout, so resized() is called by hand. The slots land at x 5, 136 and 267; the last ends at
    // 393, leaving the margin of 5 and the 2 pixels lost to the division.
    board.resized();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (board.slotViews[i]->getBounds(), juce::Rectangle<int> (5 + i * 131, 100, 126, 150)) << i;
}
} // namespace detailviewtests

namespace detailviewtests
{
TEST_F (DetailViewTest, TheHeaderStripPanelAndTheUsersDescriptionFieldArePainted)
{
    const juce::Colour page (0xff0e222c), panel (0xff16323f);
    showPane (900, 620);

    // Beside the editor's left edge: the panel for the maker's preset, the field's ground for the user's.
    pane->setSonoplate (item());
    gui::expectColourAt (view(), { 10, 20 }, page);
    gui::expectColourAt (view(), { 15, 300 }, panel);

    pane->setSonoplate (item ({ { Library::jsonKeySonoplateIsUser, true } }));
    // The field's ground reaches further left than the editor, whose own edge is at x 20: it
    // already covers x 15, while x 8 is still panel. Both points lie outside the editor, so the
    // view itself must paint them.
    gui::expectColourAt (view(), { 15, 300 }, page);
    gui::expectColourAt (view(), { 8, 300 }, panel);
}
} // namespace detailviewtests

namespace detailviewtests
{
TEST_F (DetailViewTest, ThePaneAsTheLibraryPageDrivesIt)
{
    DetailPane detailPane (testOptions());
    auto& detail = detailPane.getDetailView();
    detail.setSize (900, 620);
    detailPane.setSonoplate (item());
    auto* store = dynamic_cast<juce::Button*> (gui::findByName (detail, "storeButton"));
    ASSERT_NE (store, nullptr);
    // The button has to be enabled beforehand, or finding it disabled after the reset would prove
    // nothing.
    ASSERT_TRUE (store->isEnabled());

    // The device went: nothing can be stored; the board panel stays hidden.
    detailPane.resetAfterDisconnection();
    EXPECT_FALSE (store->isEnabled());
    EXPECT_FALSE (detail.getBoardView().isVisible());

    // The drop target's last file.
    EXPECT_TRUE (detailPane.getDroppedProfilePicturePath().isEmpty());
    auto* target = dynamic_cast<UserProfileImageDragAndDropComponent*> (gui::findByName (detail, "profileImageDropTarget"));
    ASSERT_NE (target, nullptr);
    // The drop is delivered by calling the handler directly, with no real drag. The pane's getter
    // must then return the path exactly as it was dropped.
    target->filesDropped ({ "/tmp/profile.png" }, 0, 0);
    EXPECT_EQ (detailPane.getDroppedProfilePicturePath(), "/tmp/profile.png");

    // The empty-content message shown and hidden.
    model().emptyContentMessage = "No SonoPlate has been selected on the pedal.";
    detailPane.showEmptyContentMessage();
    auto* label = gui::findOfType<juce::Label> (detailPane.getEmptyContentViewComponent());
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (label->isVisible());
    EXPECT_EQ (label->getText(), "No SonoPlate has been selected on the pedal.");
    detailPane.hideEmptyContentMessage();
    EXPECT_FALSE (label->isVisible());
    // Both accessors must lead to the same object, so that a caller holding the plain component
    // and one holding the detail view act on one pane.
    EXPECT_EQ (&detailPane.getDetailViewComponent(), &detail);
}
} // namespace detailviewtests

namespace detailviewtests
{
TEST_F (DetailViewTest, TheDropTargetPaintsADiscWithItsHintOnlyWhenWideEnough)
{
    const juce::Colour disc (0xff0e222c), hint (0xffcfcfcf);
    // Counts pixels near a colour rather than looking at fixed points, so the checks don't depend
    // on where the text and the camera fall. The tolerance of 24 takes in slightly blended pixels.
    const auto countOf = [] (const juce::Image& image, juce::Colour colour)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += gui::coloursMatch (image.getPixelAt (x, y), colour, 24) ? 1 : 0;
        return count;
    };

    UserProfileImageDragAndDropComponent target;
    // An icon that failed to load would leave no hint pixels at width 200, and the count below
    // would then fail without naming the cause.
    ASSERT_TRUE (target.icon.isValid());
    std::map<int, int> hintPixels;
    for (const int width : { 300, 200 })
    {
        target.setSize (width, 300);
        const auto image = target.createComponentSnapshot (target.getLocalBounds());
        EXPECT_TRUE (gui::coloursMatch (image.getPixelAt (150, 280), disc)) << width;
        EXPECT_EQ (image.getPixelAt (width - 1, 2).getAlpha(), 0) << width;
        hintPixels[width] = countOf (image, hint);
    }
    // The camera in both; the text besides only at 201 and wider (its lines above the camera).
    EXPECT_GT (hintPixels[200], 0);
    // The camera adds hint pixels at either width, so the wide count has to exceed the narrow one
    // by a clear margin before it speaks for the text.
    EXPECT_GT (hintPixels[300], hintPixels[200] + 200);

    // While a drag hovers: the disc alone.
    target.setSize (300, 300);
    target.fileDragEnter ({ "a.png" }, 1, 1);
    EXPECT_EQ (countOf (target.createComponentSnapshot (target.getLocalBounds()), hint), 0);
}
} // namespace detailviewtests

namespace detailviewtests
{
TEST_F (DetailViewTest, ThePencilIsTintedWhenThePresetCannotBeStored)
{
    showPane();
    // Pixels of the edit button whose colour (alpha aside) is the tint.
    const auto tinted = [this] (juce::Colour tint)
    {
        auto& button = child ("editButton");
        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > 0)
                    count += gui::coloursMatch (pixel.withAlpha (1.0f), tint, 12) ? 1 : 0;
        return count;
    };
    const juce::Colour light (0xffe2e2e2), slate (0xff445b65);

    pane->setSonoplate (item());
    // Each state checks both tints: more than 20 pixels of the expected one and none of the other.
    // A pencil drawn twice, or one that kept its earlier tint when the preset changed, would fail.
    EXPECT_GT (tinted (light), 20);
    EXPECT_EQ (tinted (slate), 0);

    pane->setSonoplate (item ({ { Library::jsonKeySonoplateIsForConnectedProduct, false } }));
    EXPECT_GT (tinted (slate), 20);
    EXPECT_EQ (tinted (light), 0);
}
} // namespace detailviewtests
