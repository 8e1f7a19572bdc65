/*
 * Collects beta products and exports a content database with them into a chosen folder. The
 * constructor offers the products that have a beta content key, each pick adds a MIDI id to
 * selectedBetaProducts, and the label below is rebuilt from that list. The export turns the ids
 * into content keys, runs to its end within the click and leaves its outcome in resultLabel. A
 * reset empties the selection but not the list of products on offer.
 */
#include "devmode/DazevorAvovuExportCleanDBView.h"

#include "devmode/ReleaseExport.h"
#include "devmode/ToolViewLayout.h"

namespace
{
constexpr int comboHeight = 44;
} // namespace

const juce::String DazevorAvovuExportCleanDBView::noSelectionText = "No beta-products have been selected. Will only export default content";
const juce::String DazevorAvovuExportCleanDBView::selectionPrefix = "The following has been selected for beta-content download: ";

// A null provider is replaced here, so the export can use directoryProvider without a check.
DazevorAvovuExportCleanDBView::DazevorAvovuExportCleanDBView (std::unique_ptr<devmode::DirectoryProvider> provider)
    : directoryProvider (provider != nullptr ? std::move (provider) : std::make_unique<devmode::NativeDirectoryProvider>())
{
    infoLabel.setText ("Select any potential beta-products you wish to add to the default-content of the app.", juce::dontSendNotification);
    infoLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (infoLabel);

    betaProductComboBox.setTextWhenNothingSelected ("Select additional product");
    betaProductComboBox.addListener (this);
    addAndMakeVisible (betaProductComboBox);

    addAndMakeVisible (resetButton);

    selectedBetaProductsLabel.setText (noSelectionText, juce::dontSendNotification);
    selectedBetaProductsLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (selectedBetaProductsLabel);

    addAndMakeVisible (exportButton);

    resultLabel.setText ("Result of exported content will be posted here. Be paitient. This takes a while.", juce::dontSendNotification);
    resultLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (resultLabel);

    // The products of this application, in table order, that carry beta content; offered once.
    for (auto* product : dataModel->products.products)
        if (product->betaContentKey.isNotEmpty() && ! betaProductIds.contains (product->midiId))
            betaProductIds.add (product->midiId);

    // The MIDI id doubles as the item id, which is how comboBoxChanged gets back to the product.
    // JUCE keeps item id 0 for "nothing selected", so a product listed here needs another id.
    for (const auto midiId : betaProductIds)
        betaProductComboBox.addItem (productName (midiId), midiId);

    resetButton.onClick = [this]
    { resetSelection(); };
    exportButton.onClick = [this]
    { exportCleanDatabase(); };
}

DazevorAvovuExportCleanDBView::~DazevorAvovuExportCleanDBView()
{
    betaProductComboBox.removeListener (this);
}

void DazevorAvovuExportCleanDBView::resized()
{
    using namespace devmode::toolLayout;
    const auto w = getWidth();
    // With a width of 900 the column starts at 300 - margin and is 300 wide; the reset button then
    // starts at 600 and is 150 wide.
    const auto columnX = (w - 2 * margin) / 2 - w / 6; // the combo box and the export button
    const auto columnWidth = w / 3;

    auto area = rowsArea (*this).withTrimmedTop (margin);
    // Cuts a row and the gap below it off the top of the remaining area, so the calls have to
    // follow the order on screen.
    const auto row = [&] (int height, int gapAfter)
    {
        const auto r = area.removeFromTop (height);
        area.removeFromTop (gapAfter);
        return r;
    };

    infoLabel.setBounds (row (rowHeight, margin).reduced (margin, 0));
    const auto combo = row (comboHeight, margin).withX (columnX).withWidth (columnWidth);
    betaProductComboBox.setBounds (combo);
    resetButton.setBounds (combo.withX (combo.getRight() + margin).withWidth (combo.getWidth() / 2));
    selectedBetaProductsLabel.setBounds (row (rowHeight, margin).reduced (margin, 0));
    exportButton.setBounds (row (rowHeight, sectionGap).withX (columnX).withWidth (columnWidth));
    resultLabel.setBounds (row (rowHeight, 0).reduced (margin, 0));
}

void DazevorAvovuExportCleanDBView::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &betaProductComboBox)
        return;

    const int midiId = betaProductComboBox.getSelectedId();

    // Id 0 means that nothing is selected, as after a reset, and must not enter the list as a
    // product.
    if (midiId <= 0)
        return;

    // Picks add up: a new choice in the box keeps the earlier ones, and picking a product twice
    // leaves one entry.
    selectedBetaProducts.addIfNotAlreadyThere (midiId);
    updateSelectedBetaProductsLabelText();
}

void DazevorAvovuExportCleanDBView::updateSelectedBetaProductsLabelText()
{
    if (selectedBetaProducts.isEmpty())
    {
        selectedBetaProductsLabel.setText (noSelectionText, juce::dontSendNotification);
        return;
    }

    juce::StringArray quoted;

    for (const auto midiId : selectedBetaProducts)
        quoted.add ("\"" + productName (midiId) + "\"");

    // Two products A and B give the prefix followed by "A", "B" and a full stop.
    selectedBetaProductsLabel.setText (selectionPrefix + quoted.joinIntoString (", ") + ".", juce::dontSendNotification);
}

void DazevorAvovuExportCleanDBView::resetSelection()
{
    // The box tells its listeners later, through the message queue. By then its id is 0, which
    // comboBoxChanged ignores, so the cleared list stays empty. Deselecting also lets the product
    // picked last count as a change when it is picked again.
    betaProductComboBox.setSelectedItemIndex (-1);
    selectedBetaProducts.clear();
    selectedBetaProducts.minimiseStorageOverheads();
    updateSelectedBetaProductsLabelText();
}

void DazevorAvovuExportCleanDBView::exportCleanDatabase()
{
    const auto folder = directoryProvider->chooseDirectory();

    // A default-constructed File stands for no folder chosen; the export then ends before any
    // release step is created.
    if (folder == juce::File())
    {
        resultLabel.setText (devmode::releasetexts::noDirectory, juce::dontSendNotification);
        return;
    }

    // Declared before the release that is given it, and so destroyed after it.
    devmode::StorageReleaseSteps steps (dataModel->storage);
    devmode::ReleaseExport release (*dataModel, steps);
    // The keys are worked out from the selection at this moment. The call blocks the thread it
    // runs on, so the label keeps its previous text until the run returns.
    const auto result = release.run (folder, devmode::ReleaseExport::betaContentKeysFor (dataModel->products, selectedBetaProducts));
    resultLabel.setText (result.text, juce::dontSendNotification);
}

juce::String DazevorAvovuExportCleanDBView::productName (int midiId) const
{
    return dataModel->getProductName (midiId);
}
