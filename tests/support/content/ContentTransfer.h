// The content fixture moved into a content database through the program's own transfer, for the suites
// that need a database filled the way the content service fills it.
#pragma once

#include "storage/CacheStorage.h"
#include "support/content/LoopbackContentService.h"

#include <juce_core/juce_core.h>

namespace testsupport
{
// Copies the six package documents of a fixture folder (the generated public or beta fixture, or one that
// contentfixture::writeDocuments wrote) into the cache's XML folder under the cache file names. False when
// one is missing or cannot be written.
bool installFixtureDocuments (const juce::File& fixtureFolder, const CacheStorage& storage);

/*  Makes a content database at databaseFile (which must not exist) and moves the fixture's documents into
    it through Cache::UpdateDatabaseFromCachedXmlFiles, on a cache of its own on cacheRoot (its settings
    file and its XML and img folders go there). The transfer validates on the shared validator, which
    holds the shared DataModel: when no model exists, one is built for the call on an environment of its
    own below cacheRoot, and the environment is reset to the defaults afterwards (install yours after the
    call, or build your model before it). Returns an error text, empty on success. */
juce::String fillDatabaseFromContentFixture (const juce::File& databaseFile,
                                             const juce::File& cacheRoot,
                                             const juce::File& fixtureFolder = LoopbackContentService::publicFixtureFolder());
} // namespace testsupport
