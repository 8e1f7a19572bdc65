// The detail pane in a window of the private display, on the library view model over the shared model:
// the look and feel installed, a recording command target for the pane's commands, the gateway's
// listener recording what the pane posts, file choosers the test answers, and a clock the test sets.
#pragma once

#include "app/ApplicationCommandIds.h"
#include "library/DetailView.h"
#include "ui/FileChoosers.h"
#include "ui/LookAndFeel.h"

#include "library/LibraryFixture.h"
#include "support/gui/GuiTest.h"

#include <optional>
#include <vector>

namespace detailviewtests
{
namespace gui = testsupport::gui;
namespace fx = testsupport::fixture;
namespace ids = ApplicationCommandIds;

using librarytests::object;
using librarytests::Props;

// Records each choice; answers at once with answer, or keeps done for the test when there is none.
class AnsweringChoosers : public ui::FileChoosers
{
public:
    void choose (const ui::FileChoice& choice, ui::FileChoiceDone done) override
    {
        requests.push_back (choice);
        if (answer.has_value())
            done (*answer);
        else
            pending = std::move (done);
    }

    std::optional<juce::Array<juce::File>> answer;
    std::vector<ui::FileChoice> requests;
    ui::FileChoiceDone pending;
};

// A message of its own type, posted after what a test waits to see not arriving: the queue keeps order.
struct Sentinel : juce::Message
{
};

class DetailViewTest : public librarytests::LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        lookAndFeel.makeDefault();
        imageDir = juce::File (BE_Base::imageDir);
        ASSERT_TRUE (imageDir.isDirectory());
        gatewayHolder = std::make_unique<juce::SharedResourcePointer<UItoGenericJuceGateway>>();
        gateway().listener = &applicationListener;
        commands = std::make_unique<gui::RecordingCommandTarget> (std::vector<juce::CommandID> { ids::editSonoplate, ids::userProfileImageAdded, ids::sendDetailSonoplateToDevice, ids::sonoplateExported });
    }

    void TearDown() override
    {
        window.reset();
        pane.reset();
        commands.reset();
        gateway().listener = nullptr;
        gatewayHolder.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        LibraryFixture::TearDown();
    }

    UItoGenericJuceGateway& gateway() { return gatewayHolder->get(); }

    DetailViewOptions testOptions()
    {
        DetailViewOptions options;
        options.clock = [this]
        { return clockMs; };
        options.videoHost = "video.example.com";
        return options;
    }

    DetailView& showPane (int width = 900, int height = 620, std::optional<DetailViewOptions> options = std::nullopt)
    {
        window.reset();
        pane = std::make_unique<DetailView> (options.has_value() ? *options : testOptions());
        pane->setSize (width, height);
        window = std::make_unique<gui::TestWindow> (*pane, juce::Rectangle<int>(), &lookAndFeel);
        return *pane;
    }

    SonoPlateView& view() { return pane->getSonoplateView(); }

    template <typename Type = juce::Component>
    Type& child (const char* name)
    {
        auto* found = dynamic_cast<Type*> (gui::findByName (view(), name));
        if (found == nullptr)
            throw std::runtime_error (std::string ("no child ") + name);
        return *found;
    }

    juce::String storeText() { return child<juce::Button> ("storeButton").getButtonText(); }

    // The detail item the view model builds for a stored preset, as the library page hands it on.
    juce::var detailItemOf (const juce::String& id)
    {
        model().setSelectedSonoplate (id);
        juce::var document;
        EXPECT_TRUE (juce::JSON::parse (vm().refreshDetailView (false), document).wasOk());
        const auto* items = document[Library::jsonKeyItems].getArray();
        EXPECT_TRUE (items != nullptr && items->size() == 1) << id;
        return items != nullptr && ! items->isEmpty() ? items->getFirst() : juce::var();
    }

    // The view model's item for a stored user preset, as one the user may edit (the view model decides
    // that from the content's flags, which the named database leaves off for the local artist).
    juce::var editableItemOf (const juce::String& id)
    {
        auto result = detailItemOf (id);
        if (auto* o = result.getDynamicObject())
            o->setProperty (Library::jsonKeySonoplateCanBeEdited, true);
        return result;
    }

    // A hand-made item: a preset of the connected product that can be stored, with the given keys on top.
    static juce::var item (const Props& extra = {})
    {
        Props props {
            { Library::jsonKeySonoplateId, fx::bertClean },
            { Library::jsonKeyPrimaryText, "Clean Machine" },
            { Library::jsonKeySecondaryText, "Bert Bolt" },
            { Library::jsonKeySonoplateIsForConnectedProduct, true },
            { Library::jsonKeySonoplateCanBeEdited, true },
            { Library::jsonKeyProductType, "Pedal" },
            { Library::jsonKeyProductFormType, "sonoplate j4 type pedal" },
        };
        for (const auto& [key, value] : extra)
        {
            props.erase (std::remove_if (props.begin(), props.end(), [&key = key] (const auto& p)
                                         { return p.first == key; }),
                         props.end());
            props.emplace_back (key, value);
        }
        return object (props);
    }

    // A picture in the image folder, filled by paint.
    juce::String writePicture (const juce::String& name, int width, int height, const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (image);
            paint (g);
        }
        const auto file = imageDir.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file.getFullPathName();
    }

    std::vector<juce::CommandID> invokedIds() const
    {
        std::vector<juce::CommandID> result;
        for (const auto& invocation : commands->getInvocations())
        {
            EXPECT_EQ (invocation.delivery, gui::RecordingCommandTarget::Delivery::synchronous) << invocation;
            result.push_back (invocation.commandId);
        }
        return result;
    }

    // Posts a sentinel after whatever the pane may have posted and pumps until it arrives: what the
    // pane posted has arrived by then.
    void drainPostedMessages()
    {
        applicationListener.postMessage (new Sentinel());
        testsupport::pumpUntil ([this]
                                {
                                    for (const auto& message : applicationListener.getMessages())
                                        if (message.type == -1)
                                            return true;
                                    return false; });
    }

    int postedFavouriteChanges() const { return applicationListener.countOf (56); }

    qv_LookAndFeel lookAndFeel;
    juce::File imageDir;
    juce::uint32 clockMs = 100000;
    testsupport::RecordingMessageListener applicationListener;
    std::unique_ptr<juce::SharedResourcePointer<UItoGenericJuceGateway>> gatewayHolder;
    std::unique_ptr<gui::RecordingCommandTarget> commands;
    std::unique_ptr<DetailView> pane;
    std::unique_ptr<gui::TestWindow> window;
};
} // namespace detailviewtests
