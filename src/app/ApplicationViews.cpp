#include "app/ApplicationViews.h"

#include "app/BluetoothMidiPairing.h"

namespace
{
class EmptyPage : public juce::Component
{
public:
    EmptyPage() { setSize (1023, 768); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

class EmptyPageViews : public ApplicationViews
{
public:
    explicit EmptyPageViews (juce::Component& page)
        : content (&page)
    {
    }

    void setMainContentEnabled (bool enabled) override
    {
        if (content != nullptr)
            content->setEnabled (enabled);
    }

    void openBluetoothMidiPairing() override { bluetoothmidi::openPairingWindow(); }

private:
    juce::Component::SafePointer<juce::Component> content;
};
} // namespace

MainContent makeEmptyMainContent()
{
    MainContent content;
    content.component = std::make_unique<EmptyPage>();
    content.views = std::make_unique<EmptyPageViews> (*content.component);
    return content;
}
