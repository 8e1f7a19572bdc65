// What the tests of the application's command-protocol handler share: the shared model over a content
// database filled from the content fixture, products 258 and 54 (the latter another application's,
// added to this one's records), the handler with a recording listener and recording views, and
// builders of what the device sends.
#pragma once

#include "CommandProtocolTestHelpers.h"

#include "support/HexBytes.h"
#include "support/TempFolder.h"
#include "support/content/ContentTransfer.h"
#include "support/juce/DataModelFixture.h"
#include "support/juce/RecordingMessageListener.h"

#include "device/ApplicationProtocolMessages.h"
#include "device/ApplicationSpecificCommandProtocolHandler.h"

#include "framework/commandProtocol/command/CommandHeader.h"
#include "products/ApplicationSpecificProductDefinitions.h"
#include "products/ProductDefinitions.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace apphandlertest
{
using namespace handlertest;
namespace T = MessageType;

class RecordingViews : public DeviceViews
{
public:
    void refreshLibrary() override { ++libraryRefreshes; }
    void refreshDeviceInfo() override { ++deviceInfoRefreshes; }
    void knobPositionsChanged() override { calls.add ("knobPositionsChanged"); }
    void parameterChanged (int effect, int parameter) override { calls.add ("parameterChanged " + juce::String (effect) + " " + juce::String (parameter)); }
    void statusParametersChanged() override { calls.add ("statusParametersChanged"); }
    void editorValuesReloaded() override { calls.add ("editorValuesReloaded"); }
    void rebuildEditorModel() override { calls.add ("rebuildEditorModel"); }
    void recreateEditor() override { calls.add ("recreateEditor"); }
    void showLibraryDetail() override { calls.add ("showLibraryDetail"); }

    int libraryRefreshes = 0;
    int deviceInfoRefreshes = 0;
    juce::StringArray calls; // the editor's and the library's calls, in order
};

// What the recorder keeps of each message the handler delivers.
using Assigned = std::tuple<int, int, juce::String>; // 51: board, slot, preset id
using BoardAndSlot = std::pair<int, int>; // 52
using LayerOf = std::pair<int, dm::LiveSonoplateLayer>; // 48, 49: slot, layer

inline std::any copyPayload (const juce::Message& message)
{
    if (auto* send = dynamic_cast<const SendSerializedCommandProtocolMessageOnMidi*> (&message))
        return bytesOf (*send->serializer);
    if (auto* assigned = dynamic_cast<const onAssignedSonoplateUpdateRequestReceivedMessage*> (&message))
        return Assigned { assigned->boardNumber, assigned->slotNumber, assigned->sonoplateId };
    if (auto* state = dynamic_cast<const onSystemStateCurrentBoardAndSlotReceivedMessage*> (&message))
        return BoardAndSlot { state->boardIndex, state->slot };
    if (auto* effects = dynamic_cast<const handleLiveSonoplateUpdateEffectLayerReceivedMessage*> (&message))
        return LayerOf { effects->slotNumber, effects->layer };
    if (auto* modifiers = dynamic_cast<const handleLiveSonoplateUpdateModifierLayerReceivedMessage*> (&message))
        return LayerOf { modifiers->slotNumber, modifiers->layer };
    if (auto* live = dynamic_cast<const onLiveSonoplateReceivedMessage*> (&message))
        return *live->liveSonoplate;
    if (auto* status = dynamic_cast<const onHardwareStatusReceived*> (&message))
        return *status->settingsGroup;
    return {};
}

inline cp::command::CommandHeader headerOf (const Bytes& bytes)
{
    SerializerGeneric s (bytes.data(), bytes.size());
    return cp::command::CommandHeader (framework::commandWrappers::context, s);
}

// The database every test starts from: the content fixture moved in through the content transfer,
// made once per program and copied for each test.
inline juce::File filledDatabase()
{
    static const testsupport::TempFolder folder { "sonoplate-app-handler-db" };
    static const auto file = [&]
    {
        const juce::File root (juce::String (folder.path().string()));
        const auto database = root.getChildFile ("filled.sqlite3");
        const auto error = testsupport::fillDatabaseFromContentFixture (database, root.getChildFile ("cache"));
        EXPECT_EQ (error, "");
        return database;
    }();
    return file;
}

// A stored preset and its data as the device would carry it.
struct KnownPreset
{
    juce::String id;
    int effectId = 0;
    juce::String templateName;
    std::vector<int> words;
};

class ApplicationHandlerFixture : public modeltests::DataModelFixture
{
protected:
    static constexpr int board258 = 258; // 14 boards of one slot, one effect slot
    static constexpr int board54 = 54; // 64 boards of two slots, two effect slots

    void SetUp() override
    {
        DataModelFixture::SetUp();

        // The 64-board product belongs to another application; this test serves it as its own.
        for (const auto& record : ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions())
            if (record.midiId == board54)
            {
                auto copy = record;
                copy.application = productDefinitions::thisApplicationName;
                environment.applicationRecords.push_back (copy);
                break;
            }

        const auto source = filledDatabase();
        ASSERT_TRUE (source.existsAsFile());
        ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());
        ASSERT_TRUE (source.copyFileTo (environment.cacheRoot.getChildFile ("databaseV1.sqlite3")));
    }

    void TearDown() override
    {
        handlerHolder.reset();
        DataModelFixture::TearDown();
    }

    ApplicationSpecificCommandProtocolHandler& handler()
    {
        if (handlerHolder == nullptr)
        {
            model();
            handlerHolder = std::make_unique<ApplicationSpecificCommandProtocolHandler> (views);
            handlerHolder->listener = &recorder;
            recorder.copyPayload = copyPayload;
        }
        return *handlerHolder;
    }

    void connectTo (int midiId)
    {
        handler();
        connect (midiId);
    }

    // Hands the message to the typed handlers as the session dispatches it.
    void dispatch (const cp::CommandProtocolBase& message) { handler().handleMessage (received (message)); }

    // The device's answer, with that status and result, to a read request of the application.
    template <typename Request, typename Response, typename Result>
    void answerReadRequest (Result result, std::uint32_t status)
    {
        Request request (device);
        Response response (request);
        response.status = status;
        response.result = std::move (result);
        dispatch (response);
    }

    // Payloads of the messages of that type, in order.
    template <typename Payload>
    std::vector<Payload> payloadsOf (int type) const
    {
        return recorder.payloadsOf<Payload> (type);
    }

    std::vector<Bytes> sent() const { return payloadsOf<Bytes> (T::SendSerializedCommandProtocolMessageOnMidi); }

    // The one answer the handler sent; fails the test when it sent none or several.
    std::optional<cp::command::CommandHeader> onlyAnswer() const
    {
        const auto all = sent();
        EXPECT_EQ (all.size(), 1u);
        if (all.size() != 1)
            return std::nullopt;
        return headerOf (all.front());
    }

    BE_Sonoplate::Ptr stored (const juce::String& id) { return model().storage.database->getSonoplateById (id); }

    // The server presets of the product whose stored blob validates for their template, in the
    // storage's order.
    std::vector<KnownPreset> validPresetsOf (int midiId)
    {
        std::vector<KnownPreset> found;
        for (const auto& p : model().storage.getAllSonoplates())
        {
            if (p->isUser || p->modelId != midiId || p->data.isEmpty())
                continue;

            const dm::SonoplateData data (static_cast<const unsigned char*> (p->data.getData()), static_cast<unsigned> (p->data.getSize()), true);
            if (p->sonoplateEffectName == juce::String (ProductDefinitions::getEffectTemplateName (midiId, p->effectId))
                && ProductDefinitions::validateSonoplateData (midiId, p->sonoplateEffectName.toStdString(), data))
                found.push_back ({ p->id, p->effectId, p->sonoplateEffectName, data.data });
        }
        return found;
    }

    // Two valid presets of one effect whose data differ, and one of another effect.
    std::tuple<KnownPreset, KnownPreset, KnownPreset> threePresetsOf (int midiId)
    {
        const auto all = validPresetsOf (midiId);
        for (const auto& a : all)
            for (const auto& b : all)
                if (a.effectId == b.effectId && a.words != b.words)
                    for (const auto& c : all)
                        if (c.effectId != a.effectId)
                            return { a, b, c };

        ADD_FAILURE() << "the content fixture lacks presets of product " << midiId;
        return {};
    }

    // A user preset of the local account, stored as the librarian stores one.
    juce::String storeUserPreset (const juce::String& name, const KnownPreset& like, int midiId)
    {
        juce::String id;
        const auto blob = blobOf (like.words);
        EXPECT_TRUE (model().storage.storeSonoplate (name, id, blob, midiId, like.effectId, like.templateName, "mine"));
        return id;
    }

    static juce::MemoryBlock blobOf (const std::vector<int>& words)
    {
        dm::SonoplateData data;
        data.data = words;
        const auto bytes = data.getByteArray<char>();
        return juce::MemoryBlock (bytes.data(), bytes.size());
    }

    static dm::Sonoplate deviceRecord (const juce::String& id, const juce::String& name, int effectId, std::optional<std::vector<int>> words, const juce::String& artistId = "local")
    {
        dm::Sonoplate p;
        p.spId = id.toStdString();
        p.name = name.toStdString();
        p.effectId = static_cast<std::uint32_t> (effectId);
        p.artistId = artistId.toStdString();
        if (words.has_value())
        {
            dm::SonoplateData data;
            data.data = *words;
            p.spData.set (data);
        }
        return p;
    }

    RecordingViews views;
    testsupport::RecordingMessageListener recorder;
    cp::Context device; // the context the emulated device's messages are built on
    std::unique_ptr<ApplicationSpecificCommandProtocolHandler> handlerHolder;
};
} // namespace apphandlertest
