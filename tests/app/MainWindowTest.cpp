// The main window's part in the process-wide command manager: made on first use, one at a time, emptied
// by the window's destructor.
#include "app/MainWindow.h"

#include "support/gui/GuiEnvironment.h"

#include <gtest/gtest.h>

TEST (MainWindowCommandManager, IsMadeOnFirstUseAndGoesWithTheWindow)
{
    auto window = std::make_unique<MainWindow> ("SonoPlate");
    EXPECT_EQ (applicationCommandManager, nullptr);

    auto* manager = MainWindow::getApplicationCommandManager();
    ASSERT_NE (manager, nullptr);
    EXPECT_EQ (manager, applicationCommandManager.get());
    EXPECT_EQ (MainWindow::getApplicationCommandManager(), manager);

    window.reset();
    EXPECT_EQ (applicationCommandManager, nullptr);
}
