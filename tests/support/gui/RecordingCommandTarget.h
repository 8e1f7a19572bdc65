// The first command target of the process-wide command manager while it lives: records every command
// invoked through the manager, in order, with how it was delivered, and can hand each on to a real
// target (the main content, once there is one).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace testsupport::gui
{
class RecordingCommandTarget : public juce::ApplicationCommandTarget
    , private juce::ApplicationCommandManagerListener
{
public:
    enum class Delivery
    {
        synchronous, // performed inside the invoke call
        asynchronous // performed later, from the message loop
    };

    struct Invocation
    {
        juce::CommandID commandId = 0;
        Delivery delivery = Delivery::synchronous;

        bool operator== (const Invocation&) const = default;
    };

    // Answers the given ids and every id the forward target lists. Becomes the first target of
    // MainWindow::getApplicationCommandManager() (made when needed) until destroyed.
    explicit RecordingCommandTarget (std::vector<juce::CommandID> ids = {}, juce::ApplicationCommandTarget* forwardTo = nullptr);
    ~RecordingCommandTarget() override;

    std::vector<Invocation> getInvocations() const { return invocations; }
    void clear() { invocations.clear(); }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

private:
    void applicationCommandInvoked (const InvocationInfo& info) override;
    void applicationCommandListChanged() override {}
    bool forwards (juce::CommandID commandId);

    const std::vector<juce::CommandID> ids;
    juce::ApplicationCommandTarget* const forward;
    juce::ApplicationCommandManager* const manager;
    std::vector<Invocation> invocations;

    // The command the manager has announced and not yet seen the message loop since: performing it now
    // means the invoke call is still running.
    struct Announcement
    {
        std::optional<juce::CommandID> insideInvoke;
        int serial = 0;
    };
    const std::shared_ptr<Announcement> announcement = std::make_shared<Announcement>();
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordingCommandTarget)
};

std::ostream& operator<< (std::ostream& out, const RecordingCommandTarget::Invocation& invocation);
} // namespace testsupport::gui
