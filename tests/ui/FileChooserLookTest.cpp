// The program's file chooser as a user meets it where the system has no chooser of its own: JUCE's
// chooser, opened through the program's one way of asking for files, drawn in the program's look.
#include "UiTestSupport.h"

#include "support/TempFolder.h"
#include "support/gui/GuiTest.h"
#include "ui/FileChoosers.h"

using namespace uitest;
namespace gui = testsupport::gui;

namespace
{
class FileChooserLook : public UiTest
{
protected:
    juce::FileChooserDialogBox* openDialog()
    {
        juce::FileChooserDialogBox* dialog = nullptr;
        testsupport::pumpUntil ([&]
                                {
                                    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                                        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)); box != nullptr && box->isShowing())
                                            dialog = box;
                                    return dialog != nullptr;
                                },
                                "the chooser dialog shows",
                                10000);
        return dialog;
    }

    testsupport::TempFolder temp { "sonoplate-chooser" };
    const juce::File folder { temp.path().string() };
};

// The pixel of the area nearest to the colour, by the largest channel difference.
int nearestIn (juce::Component& component, juce::Rectangle<int> area, juce::uint32 colour)
{
    return nearestDistance (component.createComponentSnapshot (area, true, 1.0f), juce::Colour (colour));
}
} // namespace

TEST_F (FileChooserLook, ItsListPathBoxAndButtonsReadLikeTheProgram)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "this machine has a system chooser, which the program uses instead";

    for (const auto* name : { "Clean Lead.spr", "Dirty Rhythm.spr", "Warm Bass.spr" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("preset"));

    ui::FileChoice choice;
    choice.title = "Choose sonoplates";
    choice.initialLocation = folder;
    choice.patterns = "*.spr";

    std::optional<juce::Array<juce::File>> answered;
    ui::getFileChoosers().choose (choice, [&] (const juce::Array<juce::File>& files) { answered = files; });

    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    auto lists = gui::findAllOfType<juce::FileListComponent> (*dialog);
    auto paths = gui::findAllOfType<juce::ComboBox> (*dialog);
    ASSERT_EQ (lists.size(), 1u);
    ASSERT_EQ (paths.size(), 1u);
    auto& list = *lists.front();
    auto& pathBox = *paths.front();
    ASSERT_TRUE (testsupport::pumpUntil ([&] { juce::ListBox& box = list; return box.getModel() != nullptr && box.getModel()->getNumRows() == 3; }, "the folder's three presets are listed", 10000));
    ASSERT_TRUE (gui::settle());

    // The names in the standard text on the darkest ground, not black on it.
    const auto firstRow = list.getRowPosition (0, true);
    gui::expectColourAt (list, { firstRow.getRight() - 4, firstRow.getCentreY() }, juce::Colour (qv_colours::darkest));
    // JUCE's places: the icon in the first 32 pixels, the name up to 70 % of the width, then size and date.
    const auto name = firstRow.withTrimmedLeft (32).withRight (firstRow.getWidth() * 7 / 10);
    const auto details = firstRow.withTrimmedLeft (firstRow.getWidth() * 7 / 10);
    // A row's name, size and date arrive from the chooser's scanning thread, after the row count.
    testsupport::pumpUntil ([&]
                            { return nearestIn (list, name, qv_colours::text) <= 24 && nearestIn (list, details, qv_colours::text) <= 64; },
                            "the first row drawn in the program's text colour");
    EXPECT_LE (nearestIn (list, name, qv_colours::text), 24) << "the file names are not drawn in the program's text colour";
    EXPECT_LE (nearestIn (list, details, qv_colours::text), 64) << "the size and date are not readable";

    // The path box: the folder in the standard text on the darkest ground.
    EXPECT_LE (nearestIn (pathBox, pathBox.getLocalBounds().reduced (4).withTrimmedRight (pathBox.getHeight()), qv_colours::text), 24) << "the path box's text is not readable";

    // The buttons: labels and the up arrow in the standard text.
    for (auto* button : gui::findAllOfType<juce::Button> (*dialog))
    {
        SCOPED_TRACE (gui::describe (button));
        if (button->isShowing() && dynamic_cast<juce::ScrollBar*> (button->getParentComponent()) == nullptr)
            EXPECT_LE (nearestIn (*button, button->getLocalBounds(), qv_colours::text), 24) << "a button's label or symbol is not readable";
    }

    // A chosen file: the popup menus' highlight behind bright text.
    ASSERT_TRUE (gui::click (gui::Target (list, firstRow.getCentre())));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return list.getSelectedRows().contains (0); },
                                         "the first row is chosen"));
    ASSERT_TRUE (gui::settle());
    gui::expectColourAt (list, { firstRow.getRight() - 4, firstRow.getCentreY() }, juce::Colour (qv_colours::disabled));
    testsupport::pumpUntil ([&]
                            { return nearestIn (list, name, qv_colours::brightText) <= 24 && nearestIn (list, details, qv_colours::brightText) <= 64; },
                            "the chosen row drawn bright");
    EXPECT_LE (nearestIn (list, name, qv_colours::brightText), 24) << "the chosen name is not drawn bright on the highlight";
    EXPECT_LE (nearestIn (list, details, qv_colours::brightText), 64) << "the chosen file's size and date are lost on the highlight";

    gui::snapshot (*dialog, "chooser");

    juce::TextButton* cancel = nullptr;
    for (auto* button : gui::findAllOfType<juce::TextButton> (*dialog))
        if (button->getButtonText() == "Cancel")
            cancel = button;
    ASSERT_NE (cancel, nullptr);
    ASSERT_TRUE (gui::click (*cancel));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return answered.has_value(); },
                                         "the cancelled chooser answers"));
    EXPECT_TRUE (answered->isEmpty());
}
