#include "shell/MainContentComponent.h"

MainContentComponent::MainContentComponent (const PageFactories& factories)
{
    if (factories.makeLibraryPage != nullptr)
        libraryPage = factories.makeLibraryPage (*this);
    if (factories.makeAccountPages != nullptr)
        accountPages = factories.makeAccountPages (*this);
    if (factories.makeDeveloperPage != nullptr)
        developerPage = factories.makeDeveloperPage (*this);

    addAndMakeVisible (contentArea);
    for (auto* holder : { &emptyContentHolder, &detailViewHolder, &editorHolder, &developerViewHolder })
        contentArea.addChildComponent (*holder);
}

MainContentComponent::~MainContentComponent() = default;

void MainContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void MainContentComponent::resized() {}

void MainContentComponent::timerCallback (int) {}

juce::ApplicationCommandTarget* MainContentComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void MainContentComponent::getAllCommands (juce::Array<juce::CommandID>&) {}

void MainContentComponent::getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) {}

bool MainContentComponent::perform (const juce::ApplicationCommandTarget::InvocationInfo&)
{
    return false;
}

void MainContentComponent::showDialog (juce::Component&)
{
    dialogShowing = true;
}
