#include "support/gui/GuiEnvironment.h"

#include "support/gui/JuceX11.h"
#include "support/juce/RecordingMessageListener.h"

#include "app/MainWindow.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <memory>
#include <stdexcept>

namespace testsupport::gui
{
namespace
{
std::unique_ptr<PrivateDisplay>& currentDisplay()
{
    static std::unique_ptr<PrivateDisplay> display;
    return display;
}

// JUCE reads typed text through Xlib in the environment's locale; without a UTF-8 character set,
// letters beyond ASCII would not arrive as typed.
void ensureUtf8CharacterSet()
{
    const std::string saved = std::setlocale (LC_CTYPE, nullptr);
    const char* chosen = std::setlocale (LC_CTYPE, "");
    const bool utf8 = chosen != nullptr && std::string (nl_langinfo (CODESET)) == "UTF-8";
    std::setlocale (LC_CTYPE, saved.c_str());

    if (utf8)
        return;

    // LC_ALL would override the character set: its value moves to LANG, which keeps the other
    // categories as they were.
    if (const char* all = std::getenv ("LC_ALL"); all != nullptr && *all != 0)
    {
        ::setenv ("LANG", all, 1);
        ::unsetenv ("LC_ALL");
    }
    ::setenv ("LC_CTYPE", "C.UTF-8", 1);
}

// Reports a server that ended while a test waited, once.
void checkServerAlive()
{
    static bool reported = false;
    auto& display = currentDisplay();
    if (display != nullptr && ! reported && ! display->isRunning())
    {
        reported = true;
        ADD_FAILURE() << "the test's private X server " << display->name() << " has ended: " << display->describeEnd();
    }
}

class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ensureUtf8CharacterSet();

        try
        {
            currentDisplay() = std::make_unique<PrivateDisplay>();
        }
        catch (const std::exception& e)
        {
            FAIL() << "cannot start the test's private X display: " << e.what();
        }

        // After DISPLAY names the private server: JUCE opens its connection to that one.
        juceGui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::Desktop::getInstance().getDisplays();
        ASSERT_NE (detail::juceDisplay(), nullptr) << "JUCE could not open " << currentDisplay()->name();

        // A view a test shows without the program's look and feel paints with JUCE's own default, which
        // has the program's colour ids too, as in the program.
        qv_LookAndFeel::setPaletteColours (juce::LookAndFeel::getDefaultLookAndFeel());

        setPumpStepHook ([]
                         {
                             detail::dispatchQueuedXEvents();
                             checkServerAlive(); });
    }

    void TearDown() override
    {
        setPumpStepHook ({});

        // The command manager listens to the desktop, which goes with JUCE's GUI: it must go first.
        applicationCommandManager.reset();
        juceGui.reset();

        if (auto& display = currentDisplay())
        {
            display->stop();
            display.reset();
        }
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceGui;
};
} // namespace

PrivateDisplay& display()
{
    auto& current = currentDisplay();
    if (current == nullptr)
    {
        ADD_FAILURE() << "no private X display: only suites declared GUI (sonoplate_add_tests (<folder> GUI ...)) have one";
        throw std::logic_error ("no private X display in this test program");
    }
    return *current;
}

bool settle (int boundMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (boundMs);
    auto timeLeft = [deadline]
    {
        const auto now = juce::Time::getMillisecondCounter();
        return now >= deadline ? 0 : static_cast<int> (deadline - now);
    };

    do
    {
        detail::syncJuceConnection();
        detail::dispatchQueuedXEvents();

        bool roundTripsRan = true;
        for (int trip = 0; trip < 2 && roundTripsRan; ++trip)
        {
            auto arrived = std::make_shared<bool> (false);
            juce::MessageManager::callAsync ([arrived]
                                             { *arrived = true; });
            roundTripsRan = pumpUntil ([arrived]
                                       { return *arrived; },
                                       std::max (timeLeft(), 1));
        }

        detail::syncJuceConnection();
        if (roundTripsRan && ! detail::juceHasQueuedEvents())
            return true;
    } while (timeLeft() > 0);

    ADD_FAILURE() << "the display did not settle within " << boundMs << " ms: JUCE still had X events or messages to handle";
    return false;
}

// Referenced by the registration object that every GUI suite links, so the linker keeps this file.
void registerEnvironment()
{
    ::testing::AddGlobalTestEnvironment (new GuiEnvironment());
}
} // namespace testsupport::gui
