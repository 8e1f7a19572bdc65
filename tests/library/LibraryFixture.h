// The library view model over the named content database and the shared model, with a listener that
// selects in the model as the application does and records what reached it.
#pragma once

#include "app/LibraryMessages.h"
#include "entities/JsonText.h"
#include "library/LibraryViewModel.h"

#include "support/juce/DataModelFixture.h"
#include "support/juce/RecordingMessageListener.h"

#include <utility>
#include <vector>

namespace librarytests
{
namespace fx = testsupport::fixture;

// Set-up order matters here: the database comes first, then the product maps built from its cache,
// then the view model, and only then its listeners. TearDown undoes this in reverse. A suite
// overrides useDatabase and offeredEffects to run the same steps on other data.
class LibraryFixture : public modeltests::DataModelFixture
{
protected:
    using VM = Library::LibraryViewModel;

    void SetUp() override
    {
        DataModelFixture::SetUp();
        useDatabase();
        fillEntityIndex();

        // The effects each product offers, as the content index records them.
        auto& cache = *model().storage.cache;
        // The two maps are filled in step, so a position means the same effect in both: for Bass
        // X, index 1 is driveTwin in one and its id in the other.
        std::map<int, juce::Array<BE_Effect::Ptr>> effects;
        std::map<int, juce::Array<int>> effectIds;

        for (const auto& [product, ids] : offeredEffects())
            for (const int id : ids)
            {
                // The first id creates the product's array, so a product listed with no ids gets
                // no entry in either map.
                effects[product].add (cache.getEffectByCmsId (id));
                effectIds[product].add (id);
            }

        // The maps are static state of BE_Product and outlive this fixture, which is why TearDown
        // has to clear them.
        BE_Product::setProductMaps (effects, effectIds);

        // The shared view model lives as long as some pointer to it does. Holding that pointer on
        // the heap lets TearDown choose the moment it is given up.
        holder = std::make_unique<juce::SharedResourcePointer<VM>>();
        vm().sonoplateSelectionListener = &application;
        vm().boardSelectionListener = &application;
        vm().sendToPedalListener = &posted;

        // What the application's handlers do with types 58 and 59.
        application.onMessage = [this] (const juce::Message& message)
        {
            if (const auto* preset = dynamic_cast<const SelectedSonoplateChangedMessage*> (&message))
                model().setSelectedSonoplate (preset->sonoplateId);
            else if (const auto* board = dynamic_cast<const SelectedBoardChangedMessage*> (&message))
                model().connectedProduct.setSelectedBoard (board->boardId);
        };
        // The id is copied out while the message is at hand. selectedIds reads type 58 back as
        // juce::String, so the type held in the any has to stay the one asked for there.
        application.copyPayload = [] (const juce::Message& message) -> std::any
        {
            if (const auto* preset = dynamic_cast<const SelectedSonoplateChangedMessage*> (&message))
                return preset->sonoplateId;
            if (const auto* board = dynamic_cast<const SelectedBoardChangedMessage*> (&message))
                return board->boardId;
            return juce::String();
        };
    }

    void TearDown() override
    {
        // Released first, while the product maps and the base fixture's model still stand.
        holder.reset();
        BE_Product::clearProductMaps();
        DataModelFixture::TearDown();
    }

    VM& vm() { return holder->get(); }

    // The content database the suite runs on, and the effects its products offer.
    virtual void useDatabase() { useFixtureDatabase(); }
    virtual std::vector<std::pair<int, std::vector<int>>> offeredEffects() const
    {
        return {
            { fx::ostrelPedal, { fx::harmony } },
            { fx::bassX, { fx::drive, fx::driveTwin, fx::chorus, fx::chorusTwin } },
            { fx::bassA, { fx::drive } },
        };
    }

    // The settings page's two library choices.
    void setLibrarySettings (const juce::String& browse, const juce::String& guitarOrBass)
    {
        // The values are joined into the JSON text unescaped, so pass plain words without quotes
        // or backslashes.
        settings().setValue (SettingsStorage::settingsKeySettingsPageSettings,
                             "{\"ByArtistOrProduct\": \"" + browse + "\", \"AllGuitarOrBass\": \"" + guitarOrBass + "\"}");
    }

    // The document as the views get it: serialised by the one maker and parsed again.
    juce::var parsed (const juce::var& document)
    {
        juce::var result;
        // A parse error fails the test but does not stop it; the checks that follow then run on
        // whatever was parsed.
        EXPECT_TRUE (juce::JSON::parse (vm().storeAnswer (document), result).wasOk());
        return result;
    }

    static juce::String contentType (const juce::var& document) { return document[Library::jsonKeyContentType].toString(); }
    static juce::Array<juce::var> items (const juce::var& document)
    {
        // A missing or non-array property gives an empty array, so a size check fails cleanly
        // instead of following a null pointer.
        const auto* array = document[Library::jsonKeyItems].getArray();
        return array != nullptr ? *array : juce::Array<juce::var>();
    }
    static juce::var uiState (const juce::var& document, const char* key) { return document[Library::jsonKeyUiState][key]; }

    int rowWith (const juce::var& document, const juce::Identifier& key, const juce::var& value)
    {
        const auto rows = items (document);
        // The first match wins when several rows hold the value.
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i][key] == value)
                return i;
        ADD_FAILURE() << "no row with " << key.toString() << " = " << value.toString();
        return -1;
    }

    // Counts the levels of the current view's own stack; a view at its root gives 1.
    int depth() { return vm().navStacks.getReference (vm().currentView).size(); }

    std::vector<juce::String> selectedIds() { return application.payloadsOf<juce::String> (58); }

    testsupport::RecordingMessageListener application;
    testsupport::RecordingMessageListener posted;
    // Declared after the two listeners, so it is destroyed before them and the view model's raw
    // pointers to them do not outlive their targets.
    std::unique_ptr<juce::SharedResourcePointer<VM>> holder;
};

// Keeps the object's property order; a value that is not an object gives an empty list.
inline std::vector<juce::String> keysOf (const juce::var& object)
{
    std::vector<juce::String> keys;
    if (auto* dynamic = object.getDynamicObject())
        for (const auto& property : jsontext::propertiesOf (*dynamic))
            keys.push_back (property.name.toString());
    return keys;
}

// A document object built in place: { key, value } pairs in order.
using Props = std::vector<std::pair<juce::Identifier, juce::var>>;

// The returned var shares ownership of the new object by reference count. A key given twice keeps
// its last value.
inline juce::var object (const Props& props)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [key, value] : props)
        o->setProperty (key, value);
    return juce::var (o);
}
} // namespace librarytests
