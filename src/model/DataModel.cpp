#include "model/DataModel.h"

#include "model/ApplicationVersion.h"
#include "model/PlatformFacts.h"

#include "products/ProductDefinitions.h"
#include "templates/SharedConstants.h"

namespace
{
// The knob values a new connection starts from, one per hardware-package position.
constexpr int knobPositionsPerConnection = 6;

// Neither device nor definition uses the last 16-bit id: it stands for "no device".
constexpr int noDeviceMidiId = 0xFFFF;

struct ModifierColour
{
    const char* type;
    int positionInOrder; // for knobs: place in the template's modifier order; -1 for any other type
    juce::uint32 argb;
};

// clang-format off
constexpr ModifierColour modifierColours[] = {
    { productDefinitions::ModifierType::potentiometer,   0, 0xffb99f65 },
    { productDefinitions::ModifierType::potentiometer,   1, 0xffe34f3d },
    { productDefinitions::ModifierType::potentiometer,   2, 0xff467bbb },
    { productDefinitions::ModifierType::potentiometer,   3, 0xff3b8662 },
    { productDefinitions::ModifierType::wempSwitch,     -1, 0xff705089 },
    { productDefinitions::ModifierType::expressionPedal, -1, 0xffe46c12 },
    { productDefinitions::ModifierType::toggleSwitch,   -1, 0xffb93284 },
};
// clang-format on

int indexOfProduct (const Products& products, int midiId)
{
    for (int i = 0; i < products.products.size(); ++i)
        if (products.products.getUnchecked (i)->midiId == midiId)
            return i;

    return -1;
}
} // namespace

const DataModel::ApplicationVersionInfo DataModel::applicationVersionInfo {
    applicationVersion::thisBuild().major,
    applicationVersion::thisBuild().minor,
    applicationVersion::thisBuild().revision,
    "Welcome to version 4.7.0 of the SonoPlate App.\n\n New in version 4.7.0: \n\n Added sonoplate 'save to file' and\n 'load from file' on Windows and Mac"
};

DataModel::DataModel()
    : connectedProduct (*this)
    , products (productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()),
                environment.get().applicationRecords,
                environment.get().parserFactory.get())
    , serviceInterface (environment.get().contentServiceFactory != nullptr ? environment.get().contentServiceFactory (*this) : nullptr)
    , privacyPolicyUrl (applicationVersion::privacyPolicyUrl())
{
    const auto facts = PlatformFacts::read (environment.get().platformRoot);
    osVersionText = facts.osVersionText;
    hardwareModel = facts.hardwareModel;

    applicationVersionText = getApplicationVersion();
    applicationBuildNumber = getApplicationBuildNumber();

    exportKeyText = applicationVersion::exportKeyText();
    exportKeyLength = exportKeyText.length();
    exportKey.calloc (static_cast<size_t> (exportKeyLength) + 1);
    exportKeyText.copyToUTF8 (reinterpret_cast<char*> (exportKey.get()), static_cast<size_t> (exportKeyLength) + 1);
}

DataModel::~DataModel()
{
    // The content threads read the storage: they stop before it goes.
    serviceInterface.reset();
}

//==============================================================================
void DataModel::setConnected (bool isConnected, int midiId)
{
    const bool wasConnected = connected.exchange (isConnected);

    if (isConnected && ! wasConnected)
    {
        const int id = midiId & 0xFFFF;

        {
            const juce::ScopedLock hold (products.lock);
            products.connectedMidiId = id;

            if (const auto index = indexOfProduct (products, id); index >= 0)
                products.currentProductIndex = index;

            products.currentSlotIndex = 0;
        }

        if (auto* product = products.getCurrentProduct())
        {
            {
                const juce::ScopedLock hold (connectedProduct.boardLock);
                product->boards.clear();

                for (int i = 0; i < product->numberOfBoards; ++i)
                    product->boards.add (std::make_unique<Board>());
            }

            for (auto* slot : product->slots)
            {
                slot->sonoplateId = {};
                slot->hasSonoplate = false;
                slot->isUserSonoplate = false;
                slot->showEditor = false;
            }
        }

        connectedProduct.previousPotentiometerValues.clearQuick();
        connectedProduct.potentiometerValues.clearQuick();

        for (int i = 0; i < knobPositionsPerConnection; ++i)
        {
            connectedProduct.previousPotentiometerValues.add (2 * connectedProduct.potentiometerMaximum);
            connectedProduct.potentiometerValues.add (-1);
        }

        connectedProduct.dipSwitch1 = -1;
        connectedProduct.dipSwitch2 = -1;
    }

    if (! isConnected)
    {
        {
            const juce::ScopedLock hold (products.lock);
            products.connectedMidiId = noDeviceMidiId;

            if (const auto index = indexOfProduct (products, noDeviceMidiId); index >= 0)
                products.currentProductIndex = index;
        }

        {
            const juce::ScopedLock hold (connectedProduct.boardLock);
            connectedProduct.allBoardsReceived = false;
            connectedProduct.expectedBoardMessages = -1;
            connectedProduct.receivedBoardMessages.clear();
        }

        connectedProduct.toggleSwitch1 = -1;
        connectedProduct.toggleSwitch2 = -1;
    }
}

juce::String DataModel::getProductName (int midiId) const
{
    if (midiId < 0 || midiId > 0xFFFF)
        return {};

    for (const auto* product : products.products)
        if (product->midiId == midiId)
            return product->productName;

    return {};
}

//==============================================================================
juce::String DataModel::getApplicationVersion()
{
    return applicationVersion::versionText (applicationVersion::thisBuild());
}

juce::String DataModel::getApplicationBuildNumber()
{
    return applicationVersion::buildNumberText (applicationVersion::thisBuild());
}

bool DataModel::isThisBuiltOnMasterBranchAndAPublicVersion()
{
    return applicationVersion::isPublicVersion (applicationVersion::thisBuild());
}

bool DataModel::splitEnumDisplayValueIntoValueAndUnit (const juce::String& text, juce::String& value, juce::String& unit)
{
    const auto lastDigit = text.lastIndexOfAnyOf ("0123456789");

    if (lastDigit < 0)
    {
        value = text;
        return false;
    }

    value = text.substring (0, lastDigit + 1);
    unit = text.substring (lastDigit + 1).trim();
    return true;
}

juce::Colour DataModel::getModifierColor (const juce::String& modifierId)
{
    const auto black = juce::Colour (0xff000000);
    const int midiId = products.connectedMidiId & 0xFFFF;
    const auto templateName = products.getNameOfCurrentlyActiveSonoplateEffect().toStdString();
    const auto& definitions = products.getDefinitions();

    if (definitions.findFirst (midiId) == nullptr)
        return black;

    const auto* modifier = definitions.getModifier (midiId, modifierId.toStdString());

    if (modifier == nullptr)
        return black;

    int positionInOrder = -1;

    if (modifier->type == productDefinitions::ModifierType::potentiometer)
    {
        const auto order = definitions.getModifierIDs (midiId, templateName);
        const auto found = std::find (order.begin(), order.end(), modifier->id);

        if (found == order.end())
            return black;

        positionInOrder = static_cast<int> (found - order.begin());
    }

    for (const auto& row : modifierColours)
        if (modifier->type == row.type && positionInOrder == row.positionInOrder)
            return juce::Colour (row.argb);

    return black;
}
