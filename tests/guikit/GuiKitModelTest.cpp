// The shipped-model fixture: the program's own content database, a product connected and a preset of
// it selected into the slot, and nothing left running after the model goes.
#include "support/gui/GuiTest.h"

#include "model/DataModel.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
int threadCount()
{
    return static_cast<int> (std::distance (std::filesystem::directory_iterator ("/proc/self/task"), std::filesystem::directory_iterator()));
}

class GuiKitModel : public testsupport::gui::ShippedModelFixture
{
};
} // namespace

TEST_F (GuiKitModel, AShippedPresetOfTheConnectedProductIsSelectedIntoTheSlot)
{
    const auto threadsBefore = threadCount();

    const auto id = selectFixturePreset (35, "Dorvane 2 Delay");
    ASSERT_FALSE (id.isEmpty());

    EXPECT_TRUE (model().connected.load());
    EXPECT_EQ (model().products.getConnectedMidiId(), 35);
    EXPECT_EQ (model().products.getNameOfCurrentlyActiveSonoplateEffect(), "Dorvane 2 Delay");
    EXPECT_EQ (model().getSelectedSonoplateName(), model().getSonoplateNameFromID (id));

    // The model's threads end with it.
    model().stopContentService();
    releaseModel();
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return threadCount() <= threadsBefore; },
                                         "the model's threads to end"))
        << threadCount() << " threads, " << threadsBefore << " before the model";
}
