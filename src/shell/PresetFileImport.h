// Reading exported preset files (.spr) back into the database as user presets of the current account.
// No window: the main content's import command runs it on a thread of its own and shows the notice.
#pragma once

#include "entities/BoundedJson.h"
#include "entities/ImportedPreset.h"
#include "products/ApplicationSpecificProductTable.h"
#include "storage/SonoplateStorage.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace presetimport
{
// A bigger file holds more text than the JSON reader takes: skipped, and never read further than that.
inline constexpr juce::int64 maximumFileSize = 2 + boundedjson::maximumBytes;
// The highest number a name gets to make it unique for its product; beyond it the file is not imported.
inline constexpr int maximumNameSuffix = 1000;
// Files stored in one transaction: one commit (and its wait for the disk) serves them all, and other
// writers wait no longer than these few take.
inline constexpr int maximumFilesPerTransaction = 32;

// The name under which a preset for the product would be stored: name, else name + " (k)" with the
// lowest free k from 1; empty when none up to maximumNameSuffix is free. A name equal to alsoTaken
// counts as taken too. One query, whatever the number of names taken.
juce::String uniqueName (SonoplateStorage& storage, const juce::String& name, int midiId, const juce::String& alsoTaken = {});

/*  Imports every file in order; the number of presets stored or updated. A file is skipped (with a log
    line) unless it is an existing ".spr" file (case-sensitive) of more than 200 bytes and at most
    maximumFileSize, whose checksum matches, whose text is a JSON object naming a preset of a product of
    this application (applicationProducts) with a template that product supports and data that passes
    its validation. The name is the file name without ".spr". A file whose id is stored already updates
    that preset when it is a user preset of the current account with the same template, and is stored
    as a new preset otherwise. Files are read with no lock held, then stored a few at a time in one
    transaction, where their names are found: a preset is stored whole or not at all. Any thread; the
    storage takes its own locks. */
int importFiles (const juce::Array<juce::File>& files,
                 SonoplateStorage& storage,
                 std::span<const std::uint8_t> key,
                 const productDefinitions::ApplicationSpecificProductTable& applicationProducts);

/*  An import on a thread of its own, so the window stays alive however many files it takes: the files
    done so far can be read at any time, and the end is handed to the message thread. Destroying it
    ends the import between two files (the files read so far are stored, each whole) and waits for
    that. */
class ImportThread : private juce::Thread
{
public:
    // finished runs on the message thread with the number of presets stored or updated, once, when the
    // last file is done; never after a stop was asked for.
    ImportThread (juce::Array<juce::File> files,
                  SonoplateStorage& storage,
                  std::vector<std::uint8_t> key,
                  productDefinitions::ApplicationSpecificProductTable applicationProducts,
                  std::function<void (int imported)> finished);
    ~ImportThread() override;

    int getNumFiles() const noexcept { return files.size(); }
    int getFilesDone() const noexcept { return filesDone.load(); }

    // The import ends once the files it has read are stored; the destructor asks the same and waits.
    void requestStop() { signalThreadShouldExit(); }

private:
    void run() override;

    const juce::Array<juce::File> files;
    SonoplateStorage& storage;
    const std::vector<std::uint8_t> key;
    const productDefinitions::ApplicationSpecificProductTable applicationProducts;
    const std::function<void (int)> finished;
    std::atomic<int> filesDone { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportThread)
};
} // namespace presetimport
