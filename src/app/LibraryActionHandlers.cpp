// The application's answers to the library's preset actions: a new user preset saved, a preset or a
// board selected, a user preset deleted (also on the device that keeps it).
#include "app/BriskoApplication.h"

#include "app/SysexCommandBytes.h"

#include "framework/commandWrappers/GlobalContext.h"
#include "framework/commands/Commands.h"
#include "model/SonoplatePayloadHelpers.h"
#include "templates/SharedConstants.h"

void BriskoApplication::handleSavingUserSonoplateSucceededMessage (const juce::Message& message)
{
    const auto& id = static_cast<const SavingUserSonoplateSucceededMessage&> (message).sonoplateId;

    // The saved values become the selected preset's, taken as already sent.
    handleSelectedSonoplateChangedMessage (SelectedSonoplateChangedMessage (id));

    if (model().connected.load())
        if (const auto selected = model().storage.getSelectedSonoplate(); selected != nullptr && selected->id == id)
        {
            views().editor().setEditorTitle (selected->name);
            views().editor().confirmEditorSaved();
        }

    views().library().refreshLibrarySearch (true);
}

void BriskoApplication::handleSelectedSonoplateChangedMessage (const juce::Message& message)
{
    const juce::ScopedLock hold (transmitter->deviceStateLock());
    const auto& id = static_cast<const SelectedSonoplateChangedMessage&> (message).sonoplateId;

    if (id.isEmpty())
        return;

    // The tick must not run between the new values and the reset of what counts as sent.
    const ScopedSuspendedTransmission suspended (getParameterTransmission(), false);
    model().setSelectedSonoplate (id);

    if (model().connected.load())
        setCurrentAndTargetValues (model().products.getCurrentProduct());
}

void BriskoApplication::handleSelectedBoardChangedMessage (const juce::Message& message)
{
    const auto& id = static_cast<const SelectedBoardChangedMessage&> (message).boardId;

    if (id.isNotEmpty())
        model().connectedProduct.setSelectedBoard (id);
}

void BriskoApplication::handleUserSonoplateDeletedMessage (const juce::Message& message)
{
    const juce::ScopedLock hold (transmitter->deviceStateLock());
    const auto& deleted = static_cast<const UserSonoplateDeletedMessage&> (message);

    // Nothing went from the library, so the device keeps its copy and the selection stays.
    if (! deleted.deleted)
        return;

    // No preset has the empty id; on the device it would name a blank field.
    if (deleted.sonoplateId.isEmpty())
    {
        juce::Logger::writeToLog ("Delete of a preset without an id ignored");
        return;
    }

    auto& m = model();

    if (connectedUsesCommandProtocol())
    {
        namespace dm = framework::datamodel;
        framework::commands::SonoplateDeleteRequest request (framework::commandWrappers::context);
        request.query.where (dm::Sonoplate::Names::_spId, dm::Comparator::equals, deleted.sonoplateId.toStdString());
        sendCommandProtocolRequest (request);
    }
    else if (connectedMirrorsLibraryEdits())
    {
        juce::Array<juce::uint8> payload;
        SonoplatePayloadHelpers::addStringSpacePadded (payload, deleted.sonoplateId, SonoplatePayloadHelpers::fixedFieldWidth);
        sendSysex (sysexcommand::deleteUserSonoplate, payload);
    }

    const auto selected = m.storage.getSelectedSonoplate();
    const auto selectedId = selected != nullptr ? selected->id : juce::String (ID_ALL_SELECTED_STRING);

    if (selectedId == deleted.sonoplateId)
    {
        const ScopedSuspendedTransmission suspended (getParameterTransmission(), false);
        m.storage.setSelectedSonoplate (ID_ALL_SELECTED_STRING);
        m.connectedProduct.activeSlot.setStateValueShowEditor (false);
        views().mainContent().removeEditor();
        views().library().setDetailViewVisible (false);
        views().library().setEmptyContentViewVisible (true);
    }

    views().library().refreshLibrarySearch (true);
}
