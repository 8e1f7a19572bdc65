// The shared-model fixture for any suite: HOME in a temporary folder, an installed environment of the
// test's own (a temporary cache root and platform tree, the local account, an in-memory credential
// store), and the model taken through the shared pointer as the application takes it. Header-only, so
// headless suites use it without the GUI kit.
#pragma once

#include "model/DataModel.h"

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/juce/ContentFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace modeltests
{
// Points HOME at a temporary folder for the object's life, without the XDG variables that would place
// the program's folders elsewhere: nothing a test writes lands in the real home.
class ScopedHome
{
public:
    juce::File folder() const { return juce::File (home.path().string()); }

private:
    testsupport::TempFolder home { "sonoplate-model-home" };
    testsupport::ScopedEnvironment homeVariable { "HOME", home.path().c_str() };
    testsupport::ScopedEnvironment dataVariable { "XDG_DATA_HOME", nullptr };
    testsupport::ScopedEnvironment configVariable { "XDG_CONFIG_HOME", nullptr };
};

// Installs the environment a test shapes in SetUp, builds the model on first use and releases it (and
// the environment) at the end.
class DataModelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        environment.cacheRoot = home.folder().getChildFile ("cache");
        environment.platformRoot = home.folder().getChildFile ("platform");
        environment.credentialStore = credentials;
        environment.storage.account = account;
    }

    // The named content database where the storage finds its database file.
    void useFixtureDatabase()
    {
        ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());
        ASSERT_TRUE (testsupport::createNamedFixtureDatabase (environment.cacheRoot.getChildFile ("databaseV1.sqlite3")));
    }

    // Fills the model's entity index (the storage's own, with no content cache) from its database.
    void fillEntityIndex()
    {
        auto* index = dynamic_cast<appdatabase::LocalEntityIndex*> (model().storage.cache.get());
        ASSERT_NE (index, nullptr);
        testsupport::fillEntityIndex (*index, *model().storage.database);
    }

    // Selects a stored preset as the storage's selection.
    void select (const juce::String& id)
    {
        auto& storage = model().storage;
        auto preset = storage.database->getSonoplateById (id);
        ASSERT_NE (preset, nullptr) << id;
        const juce::ScopedLock hold (storage.selectedSonoplateLock);
        storage.selectedSonoplate = preset;
    }

    boundedproperties::PropertiesFile& settings() { return *model().storage.settings.getUserSettings(); }

    // Connects the product anew, as when a device is unplugged and another one plugged in.
    void connect (int midiId)
    {
        model().setConnected (false, 0);
        model().setConnected (true, midiId);
    }

    void TearDown() override
    {
        releaseModel();
        EXPECT_TRUE (ModelEnvironment::uninstall());
    }

    DataModel& model()
    {
        if (holder == nullptr)
        {
            EXPECT_TRUE (ModelEnvironment::install (environment));
            holder = std::make_unique<juce::SharedResourcePointer<DataModel>>();
        }

        return holder->get();
    }

    void releaseModel() { holder.reset(); }

    const juce::ScopedJuceInitialiser_GUI juce; // the settings file saves on a timer
    ScopedHome home;
    std::shared_ptr<LocalAccountIdentity> account = std::make_shared<LocalAccountIdentity>();
    std::shared_ptr<InMemoryCredentialStore> credentials = std::make_shared<InMemoryCredentialStore>();
    ModelEnvironment environment;
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> holder;
};
} // namespace modeltests
