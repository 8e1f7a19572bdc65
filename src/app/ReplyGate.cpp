/*
 * Tracks the replies still owed after a connection and decides which messages may pass meanwhile.
 * The list is set by expect, which has to run before holdUntilRepliesArrive, and countReply
 * shrinks it until the interface reopens. If the watchdog fires first, a separate flag closes the
 * gate that lets consults, and in this class only forgetDevice or the test setter reopens it.
 */
#include "app/ReplyGate.h"

#include "app/ApplicationCommandIds.h"

#include "messages/MessageTypes.h"

#include <algorithm>

ReplyGate::ReplyGate (ApplicationTimers& timersToUse, std::function<ApplicationViews&()> viewsToUse)
    : timers (timersToUse)
    , views (std::move (viewsToUse))
{
}

// The two ranges compare numeric values, so a message type inserted or moved between their end
// points changes what gets through.
bool ReplyGate::passesWhileNotResponding (int type) noexcept
{
    // Besides the disconnection, replies a dialog or the login page waits for: dropped, they would stay
    // up for good.
    return type == MessageType::MidiDeviceDisconnectMessage
           || (type >= MessageType::SignUpResponseReceivedMessage && type <= MessageType::LogOutResponseReceivedMessage)
           || (type >= MessageType::DownloadAndUpdateAllOnlineContentIsDoneMessage && type <= MessageType::DeviceAppearOfflineMessage
               && type != MessageType::DeviceDisconnectedRecievedMessage)
           || type == MessageType::UserLoggedInToPersonalCloudSolutionMessage;
}

bool ReplyGate::lets (int type) const noexcept
{
    return ! notResponding.load() || passesWhileNotResponding (type);
}

void ReplyGate::expect (std::vector<int> replies)
{
    awaited = std::move (replies);
}

// With nothing awaited the interface must stay enabled, since no countReply call would ever come
// to enable it again.
bool ReplyGate::holdUntilRepliesArrive()
{
    if (awaited.empty())
        return false;

    views().mainContent().setMainContentEnabled (false);
    startWatchdog();
    return true;
}

void ReplyGate::startWatchdog()
{
    timers.startApplicationTimer (ApplicationTimerIds::replyWatchdog);
    watching = true;
}

void ReplyGate::watchdogExpired()
{
    // One shot: the device had its time to send what it owes after connecting.
    if (! awaited.empty())
    {
        views().mainContent().invokeCommand (ApplicationCommandIds::showSyncErrorPopup);
        notResponding = true;
    }

    watching = false;
    timers.stopApplicationTimer (ApplicationTimerIds::replyWatchdog);
}

void ReplyGate::countReply (int type)
{
    const auto found = std::find (awaited.begin(), awaited.end(), type);

    // A surplus or unexpected reply ends here, so it cannot announce the connection a second time.
    if (found == awaited.end())
        return;

    // Only one entry goes: with 5, 5, 7 awaited, a reply of type 5 leaves 5, 7.
    awaited.erase (found);

    // The watchdog is left alone: it stops itself.
    if (awaited.empty())
    {
        views().mainContent().setMainContentEnabled (true);
        views().deviceInformation().onMidiDeviceConnected();
    }
}

void ReplyGate::forgetDevice()
{
    notResponding = false;
    // Cleared directly rather than through countReply, which would announce a connection on
    // reaching empty.
    awaited.clear();
    watching = false;
    timers.stopApplicationTimer (ApplicationTimerIds::replyWatchdog);
}
