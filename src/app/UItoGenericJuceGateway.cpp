/*
 * Carries out user interface requests against the shared model and database and tells the
 * application about them through the listener. Messages leave by two routes: post queues them for
 * later handling, while deliver has them handled before it returns. Preset operations check the
 * stored row first, then change the database, and report according to the result. The store,
 * export and board mode operations have no database step here and only send their message, with
 * storeToTarget also logging an analytics event.
 */
#include "app/UItoGenericJuceGateway.h"

#include "templates/SonoplateEffectTemplates.h"

#include <juce_analytics/juce_analytics.h>

UItoGenericJuceGateway::UItoGenericJuceGateway() = default;
UItoGenericJuceGateway::~UItoGenericJuceGateway() = default;

void UItoGenericJuceGateway::post (BaseMessage* message)
{
    // Owns the message from the start, so it is freed on the early return when there is no
    // listener.
    std::unique_ptr<BaseMessage> owned (message);

    if (listener == nullptr)
    {
        juce::Logger::writeToLog ("Gateway: no listener; " + owned->getInfo() + " is not sent");
        return;
    }

    // The JUCE message queue takes ownership, so the pointer is released and must not be used
    // afterwards.
    listener->postMessage (owned.release());
}

// Takes a reference to a temporary of the caller, which is gone once the calling statement ends.
// The listener must not keep it.
void UItoGenericJuceGateway::deliver (const BaseMessage& message)
{
    if (listener == nullptr)
    {
        juce::Logger::writeToLog ("Gateway: no listener; " + message.getInfo() + " is not sent");
        return;
    }

    listener->handleMessage (message);
}

//==============================================================================
void UItoGenericJuceGateway::storeToTarget (const juce::String& eventName)
{
    juce::StringPairArray dimensions;
    // Read before the delivery, so the event carries the dimensions as they were before the
    // listener handled the message. The event is logged even when no listener is set.
    dataModel->getCustomDimensions (dimensions);
    deliver (StoreSonoplateToTargetMessage());
    juce::Analytics::getInstance()->logEvent (eventName, dimensions);
}

void UItoGenericJuceGateway::editorStoreSonoplateToTarget()
{
    storeToTarget ("store sonoplate to device from editor");
}

void UItoGenericJuceGateway::detailViewStoreSonoplateToTarget()
{
    storeToTarget ("store sonoplate to device from detail view");
}

//==============================================================================
BE_Sonoplate::Ptr UItoGenericJuceGateway::findUserSonoplate (const juce::String& id, const char* action)
{
    // An empty id skips the database and is refused like an unknown one.
    auto stored = id.isEmpty() ? BE_Sonoplate::Ptr() : dataModel->storage.database->getSonoplateById (id);

    if (stored == nullptr || ! stored->isUser)
    {
        juce::Logger::writeToLog (juce::String ("Gateway: ") + action + " refused: no user preset has the id");
        return {};
    }

    return stored;
}

void UItoGenericJuceGateway::renameSonoplate (const juce::String& id, const juce::String& name)
{
    if (findUserSonoplate (id, "rename") == nullptr)
        return;

    // An unchanged name still matches its row, so it counts as renamed.
    const auto result = dataModel->storage.database->updateSonoplateName (id, name);

    // A successful statement is not enough: it may have matched no row, for example if the preset
    // went after the lookup above.
    if (result.succeeded && result.changedRows > 0)
        post (new SonoplateRenamedMessage (id, name));
}

void UItoGenericJuceGateway::deleteSonoplate (const juce::String& id)
{
    // Stays false when the lookup refuses the id, so the message at the end reports a refusal and
    // a failed delete alike.
    bool deleted = false;

    if (findUserSonoplate (id, "delete") != nullptr)
    {
        // A delete that removed no row is no success: the device would be told to drop a preset the
        // library never held.
        const auto result = dataModel->storage.database->deleteSonoplate (id);
        deleted = result.succeeded && result.changedRows > 0;
    }

    post (new UserSonoplateDeletedMessage (deleted, id));
}

void UItoGenericJuceGateway::copySonoplate (const juce::String& id, const juce::String& name, juce::String& newId)
{
    // Looked up directly and not through findUserSonoplate, because a content preset may be copied
    // too; only renaming and deleting need a user preset.
    const auto source = id.isEmpty() ? BE_Sonoplate::Ptr() : dataModel->storage.database->getSonoplateById (id);

    if (source == nullptr)
    {
        juce::Logger::writeToLog ("Gateway: copy refused: no preset has the id");
        return;
    }

    // newId is passed by reference and read again for the message, which therefore names the row
    // that was stored.
    if (dataModel->storage.storeSonoplate (name, newId, source->data, source->modelId, source->effectId, source->sonoplateEffectName, source->description))
        post (new SonoplateCopiedMessage (newId));
}

void UItoGenericJuceGateway::saveNewSonoplate (const juce::String& name, juce::String& newId)
{
    auto& model = dataModel.get();
    const auto midiId = model.products.getConnectedMidiId();
    // The values are taken from the slot under the new name before the template is checked; a
    // refusal below simply drops them.
    const auto data = model.connectedProduct.activeSlot.getCurrentlyActiveSonoplate (name);
    const auto templateName = model.products.getNameOfCurrentlyActiveSonoplateEffect();

    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName.toStdString());
    // 0 stands for a missing template, so one test below covers both that case and a template
    // without a positive content effect id.
    const int effectId = effectTemplate != nullptr ? effectTemplate->contentEffectId : 0;

    if (templateName.isEmpty() || effectId <= 0)
    {
        juce::Logger::writeToLog ("Gateway: save refused: no active template with a content effect id");
        return;
    }

    if (! model.storage.storeSonoplate (name, newId, data, midiId, effectId, templateName, {}))
        return;

    // Set before the delivery, which runs the listener at once: its handler already finds the slot
    // marked with the new id.
    model.connectedProduct.activeSlot.setStateValuesShowEditorAndSonoplateID (true, newId);
    deliver (SavingUserSonoplateSucceededMessage (newId));
}

void UItoGenericJuceGateway::renameBoard (const juce::String& boardId, const juce::String& name)
{
    auto& model = dataModel.get();

    {
        // Covers both finding the current product and walking its boards. The inner scope ends the
        // lock before the message is posted, so it is not held while the listener is called.
        const juce::ScopedLock hold (model.connectedProduct.boardLock);

        if (auto* product = model.products.getCurrentProduct(); product != nullptr && product->hasBoards)
            for (auto* board : product->boards)
                if (board != nullptr && board->id == boardId)
                    board->name = name;
    }

    post (new BoardRenamedMessage (boardId, name));
}

//==============================================================================
void UItoGenericJuceGateway::uploadSonoplateToCloud()
{
    post (new UploadSonoplateToCloudMessage());
}

void UItoGenericJuceGateway::downloadSonoplatesFromCloud()
{
    post (new DownloadSonoplatesFromCloudMessage());
}

void UItoGenericJuceGateway::userLoggedInToPersonalCloudSolution()
{
    post (new UserLoggedInToPersonalCloudSolutionMessage());
}

void UItoGenericJuceGateway::exportSonoplateMessage (const juce::String& text1, const juce::String& text2, const juce::String& text3)
{
    deliver (ExportSonoplateMessage (text1, text2, text3));
}

void UItoGenericJuceGateway::sendEnterBoardModeMessage()
{
    deliver (SendEnterBoardModeMessage());
}

void UItoGenericJuceGateway::sendLeavingBoardModeMessage()
{
    deliver (SendLeavingBoardModeMessage());
}
