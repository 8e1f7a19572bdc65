#include "app/ApplicationViews.h"

#include "app/BluetoothMidiPairing.h"

// Out of line so each interface's vtable lives in one object file.
MainContentView::~MainContentView() = default;
DeviceInformationView::~DeviceInformationView() = default;
EditorView::~EditorView() = default;
LibraryView::~LibraryView() = default;
AccountView::~AccountView() = default;
ApplicationViews::~ApplicationViews() = default;

namespace
{
// The neutral areas hold no state, so one of each serves every views object.
template <typename Area>
Area& neutral()
{
    static Area none;
    return none;
}
} // namespace

MainContentView& ApplicationViews::mainContent() { return neutral<MainContentView>(); }
DeviceInformationView& ApplicationViews::deviceInformation() { return neutral<DeviceInformationView>(); }
EditorView& ApplicationViews::editor() { return neutral<EditorView>(); }
LibraryView& ApplicationViews::library() { return neutral<LibraryView>(); }
AccountView& ApplicationViews::account() { return neutral<AccountView>(); }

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
