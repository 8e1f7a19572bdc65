// links: sonoplate::shell sonoplate::library sonoplate::shippedcontent sonoplate::test_support_juce sonoplate::test_display
// Importing 1,000 preset files at once (goal: within 10 s, the window answering within 100 ms
// throughout): 1,000 copies of one preset (one name, each copy the next free number of it) and 1,000
// different presets of the largest file the import takes. Argument 0: the import's own work, file after
// file; argument 1: the import command of the main content as a user gives it (the import on its thread
// behind the progress dialog, the notice at the end), with the longest time the message thread went
// without running a 1 ms timer ("longest stall ms") and the process's peak growth. The rows it stored
// are deleted between iterations, untimed.
#include "BenchFailure.h"
#include "PeakMemory.h"

#include "app/ApplicationCommandIds.h"
#include "entities/SprFile.h"
#include "library/LibrarianPage.h"
#include "products/ProductDefinitions.h"
#include "shell/MainContentComponent.h"
#include "shell/PresetFileImport.h"
#include "support/TempFolder.h"
#include "support/gui/PrivateDisplay.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <set>

namespace
{
using benchsupport::fail;

constexpr int fileCount = 1000;

testsupport::gui::PrivateDisplay& privateDisplay()
{
    static testsupport::gui::PrivateDisplay display;
    return display;
}

// The longest gap between two runs of a 1 ms timer on the message thread.
class StallMeter : private juce::Timer
{
public:
    StallMeter()
    {
        last = juce::Time::getMillisecondCounterHiRes();
        startTimer (1);
    }

    ~StallMeter() override { stopTimer(); }

    double longestMs() const { return longest; }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        longest = juce::jmax (longest, now - last);
        last = now;
    }

    double last = 0.0, longest = 0.0;
};

class Setup
{
public:
    Setup()
    {
        // The content database the program carries, written on the first start.
        environment.cacheRoot = juce::File (juce::String (folder.path().string())).getChildFile ("cache");
        environment.storage.embeddedResources = &BinaryData::getNamedResource;
        if (! ModelEnvironment::install (environment))
            fail ("the model environment could not be installed");

        model = std::make_unique<juce::SharedResourcePointer<DataModel>>();
        key.assign (dataModel().exportKey.get(), dataModel().exportKey.get() + dataModel().exportKeyLength);

        const auto good = importablePreset();
        const auto files = juce::File (juce::String (folder.path().string())).getChildFile ("files");

        // One preset a thousand times, each copy in a folder of its own under the same name.
        const auto copyText = exportText (*good, {});
        for (int i = 0; i < fileCount; ++i)
            copies.add (write (files.getChildFile ("copy" + juce::String (i)).getChildFile ("Lead.spr"), copyText));

        // A thousand presets whose files are as large as the import takes.
        for (int i = 0; i < fileCount; ++i)
        {
            const auto name = "Large " + juce::String (i);
            auto text = exportText (*good, "d");
            const auto room = (int) (presetimport::maximumFileSize - 2 - (juce::int64) text.getNumBytesAsUTF8()) + 1;
            text = exportText (*good, juce::String::repeatedString ("d", room));
            largest.add (write (files.getChildFile (name + ".spr"), text));

            if (largest.getLast().getSize() != presetimport::maximumFileSize)
                fail ("a large file is not of the size meant");
        }

        for (const auto& preset : dataModel().storage.getAllSonoplates())
            storedBefore.insert (preset->id);
    }

    ~Setup()
    {
        model.reset();
        ModelEnvironment::uninstall();
    }

    DataModel& dataModel() { return model->get(); }

    int countImported()
    {
        int count = 0;
        for (const auto& preset : dataModel().storage.getAllSonoplates())
            count += storedBefore.count (preset->id) == 0 ? 1 : 0;
        return count;
    }

    // Deletes what an iteration stored.
    void removeImported()
    {
        for (const auto& preset : dataModel().storage.getAllSonoplates())
            if (storedBefore.count (preset->id) == 0)
                dataModel().storage.database->deleteSonoplate (preset->id);
    }

    juce::Array<juce::File> copies, largest;
    std::vector<std::uint8_t> key;

private:
    // A stored preset whose export the import takes (a product of this application, its data valid).
    BE_Sonoplate::Ptr importablePreset()
    {
        const auto table = dataModel().products.getApplicationTable();
        for (const auto& preset : dataModel().storage.getAllSonoplates())
        {
            if (preset->modelId == 0 || table.findFirst (preset->modelId) == nullptr || preset->data.getSize() == 0 || preset->data.getSize() % 4 != 0)
                continue;

            std::vector<int> words;
            const auto* b = static_cast<const unsigned char*> (preset->data.getData());
            for (size_t i = 0; i < preset->data.getSize(); i += 4)
                words.push_back ((int) (((unsigned) b[i] << 24) | ((unsigned) b[i + 1] << 16) | ((unsigned) b[i + 2] << 8) | (unsigned) b[i + 3]));

            if (ProductDefinitions::productSupportsSonoplateEffectTemplate (preset->modelId, preset->sonoplateEffectName.toStdString())
                && ProductDefinitions::validateSonoplateData (preset->modelId, preset->sonoplateEffectName.toStdString(), words))
                return preset;
        }

        fail ("no shipped preset passes the import's checks");
    }

    static juce::String exportText (const BE_Sonoplate& preset, const juce::String& description)
    {
        juce::var json;
        if (! juce::JSON::parse (preset.toImportExportJson(), json).wasOk() || json.getDynamicObject() == nullptr)
            fail ("the preset's export is no JSON object");

        json.getDynamicObject()->setProperty ("sonoplateId", "");
        json.getDynamicObject()->setProperty ("description", description);
        return juce::JSON::toString (json, true);
    }

    juce::File write (const juce::File& file, const juce::String& text)
    {
        const auto bytes = sprfile::encode (text, key);
        if (! file.getParentDirectory().createDirectory().wasOk() || ! file.replaceWithData (bytes.getData(), bytes.getSize()))
            fail ("a preset file could not be written");
        return file;
    }

    testsupport::gui::PrivateDisplay& display = privateDisplay();
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-bench-preset-import" };
    ModelEnvironment environment;
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> model;
    std::set<juce::String> storedBefore;
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// The main content as the program builds it, with the library page.
struct ProgramContent
{
    ProgramContent()
    {
        ShellOptions options;
        options.pages.makeLibraryPage = makeProgramLibraryPage;
        content = std::make_unique<MainContentComponent> (options);
        content->setSize (1200, 800);
        content->addToDesktop (0);
        content->setVisible (true);
    }

    ~ProgramContent() { content.reset(); }

    std::unique_ptr<MainContentComponent> content;
};

void ImportOf1000Files (benchmark::State& state)
{
    auto& s = setup();
    const auto& files = state.range (0) == 0 ? s.copies : s.largest;
    const bool throughTheWindow = state.range (1) == 1;
    std::unique_ptr<ProgramContent> program;
    if (throughTheWindow)
        program = std::make_unique<ProgramContent>();

    int imported = 0;
    double stallMs = 0.0, peakMiB = 0.0;

    for (auto _ : state)
    {
        const benchsupport::PeakMemory peak;

        if (! throughTheWindow)
        {
            imported = presetimport::importFiles (files, s.dataModel().storage, s.key, s.dataModel().products.getApplicationTable());
        }
        else
        {
            auto& content = *program->content;
            dynamic_cast<LibrarianPage&> (*content.libraryPage).librarian.filesToImport = files;
            const StallMeter stalls;
            MainContentComponent::invokeCommand (0x800110);

            while (content.presetImport != nullptr)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            stallMs = juce::jmax (stallMs, stalls.longestMs());
            imported = content.popupWindow.popupComponent == &content.dialogs.get<ImportedSonoplateSuccessfullyDialog>() ? s.countImported() : 0;
            MainContentComponent::invokeCommand (ApplicationCommandIds::hideProgressDialog);
        }

        peakMiB = juce::jmax (peakMiB, peak.growthMiB());

        state.PauseTiming();
        s.removeImported();
        state.ResumeTiming();
    }

    if (imported != fileCount)
        state.SkipWithError ("not every file was imported");

    state.SetLabel (state.range (0) == 0 ? "1000 copies of one preset" : "1000 presets of the largest size");
    state.counters["peak MiB"] = peakMiB;
    if (throughTheWindow)
        state.counters["longest stall ms"] = stallMs;
}

BENCHMARK (ImportOf1000Files)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 0, 1 })->Args ({ 1, 1 })->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
} // namespace
