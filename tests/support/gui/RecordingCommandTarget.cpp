#include "support/gui/RecordingCommandTarget.h"

#include "app/MainWindow.h"

#include <ostream>

namespace testsupport::gui
{
RecordingCommandTarget::RecordingCommandTarget (std::vector<juce::CommandID> idsToAnswer, juce::ApplicationCommandTarget* forwardTo)
    : ids (std::move (idsToAnswer))
    , forward (forwardTo)
    , manager (MainWindow::getApplicationCommandManager())
{
    manager->setFirstCommandTarget (this);
    manager->addListener (this);
}

RecordingCommandTarget::~RecordingCommandTarget()
{
    // A main window that went first has deleted the manager, and with it this target's registration.
    if (applicationCommandManager.get() == manager)
    {
        manager->removeListener (this);
        manager->setFirstCommandTarget (nullptr);
    }
}

bool RecordingCommandTarget::forwards (juce::CommandID commandId)
{
    if (forward == nullptr)
        return false;

    juce::Array<juce::CommandID> listed;
    forward->getAllCommands (listed);
    return listed.contains (commandId);
}

void RecordingCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (auto id : ids)
        commands.addIfNotAlreadyThere (id);

    if (forward != nullptr)
    {
        juce::Array<juce::CommandID> listed;
        forward->getAllCommands (listed);
        for (auto id : listed)
            commands.addIfNotAlreadyThere (id);
    }
}

void RecordingCommandTarget::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result)
{
    // Active unless the forward target says otherwise (JUCE asks with the disabled flag set).
    result.flags = 0;
    if (forwards (commandId))
        forward->getCommandInfo (commandId, result);
}

void RecordingCommandTarget::applicationCommandInvoked (const InvocationInfo& info)
{
    // The manager announces a command just before it performs it or posts it. A message posted now runs
    // before a posted command does (the queue keeps its order), so a perform that comes before that
    // message is still inside the invoke call.
    announcement->insideInvoke = info.commandID;
    const auto serial = ++announcement->serial;
    juce::MessageManager::callAsync ([weak = std::weak_ptr<Announcement> (announcement), serial]
                                     {
                                         if (const auto state = weak.lock(); state != nullptr && state->serial == serial)
                                             state->insideInvoke.reset(); });
}

bool RecordingCommandTarget::perform (const InvocationInfo& info)
{
    const bool synchronous = announcement->insideInvoke == info.commandID;
    announcement->insideInvoke.reset();
    invocations.push_back ({ info.commandID, synchronous ? Delivery::synchronous : Delivery::asynchronous });

    if (forwards (info.commandID))
        forward->perform (info);

    return true;
}

std::ostream& operator<< (std::ostream& out, const RecordingCommandTarget::Invocation& invocation)
{
    return out << "0x" << juce::String::toHexString (invocation.commandId)
               << (invocation.delivery == RecordingCommandTarget::Delivery::synchronous ? " synchronous" : " asynchronous");
}
} // namespace testsupport::gui
