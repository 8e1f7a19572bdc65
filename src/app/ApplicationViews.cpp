#include "app/ApplicationViews.h"

#include "app/BluetoothMidiPairing.h"

// Out of line so each interface's vtable lives in one object file.
MainContentView::~MainContentView() = default;
DeviceInformationView::~DeviceInformationView() = default;
EditorView::~EditorView() = default;
LibraryView::~LibraryView() = default;
AccountView::~AccountView() = default;
ApplicationViews::~ApplicationViews() = default;

// The neutral areas hold no state, so one of each serves every views object.
MainContentView& ApplicationViews::mainContent()
{
    static MainContentView none;
    return none;
}

DeviceInformationView& ApplicationViews::deviceInformation()
{
    static DeviceInformationView none;
    return none;
}

EditorView& ApplicationViews::editor()
{
    static EditorView none;
    return none;
}

LibraryView& ApplicationViews::library()
{
    static LibraryView none;
    return none;
}

AccountView& ApplicationViews::account()
{
    static AccountView none;
    return none;
}

namespace
{
class EmptyPage : public juce::Component
{
public:
    EmptyPage() { setSize (1023, 768); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// The empty page's one area: enabling it and the system's Bluetooth pairing.
class EmptyPageViews : public ApplicationViews
    , private MainContentView
{
public:
    explicit EmptyPageViews (juce::Component& page)
        : content (&page)
    {
    }

    MainContentView& mainContent() override { return *this; }

private:
    void setMainContentEnabled (bool enabled) override
    {
        if (content != nullptr)
            content->setEnabled (enabled);
    }

    void openBluetoothMidiPairing() override { bluetoothmidi::openPairingWindow(); }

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
