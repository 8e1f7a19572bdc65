// The model on the synthetic content database in a temporary folder, its entity index filled: what the
// benchmarks over a large library share. The model goes, and its environment with it, when this does.
#pragma once

#include "BenchFailure.h"

#include "model/DataModel.h"
#include "storage/DBalQueries.h"
#include "support/TempFolder.h"
#include "support/juce/ContentFixture.h"

#include <memory>

namespace benchsupport
{
class SyntheticContentModel
{
public:
    SyntheticContentModel (const char* folderName, int presetCount, const testsupport::SyntheticExtras& extras = {})
        : folder (folderName)
    {
        environment.cacheRoot = juce::File (juce::String (folder.path().string())).getChildFile ("cache");

        if (! environment.cacheRoot.createDirectory()
            || ! testsupport::createSyntheticDatabase (environment.cacheRoot.getChildFile ("databaseV1.sqlite3"), presetCount, extras))
            fail ("the synthetic database could not be made");

        if (! ModelEnvironment::install (environment))
            fail ("the model environment could not be installed");

        model = std::make_unique<juce::SharedResourcePointer<DataModel>>();
        auto& storage = model->get().storage;
        auto* index = dynamic_cast<appdatabase::LocalEntityIndex*> (storage.cache.get());

        if (index == nullptr)
            fail ("the storage has no local entity index");

        testsupport::fillEntityIndex (*index, *storage.database);
    }

    ~SyntheticContentModel()
    {
        model.reset();
        ModelEnvironment::uninstall();
    }

    DataModel& get() { return model->get(); }

private:
    testsupport::TempFolder folder;
    ModelEnvironment environment;
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> model;

    JUCE_DECLARE_NON_COPYABLE (SyntheticContentModel)
};
} // namespace benchsupport
