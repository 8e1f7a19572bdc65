// The application's command-protocol session: the device's boards and presets into the model and the
// content database, answers to the device's own requests, live-preset traffic and the device's
// settings groups handed on as messages.
#pragma once

#include "device/CommandProtocolHandler.h"
#include "device/DeviceViews.h"

#include "model/DataModel.h"

#include <vector>

/*  One per application run, made after the MIDI connection. Every handler runs on the message thread
    inside the session's dispatch; events and answers reach the listener synchronously, answers after
    every effect of their request. Whatever the device sends is untrusted: ids, numbers, texts and list
    lengths are checked before anything is stored or delivered, and a factory preset is never changed. */
class ApplicationSpecificCommandProtocolHandler : public CommandProtocolHandler
{
public:
    explicit ApplicationSpecificCommandProtocolHandler (DeviceViews& views, CommandProtocolTiming timing = {});
    ~ApplicationSpecificCommandProtocolHandler() override;

    void handleAssignedSonoplateReadResponse (framework::commands::AssignedSonoplateReadResponse& response) override;
    void handleAssignedSonoplateUpdateRequest (framework::commands::AssignedSonoplateUpdateRequest& request) override;
    void handleSonoplateReadResponse (framework::commands::SonoplateReadResponse& response) override;
    void handleSonoplateUpdateRequest (framework::commands::SonoplateUpdateRequest& request) override;
    void handleSettingsReadResponse (framework::commands::SettingsReadResponse& response) override;
    void handleSettingsUpdateRequest (framework::commands::SettingsUpdateRequest& request) override;
    void handleLiveSonoplateReadResponse (framework::commands::LiveSonoplateReadResponse& response) override;
    void handleLiveSonoplateUpdateRequest (framework::commands::LiveSonoplateUpdateRequest& request) override;

    // Applies the product information, the current board and slot and the hardware status, then merges
    // every group into the connected product's settings list (nothing is ever removed from it).
    void handleSettingsGroups (std::vector<framework::datamodel::SettingsGroup> groups);

private:
    struct BoardShape
    {
        int boards = 0;
        int slotsPerBoard = 0;
        int effectSlots = 0;
        bool hasBoards = false;
    };

    // The current product's counts, read under the board lock; all 0 without a current product.
    BoardShape readBoardShape();
    BE_Sonoplate::Ptr findStored (const juce::String& id);
    void appendInitialRequest (RequestPointer request);
    // Stores board `index` from its ids while the model is connected, under the board lock.
    void storeBoard (int index, const juce::Array<juce::String>& ids, int slotsPerBoard);
    void mergeSettingsGroups (const std::vector<framework::datamodel::SettingsGroup>& groups);

    template <typename Response>
    void sendAnswer (const Response& response);

    juce::SharedResourcePointer<DataModel> sharedDataModel;
    DeviceViews& views;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ApplicationSpecificCommandProtocolHandler)
};
