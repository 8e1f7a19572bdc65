// The command-protocol session with the connected device: version check, initial requests, one
// request in flight matched to its answer, response timers and resends, queued and merged live-preset
// updates, and dispatch of every received message to a typed handler.
#pragma once

#include "framework/commandProtocol/CommandProtocolBase.h"
#include "framework/commandProtocol/command/CommandHeader.h"
#include "framework/commandProtocol/command/FixedMessages.h"
#include "framework/commands/Commands.h"
#include "framework/serializer/SerializerGeneric.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

// Periods of the session's two timers, the number of resends of one request before the session gives
// up on it, and how many live-preset updates may wait before queued ones are merged; the defaults are
// the product's own, tests shorten them.
struct CommandProtocolTiming
{
    int responseTimeoutMs = 150; // the interface goes off when no answer came by then
    int resendDelayMs = 1500; // then the request goes out again
    int initialRequestsTimeoutMs = 60000;
    int maxResends = 5;
    int maxQueuedLiveUpdates = 64;
};

/*  Every entry point runs on the message thread. Events reach the listener synchronously, as a
    message on the stack; the listener may call back into the session from its handler.

    Lock order of the device link, the application core and the account worker, written down once
    beside the storage's (the storage write lock, WriteTransaction.h, before the content entity index's
    lock, EntityLookup.h). A lock is taken only after those above it, never the other way round:
      1. deviceStateLock, then transmitLock (the core's ParameterTransmitter, ParameterTransmission.h);
      2. boardLock (ConnectedProduct.h); under it only the products' lock and the storage's reads;
      3. the session's sendQueueLock, initialRequestsLock and stateLock, in that order;
      4. midiSendLock (USBMidiConnection.h): taken last, nothing of the program under it, only the
         port's own open, close and send;
      5. the account worker's replyListenerLock (CloudUserAccount.h): taken last, nothing of the
         program under it, only the message queue's own while it posts.
    The session's locks guard its lists and state only: it calls no listener, handler or sender while
    it holds one, so a handler may hold the locks above them while it sends.

    The application's subclass overrides the typed handlers; in this class they are all empty. */
class CommandProtocolHandler : public juce::MultiTimer
{
public:
    using SerializerPointer = std::shared_ptr<framework::serializer::SerializerGeneric>;
    using RequestPointer = std::shared_ptr<framework::commandProtocol::CommandProtocolBase>;

    enum State
    {
        unversioned = 0, // nothing recorded
        versionSent = 1, // the version request is recorded; waiting for the device's answer
        initialRequestsIdle = 2, // between two initial requests
        initialRequestPending = 3,
        idle = 4,
        requestPending = 5
    };

    // isModelConnected tells whether the model already has a device connected (the application wires
    // it to the data model); an empty function counts as not connected.
    explicit CommandProtocolHandler (std::function<bool()> isModelConnected, CommandProtocolTiming timing = {});
    ~CommandProtocolHandler() override;

    //==============================================================================
    // The only way to send a request: sent, queued (merging live-preset updates), recorded without
    // sending (the version request in state 0, which discovery sends) or dropped, by state.
    void onMessageSend (SerializerPointer request);

    // One received command-protocol message (the unpacked payload of a 0x68 frame): matches answers
    // to the request in flight, advances the state, runs the initial phase, dispatches.
    void onMessageReceived (SerializerPointer received);

    // Sends the last element of initialRequests; it stays in the list until it is answered.
    void sendNextInitialRequest();
    // Delivers the request in flight again and restarts the response timer. Past the resend limit the
    // request is given up instead: CommandProtocolRequestGivenUpMessage, then the session goes on with
    // the next request (the next initial request in the initial phase). A version request is only
    // reported; it stays recorded for the answer to discovery.
    void resendLastSentMessage();

    // Reads the message and calls its typed handler; unknown ids and messages that do not decode are
    // ignored. Neither locks nor looks at the state.
    void handleMessage (SerializerPointer received);

    // Replaces the initial requests of the connection (the application, when the device connects).
    void setInitialRequests (const std::vector<RequestPointer>& requests);

    // Forgets the session of a device that went away: state 0, both lists emptied, both timers
    // stopped. The application then hands its version request to onMessageSend.
    void resetForDisconnection();

    State getState() const;
    framework::commandProtocol::command::CommandHeader getLastSentHeader() const;
    juce::Array<SerializerPointer> getSendQueue() const;
    juce::Array<RequestPointer> getInitialRequests() const;

    // The application; events go nowhere while it is null (and no response timer starts).
    juce::MessageListener* listener = nullptr;

    static constexpr int initialRequestsTimerId = 1;
    static constexpr int responseTimerId = 2;

    //==============================================================================
    void timerCallback (int timerId) override;

    // Checks the device's versions and starts the initial phase.
    virtual void handleVersionResponse (framework::commandProtocol::command::VersionResponse& response);
    virtual void handleEventResponse (framework::commandProtocol::command::EventResponse&) {}
    // 64 and 65 have no message class (a board has no wire form), so only the header is at hand; never called.
    virtual void handleBoardPresetSelectedResponse (framework::commandProtocol::command::CommandHeader&) {}
    virtual void handleAssignedSonoplateReadResponse (framework::commands::AssignedSonoplateReadResponse&) {}
    virtual void handleAssignedSonoplateUpdateRequest (framework::commands::AssignedSonoplateUpdateRequest&) {}
    virtual void handleAssignedSonoplateUpdateResponse (framework::commands::AssignedSonoplateUpdateResponse&) {}
    virtual void handleSonoplateReadResponse (framework::commands::SonoplateReadResponse&) {}
    virtual void handleSonoplateCreateRequest (framework::commands::SonoplateCreateRequest&) {}
    virtual void handleSonoplateCreateResponse (framework::commands::SonoplateCreateResponse&) {}
    virtual void handleSonoplateUpdateRequest (framework::commands::SonoplateUpdateRequest&) {}
    virtual void handleSonoplateUpdateResponse (framework::commands::SonoplateUpdateResponse&) {}
    virtual void handleSonoplateDeleteResponse (framework::commands::SonoplateDeleteResponse&) {}
    virtual void handleEffectReadResponse (framework::commands::EffectReadResponse&) {}
    virtual void handleEffectUpdateResponse (framework::commands::EffectUpdateResponse&) {}
    virtual void handleSettingsReadResponse (framework::commands::SettingsReadResponse&) {}
    virtual void handleSettingsUpdateRequest (framework::commands::SettingsUpdateRequest&) {}
    virtual void handleSettingsUpdateResponse (framework::commands::SettingsUpdateResponse&) {}
    virtual void handleMidiPCMappingReadResponse (framework::commands::MidiPCMappingReadResponse&) {}
    virtual void handleMidiPCMappingUpdateResponse (framework::commands::MidiPCMappingUpdateResponse&) {}
    virtual void handleMidiPCMappingDeleteResponse (framework::commands::MidiPCMappingDeleteResponse&) {}
    virtual void handleMidiCCMappingReadResponse (framework::commands::MidiCCMappingReadResponse&) {}
    virtual void handleLiveSonoplateReadResponse (framework::commands::LiveSonoplateReadResponse&) {}
    virtual void handleLiveSonoplateUpdateRequest (framework::commands::LiveSonoplateUpdateRequest&) {}
    virtual void handleLiveSonoplateUpdateResponse (framework::commands::LiveSonoplateUpdateResponse&) {}

protected:
    // Hands a message to the listener, if any.
    void deliver (const juce::Message& message);

    // Requests of the initial phase still unanswered; the last is the one in flight or sent next.
    // Handlers may append to it while a response of the initial phase is dispatched.
    juce::Array<RequestPointer> initialRequests;
    // Element 0 is the request in flight; the others wait in order.
    juce::Array<SerializerPointer> sendQueue;
    // Taken in this order, after the core's locks (class comment).
    juce::CriticalSection sendQueueLock;
    juce::CriticalSection initialRequestsLock;
    juce::CriticalSection stateLock;

    // Command ids whose queued requests a newer one may replace.
    const juce::Array<int> coalescableCommandIds { 1014 };
    // Header of the request in flight: what an answer must match.
    framework::commandProtocol::command::CommandHeader lastSentHeader;

    int state = unversioned;

    const int initialRequestsTimeoutMs;
    const int responseTimeoutMs;
    const int resendDelayMs;

private:
    // onMessageSend's decision by state, under sendQueueLock and stateLock: true when the request is to
    // go on the wire now (the caller delivers it once both are released).
    bool queueOrPrepareToSend (const SerializerPointer& request, const framework::commandProtocol::command::CommandHeader& header);
    // Records the request as in flight and starts the response timer, before it leaves, so that an answer
    // handed back at once finds it in flight; false when there is no listener to send it.
    bool recordInFlight (const framework::commandProtocol::command::CommandHeader& header);
    void startResponseTimer (bool resendTick);
    // True when the request went out again; false when there was none, no listener, or it was given up.
    bool resendOrGiveUp();
    void giveUpRequestInFlight();
    // After the initial request in flight was answered or given up: the next one goes out, or the initial
    // phase ends. The caller holds none of the session's locks.
    void continueInitialRequests();
    // After the request in flight was answered or given up: the interface comes back and the next queued
    // request goes out. The caller holds none of the session's locks.
    void continueAfterRequest();
    // Whether a preset read is still among the initial requests.
    bool hasInitialPresetReads() const;
    // Drops the queued live-preset updates (never the one in flight) that `update` supersedes: those
    // with no effect section in any layer, for the same slot, whose modifiers it sets again in every
    // layer they use.
    void removeSupersededUpdates (const framework::serializer::SerializerGeneric& update);
    // Above the bound, folds the oldest queued updates of modifier values only into later ones of
    // the same slot; an update with effect sections is never dropped.
    void keepLiveUpdatesBounded();

    std::function<bool()> isModelConnected;
    const int maxResends;
    const int maxQueuedLiveUpdates;

    // Which tick of the response timer comes next: the interface going off, or the resend.
    bool responseTimerAwaitsResend = false;
    int resendsOfRequestInFlight = 0;
    bool requestInFlightGivenUp = false;
    // Set when the queue stayed above its bound with nothing left to merge (logged once until it drains).
    bool liveUpdateBoundReported = false;

    // Queued live-preset updates are read here, so comparing them never moves the global session counter.
    framework::commandProtocol::Context mergeContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandProtocolHandler)
};
