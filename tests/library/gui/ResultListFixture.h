// The result list in a window of the private display, on the library view model over the shared model,
// with a recording owner that applies documents as the library page does, the look and feel installed,
// and helpers that write pictures into the image folder and build list documents.
#pragma once

#include "library/CustomListItemContentComponent.h"
#include "library/SearchResultsList.h"
#include "ui/LookAndFeel.h"

#include "library/LibraryFixture.h"
#include "support/gui/GuiTest.h"

#include <vector>

namespace resultlisttests
{
namespace gui = testsupport::gui;

class RecordingOwner : public SearchResultsListOwner
{
public:
    void searchResultsListRowSelected (int row) override { selectedRows.push_back (row); }

    juce::String updateFromJsonString (const char* jsonText) override
    {
        appliedTexts.push_back (juce::String::fromUTF8 (jsonText));
        if (list != nullptr)
            list->setListItems (jsonText);
        return list != nullptr ? list->contentType : juce::String();
    }

    SearchResultsList* list = nullptr;
    std::vector<int> selectedRows;
    std::vector<juce::String> appliedTexts;
};

using librarytests::object;
using librarytests::Props;

inline juce::var document (const juce::Identifier& contentType, const juce::Array<juce::var>& rows)
{
    return object ({ { Library::jsonKeyContentType, contentType.toString() }, { Library::jsonKeyItems, rows } });
}

class ResultListTest : public librarytests::LibraryFixture
{
protected:
    static constexpr int listWidth = 380;

    void SetUp() override
    {
        LibraryFixture::SetUp();
        lookAndFeel.makeDefault();
        imageDir = juce::File (BE_Base::imageDir);
        ASSERT_TRUE (imageDir.isDirectory());
    }

    void TearDown() override
    {
        window.reset();
        list.reset();
        commands.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        LibraryFixture::TearDown();
    }

    // A list with room for visibleRows whole rows, shown in a window; its documents come back through
    // the owner.
    SearchResultsList& showList (int visibleRows, SearchResultsList::Timing timing = {})
    {
        window.reset();
        list = std::make_unique<SearchResultsList> (owner, timing);
        owner.list = list.get();
        list->setSize (listWidth, visibleRows * SearchResultsList::rowHeight + SearchResultsList::bottomMargin);
        window = std::make_unique<gui::TestWindow> (*list, juce::Rectangle<int>(), &lookAndFeel);
        return *list;
    }

    // The row content the list box shows for the row; null when the row is not on screen.
    CustomListItemContentComponent* row (int index) { return list->getContentForRowIfOnscreen (index); }

    int firstVisibleRow() const { return list->listBox->getViewport()->getViewPositionY() / SearchResultsList::rowHeight; }

    // A picture of the size in the image folder; every pixel is the colour.
    juce::String writePicture (const juce::String& name, int width, int height, juce::Colour colour = juce::Colours::red)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        image.clear (image.getBounds(), colour);
        const auto file = imageDir.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file.getFullPathName();
    }

    juce::String writeBytes (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = imageDir.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file.getFullPathName();
    }

    qv_LookAndFeel lookAndFeel;
    RecordingOwner owner;
    juce::File imageDir;
    std::unique_ptr<gui::RecordingCommandTarget> commands;
    std::unique_ptr<SearchResultsList> list;
    std::unique_ptr<gui::TestWindow> window;
};

// A content component alone, as the list builds one, for drawing and layout.
struct LoneRow
{
    explicit LoneRow (SearchResultsList& list, int width = 608, int height = 65)
        : content (&list)
    {
        content.setSize (width, height);
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, content.getWidth(), content.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        content.paintEntireComponent (g, true);
        return image;
    }

    CustomListItemContentComponent content;
};
} // namespace resultlisttests
