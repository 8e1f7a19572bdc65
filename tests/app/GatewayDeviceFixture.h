// A connected device on the fixture database, with the gateway the pages' preset actions come through:
// made when a test first asks for it and gone before the core.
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

private:
    std::unique_ptr<juce::SharedResourcePointer<UItoGenericJuceGateway>> holdsGateway;
};
} // namespace apptest
