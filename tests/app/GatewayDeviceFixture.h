// A connected device on the fixture database, with the gateway the pages' preset actions come through:
// made when a test first asks for it and gone before the core. Messages go to the core directly too.
#pragma once

#include "app/UItoGenericJuceGateway.h"

#include "support/app/ConnectedDeviceFixture.h"

#include <memory>

namespace apptest
{
class GatewayDeviceFixture : public testsupport::ConnectedDeviceFixture
{
protected:
    void SetUp() override
    {
        ConnectedDeviceFixture::SetUp();
        useFixtureDatabase();
    }

    void TearDown() override
    {
        holdsGateway.reset();
        ConnectedDeviceFixture::TearDown();
    }

    UItoGenericJuceGateway& gateway()
    {
        if (holdsGateway == nullptr)
            holdsGateway = std::make_unique<juce::SharedResourcePointer<UItoGenericJuceGateway>>();
        return holdsGateway->get();
    }

    // A message reaching the core as a page's or the device's would.
    void deliver (const BaseMessage& message) { core().handleMessage (message); }

    // The selected preset's id; empty with nothing selected.
    juce::String selectedId()
    {
        const auto selected = core().model().storage.getSelectedSonoplate();
        return selected != nullptr ? selected->id : juce::String();
    }

private:
    std::unique_ptr<juce::SharedResourcePointer<UItoGenericJuceGateway>> holdsGateway;
};
} // namespace apptest
