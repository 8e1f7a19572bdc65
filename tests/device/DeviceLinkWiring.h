// The device link joined as the application joins it: emulated ports, the MIDI connection with its
// input dispatcher, the command-protocol transport and session, the device-change handlers and the
// shared model, with the application's part of the dispatch played here.
#pragma once

#include "device/ApplicationProtocolMessages.h"
#include "device/ApplicationSpecificCommandProtocolHandler.h"
#include "device/CommandProtocolMessages.h"
#include "device/CommandProtocolTransport.h"
#include "device/DeviceChangeHandlers.h"
#include "device/USBMidiConnection.h"

#include "framework/commandProtocol/command/FixedMessages.h"
#include "framework/commandWrappers/GlobalContext.h"

#include <vector>

namespace devicelinktest
{
namespace T = MessageType;

/*  What the application does with each message, and nothing more: at start the version request to
    the session, then scanning; a found device (1) accepted, the model connected and the product's
    initial requests loaded from the model's application records; a lost device (2) or one of an unsupported version (88, refused first)
    the model disconnected, the session reset and the version request handed to it again; each 0x68
    frame of a batch (24) into the session; 45 to 47 to the transport; 48 to 52 to the handlers.
    Message thread. */
class DeviceLinkWiring : public juce::MessageListener
{
public:
    DeviceLinkWiring (MidiPortBackend& ports, DeviceViews& views, ParameterTransmission& transmission, MidiConnectionTiming connectionTiming, CommandProtocolTiming sessionTiming)
        : connection (ports, connectionTiming)
        , session (views, sessionTiming)
        , transport (connection, session)
        , changes (transmission, views)
    {
        connection.setListener (this);
        session.listener = this;
    }

    ~DeviceLinkWiring() override
    {
        session.listener = nullptr;
        connection.setListener (nullptr);
        connection.disconnect();
    }

    void start()
    {
        session.onMessageSend (versionRequest);
        connection.startScanningIfIdle();
    }

    void handleMessage (const juce::Message& message) override
    {
        const auto type = getMessageType (message);
        types.push_back (type);

        switch (type)
        {
            case T::MidiDeviceConnectedMessage:
            {
                const auto id = connection.acceptDevice (static_cast<const MidiDeviceConnectedMessage&> (message).productId);
                if (id >= 0)
                {
                    model->setConnected (true, id);
                    session.setInitialRequests (model->products.getApplicationTable().getInitialRequestsToSendWhenConnected (id));
                }
                break;
            }

            case T::MidiDeviceDisconnectMessage:
                forgetDevice();
                break;

            case T::CommandProtocolVersionMessage:
            {
                const auto& version = static_cast<const CommandProtocolVersionMessage&> (message);
                if (version.commandProtocolVersion != 1 || version.datamodelId != 1)
                {
                    connection.refuseDevice();
                    forgetDevice();
                }
                break;
            }

            case T::RawMidiMessages:
                for (const auto& frame : static_cast<const RawMidiMessages&> (message).messages)
                    CommandProtocolTransport::deliverReceivedFrame (frame, *this);
                break;

            case T::SendSerializedCommandProtocolMessageOnMidi:
            case T::SendCommandProtocolMessage:
            case T::ReceivedCommandProtocolMessage:
                transport.handleMessage (message);
                break;

            case T::handleLiveSonoplateUpdateEffectLayerReceivedMessage:
                changes.handleLiveSonoplateEffectLayerReceivedMessage (message);
                break;
            case T::handleLiveSonoplateUpdateModifierLayerReceivedMessage:
                changes.handleLiveSonoplateModifierLayerReceivedMessage (message);
                break;
            case T::onLiveSonoplateReceivedMessage:
                changes.handleLiveSonoplateReceivedMessage (message);
                break;
            case T::onAssignedSonoplateUpdateRequestReceivedMessage:
                changes.handleAssignedSonoplateUpdateRequestMessage (message);
                break;
            case T::onSystemStateCurrentBoardAndSlotReceivedMessage:
                changes.handleSystemStateCurrentBoardAndSlotReceivedMessage (message);
                break;

            default:
                break;
        }
    }

    // Sends a request of the application through the session (type 46).
    void sendRequest (const framework::commandProtocol::CommandProtocolBase& request)
    {
        handleMessage (SendCommandProtocolMessage (request.getSerialized()));
    }

    int countOf (int type) const { return static_cast<int> (std::count (types.begin(), types.end(), type)); }

    // Position of the first (or last) message of that type; -1 for none.
    int firstIndexOf (int type) const
    {
        const auto found = std::find (types.begin(), types.end(), type);
        return found == types.end() ? -1 : static_cast<int> (found - types.begin());
    }
    int lastIndexOf (int type) const
    {
        const auto found = std::find (types.rbegin(), types.rend(), type);
        return found == types.rend() ? -1 : static_cast<int> (types.rend() - found) - 1;
    }

    juce::SharedResourcePointer<DataModel> model;
    // One version request for the whole run: discovery sends it, the session matches its answer.
    const std::shared_ptr<framework::serializer::SerializerGeneric> versionRequest =
        framework::commandProtocol::command::VersionRequest (framework::commandWrappers::context).getSerialized();
    USBMidiConnection connection;
    ApplicationSpecificCommandProtocolHandler session;
    CommandProtocolTransport transport;
    DeviceChangeHandlers changes;
    std::vector<int> types; // every message the application received, in order

private:
    void forgetDevice()
    {
        model->setConnected (false, 0);
        session.resetForDisconnection();
        session.onMessageSend (versionRequest);
    }
};
} // namespace devicelinktest
