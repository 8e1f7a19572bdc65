#include "app/Application.h"

const juce::String BriskoApplication::getApplicationName()
{
    return "SonoPlate";
}

const juce::String BriskoApplication::getApplicationVersion()
{
    return SONOPLATE_VERSION_STRING;
}

void BriskoApplication::initialise (const juce::String&)
{
    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}

void BriskoApplication::shutdown()
{
    mainWindow.reset();
}

void BriskoApplication::systemRequestedQuit()
{
    quit();
}
