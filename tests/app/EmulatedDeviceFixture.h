// The core with emulated devices on its MIDI ports and the analytics recorded. The ports go before the
// devices, so their delivery thread never reaches a device that went.
#pragma once

#include "support/app/ApplicationFixture.h"
#include "support/emulator/DeviceEmulator.h"
#include "support/emulator/DeviceProfile.h"
#include "support/juce/RecordingAnalytics.h"
#include "support/juce/RecordingMessageListener.h"

#include "products/ProductDefinitions.h"
#include "storage/EntityLookup.h"

#include <memory>

namespace apptest
{
class EmulatedDeviceFixture : public testsupport::ApplicationFixture
{
protected:
    void SetUp() override
    {
        ApplicationFixture::SetUp();
        options.portBackend = devicePorts.get();
    }

    void TearDown() override
    {
        application.reset();
        devicePorts.reset();
        devices.clear();
        ApplicationFixture::TearDown();
    }

    static juce::String displayNameOf (int midiId)
    {
        const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
        const auto* definition = table.findLast (midiId);
        return definition != nullptr ? juce::String (definition->displayName) : juce::String();
    }

    // A device of the product on a port pair named as the product is shown.
    testsupport::DeviceEmulator& plugIn (int midiId)
    {
        auto profile = testsupport::DeviceProfile::fromProductTable (midiId);
        EXPECT_TRUE (profile.has_value()) << midiId;
        devices.push_back (std::make_unique<testsupport::DeviceEmulator> (*profile));
        devicePorts->addDevice (displayNameOf (midiId), *devices.back());
        return *devices.back();
    }

public:
    // The content knows the product, so the core serves what its device sends.
    static void makeKnown (BriskoApplication& app, int midiId)
    {
        const auto* definition = app.model().products.getDefinitions().findFirst (midiId);
        ASSERT_NE (definition, nullptr) << midiId;
        BE_Product::Ptr product = new BE_Product();
        product->cmsId = definition->cmsProductId;
        product->name = definition->displayName;
        dynamic_cast<appdatabase::LocalEntityIndex&> (*app.model().storage.cache).addProduct (product);
    }

protected:
    // A port pair with nothing behind it: something to scan.
    void addDecoyPorts()
    {
        devicePorts->addInput ("Decoy");
        devicePorts->addOutput ("Decoy");
    }

    int countEvents (const juce::String& name)
    {
        int n = 0;
        for (const auto& event : analytics.events())
            n += event.name == name ? 1 : 0;
        return n;
    }

    const juce::AnalyticsDestination::AnalyticsEvent* lastEvent (const juce::String& name)
    {
        const juce::AnalyticsDestination::AnalyticsEvent* found = nullptr;
        for (const auto& event : analytics.events())
            if (event.name == name)
                found = &event;
        return found;
    }

    std::vector<std::unique_ptr<testsupport::DeviceEmulator>> devices;
    std::unique_ptr<testsupport::EmulatorMidiPortBackend> devicePorts = std::make_unique<testsupport::EmulatorMidiPortBackend>();
    testsupport::ScopedAnalyticsRecording analytics;
};
} // namespace apptest
