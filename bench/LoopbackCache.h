// A content cache with the production limits on a synthetic database in a temporary folder, its settings
// pointed at a loopback content service in the process: what the content benchmarks run on.
#pragma once

#include "BenchFailure.h"

#include "content/Cache.h"
#include "support/TempFolder.h"
#include "support/content/LoopbackContentService.h"
#include "support/juce/ContentFixture.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace benchsupport
{
struct LoopbackCache
{
    LoopbackCache (const char* folderName, int presetCount)
        : folder (folderName)
    {
        if (! testsupport::createSyntheticDatabase (root.getChildFile ("content.sqlite3"), presetCount))
            fail ("the synthetic database could not be made");

        database = std::make_unique<appdatabase::DBal> (root.getChildFile ("content.sqlite3").getFullPathName().toRawUTF8());
        settings.SetSetting (SettingsStorage::settingsKeyWebserver, service.getHost());

        CacheOptions options; // the production limits
        options.allowLoopbackHttp = true;
        cache = std::make_unique<Cache> (settings, root, *database, options);
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder;
    const juce::File root { juce::String (folder.path().string()) };
    SettingsStorage settings { root, 600000 };
    testsupport::LoopbackContentService service;
    std::unique_ptr<appdatabase::DBal> database;
    std::unique_ptr<Cache> cache;

    JUCE_DECLARE_NON_COPYABLE (LoopbackCache)
};
} // namespace benchsupport
