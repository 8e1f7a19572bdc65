// The shared model: its environment, construction and destruction order, the connection switch, the
// product lookups, the modifier colours, the enum-text splitter and the texts fixed at construction.
#include "support/juce/DataModelFixture.h"
#include "ModelTestSupport.h"

#include "model/ApplicationVersion.h"
#include "products/ApplicationSpecificProductDefinitions.h"
#include "support/juce/RecordingContentService.h"

#include <mutex>

using namespace modeltests;

namespace
{
// Shared between the factories and the test: what happened, in order.
struct EventLog
{
    // Takes the mutex for each append, so entries written from different threads line up in one
    // sequence without corrupting the vector.
    void add (const std::string& event)
    {
        const std::lock_guard<std::mutex> hold (mutex);
        events.push_back (event);
    }

    // Returns a copy made under the lock, so the caller can compare or index it while others keep
    // adding. A reference would outlive the lock.
    std::vector<std::string> get() const
    {
        const std::lock_guard<std::mutex> hold (mutex);
        return events;
    }

    // Mutable because get() is const and still has to lock it.
    mutable std::mutex mutex;
    std::vector<std::string> events;
};

// The storage's default lookup, as a cache factory of a content hook.
std::unique_ptr<appdatabase::EntityLookup> localIndex (SettingsStorage&, const juce::File&, appdatabase::DBalQueries&)
{
    // Ignores its three arguments, which are there only to match the signature the hook expects,
    // and hands the caller ownership of a new index.
    return std::make_unique<appdatabase::LocalEntityIndex>();
}

// A content service that records its life and what it saw of the model when it was made.
class RecordingContentService : public testsupport::RecordingContentService
{
public:
    // Runs while the model is still being built. It keeps a plain reference to the model, which
    // must outlive the service, and a share in the log, so entries can still be read once both are
    // gone.
    RecordingContentService (DataModel& m, std::shared_ptr<EventLog> l)
        : model (m)
        , log (std::move (l))
    {
        // The product count goes into the entry as proof of order: a full count here means the
        // products were loaded before the service was made.
        log->add ("content made, " + juce::String (model.products.products.size()).toStdString() + " products");
    }

    // Reads the model's product list once more, so the model must destroy the service while that
    // list is still alive. A count equal to the one logged at construction shows that it did.
    ~RecordingContentService() override
    {
        log->add ("content destroyed, " + juce::String (model.products.products.size()).toStdString() + " products");
    }

    // Only logs. The object stays alive and owned by the model, which lets the test tell stopping
    // from destroying.
    void stop() override { log->add ("content stopped"); }

    DataModel& model;
    std::shared_ptr<EventLog> log;
};

// Makes a parser for every product that names one and logs the first parser's destruction.
class LoggingParserFactory : public HardwareStatusParserFactory
{
public:
    explicit LoggingParserFactory (std::shared_ptr<EventLog> l)
        : log (std::move (l))
    {
    }

    // A product with an empty class name gets no parser and isn't counted, so made counts real
    // parsers only. The integer and the flag play no part here.
    std::unique_ptr<HardwareStatusPackageParser> createParser (const juce::String& className, int, bool) const override
    {
        if (className.isEmpty())
            return nullptr;

        ++made;
        return std::make_unique<Parser> (*log);
    }

    // Mutable because createParser() is const in the interface, yet has to count.
    mutable int made = 0;

private:
    // Holds the log by plain reference, so a parser must not outlive it. The factory and the test
    // each hold a share that keeps the log alive until the model has been released.
    struct Parser : public HardwareStatusPackageParser
    {
        explicit Parser (EventLog& l)
            : log (l)
        {
        }

        ~Parser() override
        {
            // Collapses a run of destructions into one entry, so the expected log doesn't depend
            // on how many products have parsers. With three parsers, the first finds "content
            // destroyed, ..." at the end and adds its entry; the other two find "parser destroyed"
            // and add nothing. The empty check comes first because back() on an empty vector is
            // undefined.
            if (log.get().empty() || log.get().back() != "parser destroyed")
                log.add ("parser destroyed");
        }

        void parseHardwareStatusPackage (juce::Array<juce::uint8>&) override {}
        void clearValues() override {}

        EventLog& log;
    };

    std::shared_ptr<EventLog> log;
};

// Linear search that returns the first match, or null when the model has no such product. The
// model keeps ownership, so the pointer is valid only until the model is released.
const Product* productWithId (DataModel& model, int midiId)
{
    for (const auto* p : model.products.products)
        if (p->midiId == midiId)
            return p;

    return nullptr;
}
} // namespace

//==============================================================================
TEST_F (DataModelFixture, EnvironmentCannotChangeWhileAModelExists)
{
    auto& first = model();
    EXPECT_TRUE (ModelEnvironment::modelExists());
    // With a model alive, both calls must refuse by returning false: the model was built from the
    // installed environment and the two have to stay in step.
    EXPECT_FALSE (ModelEnvironment::install (ModelEnvironment()));
    EXPECT_FALSE (ModelEnvironment::uninstall());

    // A second holder shares the same model.
    const juce::SharedResourcePointer<DataModel> second;
    // SharedResourcePointer counts references to one object per type, so equal addresses prove
    // that no second model was built.
    EXPECT_EQ (&second.get(), &first);

    // Drops only the fixture's reference. The count goes from two to one, so the model survives
    // until second leaves scope.
    releaseModel();
    EXPECT_TRUE (ModelEnvironment::modelExists()); // the second holder keeps it
}

TEST_F (DataModelFixture, WithoutAnEnvironmentTheShippedProductsAndNoServicesApply)
{
    // Has to come before the first holder, since uninstalling is refused while a model exists. For
    // the same reason the test makes its own holder instead of calling model().
    ASSERT_TRUE (ModelEnvironment::uninstall());
    const juce::SharedResourcePointer<DataModel> model;

    const auto ids = ApplicationSpecificProductDefinitions::getMidiIdsForApplication();
    ASSERT_EQ (model->products.products.size(), static_cast<int> (ids.size()));
    EXPECT_EQ (model->serviceInterface, nullptr);
    model->stopContentService(); // without a service: nothing to stop

    // Without an environment there is no parser factory, so code that uses a product's parser has
    // to expect null.
    for (const auto* product : model->products.products)
        EXPECT_EQ (product->hardwareStatusPackageParser, nullptr);
}

TEST_F (DataModelFixture, ContentServiceIsMadeAfterTheProductsAndGoesBeforeThem)
{
    // The test keeps its own share, because the log is read after the model, and the service
    // inside it, have been destroyed.
    auto log = std::make_shared<EventLog>();
    auto parsers = std::make_shared<LoggingParserFactory> (log);
    // The environment has to be filled in before the first model() call, as parsers and service
    // are made during the model's construction.
    environment.parserFactory = parsers;
    environment.contentHook = { &localIndex, [log] (DataModel& m)
                                { return std::make_unique<RecordingContentService> (m, log); } };

    auto& m = model();
    // Guards the last expectation below: if no product had a parser, no "parser destroyed" entry
    // could appear.
    EXPECT_GT (parsers->made, 0);
    ASSERT_NE (m.serviceInterface, nullptr);
    const auto* service = m.serviceInterface.get();
    const auto count = std::to_string (m.products.products.size());
    EXPECT_EQ (log->get(), (std::vector<std::string> { "content made, " + count + " products" }));

    // Stopping leaves the service in place until the model goes.
    m.stopContentService();
    // Compares the address taken before the stop, so a service that had been removed or replaced
    // would show up.
    EXPECT_EQ (m.serviceInterface.get(), service);
    releaseModel();
    // The order is the rule to keep: stop, then the service, then the products with their parsers.
    // The unchanged count in the "content destroyed" entry shows the list was still whole when the
    // service went.
    EXPECT_EQ (log->get(), (std::vector<std::string> { "content made, " + count + " products", "content stopped", "content destroyed, " + count + " products", "parser destroyed" }));
}

// Everything the application asks of the content service goes through the seam the hook installed.
TEST_F (DataModelFixture, AServiceInstalledThroughTheContentHookReceivesTheCalls)
{
    // Observes only. The model owns the service, so this pointer is usable just while the model
    // lives. It is filled when the hook runs, during the first model() call.
    testsupport::RecordingContentService* service = nullptr;
    environment.contentHook = { &localIndex, [&service] (DataModel&)
                                {
                                    auto made = std::make_unique<testsupport::RecordingContentService>();
                                    service = made.get();
                                    return made;
                                } };

    ASSERT_NE (model().serviceInterface, nullptr);
    // Calls go through the base interface, while service reaches the same object to set its
    // answers and read its recording.
    ContentService& seam = *model().serviceInterface;
    seam.setListener (nullptr);
    EXPECT_TRUE (seam.startInitThread());
    EXPECT_TRUE (seam.startPeriodicUpdate());
    EXPECT_TRUE (seam.startActivatedBetaContentDownload ({ "A", "B" }));
    EXPECT_TRUE (seam.startAllBetaContentDownload ({ "C" }));
    EXPECT_TRUE (seam.startCleanDBAndDownloadPublicContent());
    // From here on, start calls report failure. The result has to travel back through the
    // interface, and the call is still recorded.
    service->startsSucceed = false;
    EXPECT_FALSE (seam.startDownloadAndUpdatePublicContent());
    service->updateState = 3;
    EXPECT_EQ (seam.CheckForUpdatesOnServer(), 3);

    {
        // The inner block sets the lock's lifetime: the depth is 1 inside it and back to 0 once
        // holding is destroyed. This gives the "lock" and "unlock" entries around the four calls.
        const ContentService::ScopedLock holding (seam);
        EXPECT_EQ (service->lockDepth(), 1);
        EXPECT_TRUE (seam.checkServer());
        EXPECT_TRUE (seam.forceTransfer ({}));
        EXPECT_TRUE (seam.forceTransfer ("BETA"));
        seam.reloadIndex();
    }

    EXPECT_EQ (service->lockDepth(), 0);
    model().stopContentService();

    // The order is that of the calls above. CheckForUpdatesOnServer() leaves no entry, and the
    // empty argument of the first forceTransfer() gives "forceTransfer " with its trailing space.
    const std::vector<std::string> expected { "setListener",
                                              "startInitThread",
                                              "startPeriodicUpdate",
                                              "startActivatedBetaContentDownload A,B",
                                              "startAllBetaContentDownload C",
                                              "startCleanDBAndDownloadPublicContent",
                                              "startDownloadAndUpdatePublicContent",
                                              "lock",
                                              "checkServer",
                                              "forceTransfer ",
                                              "forceTransfer BETA",
                                              "reloadIndex",
                                              "unlock",
                                              "stop" };
    EXPECT_EQ (service->calls(), expected);
}

TEST_F (DataModelFixture, ConstructionFixesTheTextsAndTheExportKey)
{
    // The files have to exist under this root before model() is called, because the texts are read
    // once, during construction.
    const auto platform = environment.platformRoot;
    ASSERT_TRUE (platform.getChildFile ("etc").createDirectory().wasOk());
    ASSERT_TRUE (platform.getChildFile ("etc/os-release").replaceWithText ("PRETTY_NAME=\"Test OS 1\"\n"));
    ASSERT_TRUE (platform.getChildFile ("sys/class/dmi/id").createDirectory().wasOk());
    ASSERT_TRUE (platform.getChildFile ("sys/class/dmi/id/product_name").replaceWithText ("Bench 9\n"));

    auto& m = model();
    // The quotes and the line break of the file are gone: PRETTY_NAME="Test OS 1" becomes Test OS
    // 1. The product name loses its line break in the same way.
    EXPECT_EQ (m.osVersionText, "Test OS 1");
    EXPECT_EQ (m.hardwareModel, "Bench 9");
    EXPECT_EQ (m.applicationVersionText, "4.7.00-4.7.0");
    EXPECT_EQ (m.applicationBuildNumber, DataModel::getApplicationBuildNumber());
    EXPECT_EQ (m.privacyPolicyUrl, applicationVersion::privacyPolicyUrl());
    EXPECT_EQ (m.emptyContentMessage, "");
    EXPECT_FALSE (m.connected);

    // An assertion that ends the test on failure, because the comparison below reads 141 bytes
    // from the buffer.
    ASSERT_EQ (m.exportKeyLength, 141);
    EXPECT_EQ (m.exportKeyText, applicationVersion::exportKeyText());
    EXPECT_EQ (std::memcmp (m.exportKey.get(), m.exportKeyText.toRawUTF8(), 141), 0);
    // Index 141 lies just past the key, so the buffer holds at least 142 bytes and ends in a zero
    // that exportKeyLength doesn't count.
    EXPECT_EQ (m.exportKey[141], 0);

    // The connected product and its accessor are bound to this model.
    EXPECT_EQ (m.connectedProduct.dataModel, &m);
    EXPECT_EQ (&m.connectedProduct.activeSlot.getDataModel(), &m);

    // The layout record lives while the model holds it.
    const juce::SharedResourcePointer<ViewModel> viewModel;
    EXPECT_EQ (&viewModel.get(), &m.viewModel.get());
    EXPECT_FALSE (viewModel->editorIsShown);
}

TEST_F (DataModelFixture, ConnectedProductStartsWithItsDefaults)
{
    const auto& c = model().connectedProduct;
    EXPECT_TRUE (c.gainCurves.isEmpty());
    EXPECT_EQ (c.serialNumber, "");
    EXPECT_TRUE (c.serialNumberChanged);
    EXPECT_FALSE (c.allBoardsReceived);
    EXPECT_EQ (c.expectedBoardMessages, -1);
    EXPECT_TRUE (c.receivedBoardMessages.isEmpty());
    EXPECT_EQ (c.firmwareVersion, -1);
    // The empty braces value-initialise the array, so this expects four zeros, unlike the -1 of
    // firmwareVersion.
    EXPECT_EQ (c.commandProtocolVersion, (std::array<juce::int32, 4> {}));
    EXPECT_EQ (c.currentPresetNumber, -1);
    EXPECT_EQ (c.previousPresetNumber, -1);
    EXPECT_EQ (c.dipSwitch1, -1);
    EXPECT_EQ (c.toggleSwitch2, -1);
    EXPECT_EQ (c.expressionPedalSense, -1);
    EXPECT_EQ (c.expressionPedalAdcValue, 0);
    EXPECT_EQ (c.expressionPedalCurveFootswitch, -1);
    EXPECT_FALSE (c.halfBSelected);
    EXPECT_TRUE (c.potentiometerValues.isEmpty());
    EXPECT_EQ (c.potentiometerDeadBand, 4);
    EXPECT_EQ (c.potentiometerMaximum, 1023);
    EXPECT_TRUE (c.settingsGroups.empty());
}

//==============================================================================
TEST_F (DataModelFixture, ConnectingSelectsTheProductAndResetsThePerConnectionState)
{
    // The 64-board product of another application, added to this one's records.
    environment.applicationRecords.push_back (applicationRecord (54));

    struct Case
    {
        int midiId;
        // Number of blank boards the product must have after connecting; 0 means the old board is
        // removed and none is added.
        int boards;
    };

    // The last case checks that only the low 16 bits count: 0x10000 + 52 is 65588, and masked with
    // 0xFFFF it is 52 again, so it must behave like the first case.
    for (const auto& c : { Case { 52, 127 }, Case { 54, 64 }, Case { 16, 0 }, Case { 0x10000 + 52, 127 } })
    {
        SCOPED_TRACE (c.midiId);
        // Each pass needs a model that isn't connected, since a second connection on a connected
        // model resets nothing. releaseModel() at the end of the loop provides for that.
        auto& m = model();
        const auto expectedId = c.midiId & 0xFFFF;
        // The const comes from the helper's return type. It is cast away so the test can plant old
        // values in the product.
        auto* product = const_cast<Product*> (productWithId (m, expectedId));
        ASSERT_NE (product, nullptr);

        // Leftovers of an earlier connection.
        product->boards.clear();
        product->boards.add (std::make_unique<Board>());
        // The name marks the old board. Blank names on all boards afterwards show that the list
        // was rebuilt and not just filled up to the right size.
        product->boards.getFirst()->name = "old";
        for (auto* slot : product->slots)
        {
            slot->sonoplateId = "abc";
            slot->hasSonoplate = slot->isUserSonoplate = slot->showEditor = true;
        }
        m.connectedProduct.dipSwitch1 = m.connectedProduct.dipSwitch2 = 3;
        m.products.currentSlotIndex = 2;

        m.setConnected (true, c.midiId);

        EXPECT_TRUE (m.connected);
        // The masked id is stored, not the number passed in.
        EXPECT_EQ (m.products.connectedMidiId, expectedId);
        EXPECT_EQ (m.products.getCurrentProduct(), product);
        EXPECT_EQ (m.products.currentSlotIndex, 0);
        ASSERT_EQ (product->boards.size(), c.boards);
        for (const auto* board : product->boards)
        {
            EXPECT_TRUE (board->slots.isEmpty());
            EXPECT_EQ (board->id, "");
            EXPECT_EQ (board->name, "");
            EXPECT_EQ (board->programChangeNumber, -1);
        }
        for (const auto* slot : product->slots)
        {
            EXPECT_EQ (slot->sonoplateId, "");
            EXPECT_FALSE (slot->hasSonoplate || slot->isUserSonoplate || slot->showEditor);
        }
        EXPECT_EQ (m.connectedProduct.potentiometerValues, juce::Array<int> ({ -1, -1, -1, -1, -1, -1 }));
        // 2046 is twice the default potentiometerMaximum of 1023, so a reading from 0 to 1023
        // differs from it by at least 1023, far more than the dead band of 4.
        EXPECT_EQ (m.connectedProduct.previousPotentiometerValues, juce::Array<int> ({ 2046, 2046, 2046, 2046, 2046, 2046 }));
        EXPECT_EQ (m.connectedProduct.dipSwitch1, -1);
        EXPECT_EQ (m.connectedProduct.dipSwitch2, -1);

        releaseModel();
    }
}

TEST_F (DataModelFixture, ConnectingAgainChangesOnlyTheFlag)
{
    auto& m = model();
    m.setConnected (true, 52);
    auto* product = m.products.getCurrentProduct();
    ASSERT_NE (product, nullptr);

    // These values are planted after the first connection, because connecting would have wiped
    // them.
    product->slots.getFirst()->sonoplateId = "kept";
    product->boards.getFirst()->name = "kept";
    m.connectedProduct.potentiometerValues.set (0, 512);
    m.connectedProduct.dipSwitch1 = 1;
    m.products.currentSlotIndex = 3;

    // The model is already connected, so the new id is ignored along with all the resets. Changing
    // product takes a setConnected (false, ...) in between.
    m.setConnected (true, 16);

    EXPECT_TRUE (m.connected);
    EXPECT_EQ (m.products.connectedMidiId, 52);
    EXPECT_EQ (m.products.getCurrentProduct(), product);
    EXPECT_EQ (m.products.currentSlotIndex, 3);
    EXPECT_EQ (product->slots.getFirst()->sonoplateId, "kept");
    EXPECT_EQ (product->boards.getFirst()->name, "kept");
    EXPECT_EQ (m.connectedProduct.potentiometerValues[0], 512);
    EXPECT_EQ (m.connectedProduct.dipSwitch1, 1);
}

TEST_F (DataModelFixture, DisconnectingResetsTheBoardTransferAndToggles)
{
    auto& m = model();

    // Also when nothing was connected.
    for (const bool connectFirst : { false, true })
    {
        SCOPED_TRACE (connectFirst);

        if (connectFirst)
            m.setConnected (true, 52);

        // Recorded in each pass, because the index differs depending on whether a product was
        // selected first.
        const auto productIndex = m.products.currentProductIndex;
        m.connectedProduct.allBoardsReceived = true;
        m.connectedProduct.expectedBoardMessages = 12;
        m.connectedProduct.receivedBoardMessages.addArray ({ 1, 2, 3 });
        m.connectedProduct.toggleSwitch1 = m.connectedProduct.toggleSwitch2 = 2;
        m.connectedProduct.dipSwitch1 = 5;

        m.setConnected (false, 0);

        EXPECT_FALSE (m.connected);
        // The 0 passed in isn't kept: a disconnected model holds 0xFFFF as its id.
        EXPECT_EQ (m.products.connectedMidiId, 0xFFFF);
        EXPECT_EQ (m.products.currentProductIndex, productIndex); // no product has the id 0xFFFF
        EXPECT_FALSE (m.connectedProduct.allBoardsReceived);
        EXPECT_EQ (m.connectedProduct.expectedBoardMessages, -1);
        EXPECT_TRUE (m.connectedProduct.receivedBoardMessages.isEmpty());
        EXPECT_EQ (m.connectedProduct.toggleSwitch1, -1);
        EXPECT_EQ (m.connectedProduct.toggleSwitch2, -1);
        EXPECT_EQ (m.connectedProduct.dipSwitch1, 5); // kept until the next connection
    }
}

TEST_F (DataModelFixture, ConnectingAnUnknownProductKeepsTheSelection)
{
    auto& m = model();

    // Nothing selected before: the product steps are skipped.
    m.setConnected (true, 999);
    // The id is stored even though no product has it, so connectedMidiId and the current product
    // can disagree.
    EXPECT_EQ (m.products.connectedMidiId, 999);
    EXPECT_EQ (m.products.currentProductIndex, -1);
    EXPECT_EQ (m.products.currentSlotIndex, 0);
    // The potentiometer lists belong to the connection and not to a product, so they get their six
    // entries even with nothing selected.
    EXPECT_EQ (m.connectedProduct.potentiometerValues.size(), 6);

    // After a known product: that product stays current and is reset.
    m.setConnected (false, 0);
    m.setConnected (true, 52);
    auto* product = m.products.getCurrentProduct();
    // Disconnecting is what lets the next connection run its resets. The slot is changed after it,
    // so only the connection with 999 can have cleared the id.
    m.setConnected (false, 0);
    product->slots.getFirst()->sonoplateId = "abc";
    m.setConnected (true, 999);
    EXPECT_EQ (m.products.getCurrentProduct(), product);
    EXPECT_EQ (product->slots.getFirst()->sonoplateId, "");
}

//==============================================================================
TEST_F (DataModelFixture, ProductNamesByMidiId)
{
    auto& m = model();

    struct Case
    {
        int midiId;
        const char* name;
    };

    // Unlike setConnected(), the name lookup doesn't mask the id: 0x10000 + 16 is 65552 and finds
    // nothing, although its low 16 bits are 16. A miss gives an empty string.
    for (const auto& c : { Case { 16, "Dorvane Triple Delay" }, Case { 52, "Orbalt J9" }, Case { 70000, "" }, Case { -1, "" }, Case { 0x10000 + 16, "" }, Case { 54, "" } }) // 54 is another application's
        EXPECT_EQ (m.getProductName (c.midiId), c.name) << c.midiId;
}

TEST_F (DataModelFixture, ModifierColoursFollowTypeAndOrder)
{
    auto& m = model();

    // Not connected: no definition has the id.
    EXPECT_EQ (m.getModifierColor ("PM44"), juce::Colour (0xff000000));

    // The lookup needs a connected product. The same PM44 gave opaque black before this call.
    m.setConnected (true, 41);

    struct Case
    {
        const char* id;
        juce::uint32 argb;
    };

    const Case cases[] = {
        { "PM44", 0xffb99f65 },
        { "PM47", 0xffe34f3d },
        { "PM45", 0xff467bbb },
        { "PM46", 0xff3b8662 },
        { "PM48", 0xff705089 },
        { "PM49", 0xffe46c12 },
        { "PM1", 0xff000000 }, // another product's modifier
        { "", 0xff000000 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (m.getModifierColor (c.id), juce::Colour (c.argb)) << c.id;

    m.setConnected (false, 0);
    // Disconnecting leaves the selected product in place, yet the colour falls back to black, so
    // the lookup doesn't rest on the selection alone.
    EXPECT_EQ (m.getModifierColor ("PM44"), juce::Colour (0xff000000));

    // A toggle switch.
    m.setConnected (true, 109);
    EXPECT_EQ (m.getModifierColor ("PM11"), juce::Colour (0xffb93284));
    // The same colour as PM44 on product 41, so a colour isn't unique to one modifier id across
    // products.
    EXPECT_EQ (m.getModifierColor ("PM9"), juce::Colour (0xffb99f65));
}

// Uses no fixture, since the splitter is static and needs neither a model nor an environment.
TEST (DataModelText, SplitsEnumDisplayTextAfterTheLastDigit)
{
    struct Case
    {
        const char* text;
        bool split;
        const char* value;
        const char* unit;
    };

    // The cut falls right after the last digit, and the remainder is trimmed. In "1/4 Dotted" that
    // digit is the 4, giving "1/4" and "Dotted"; "12.5%" needs no space. The value keeps its
    // leading spaces, as "  5" shows, and a text ending in a digit gives an empty unit.
    const Case cases[] = {
        { "100 ms", true, "100", "ms" },
        { "-3.5 dB", true, "-3.5", "dB" },
        { "1/4 Dotted", true, "1/4", "Dotted" },
        { "12.5%", true, "12.5", "%" },
        { "7", true, "7", "" },
        { "Mode 2 ", true, "Mode 2", "" },
        { "  5  Hz  ", true, "  5", "Hz" },
        { "Off", false, "Off", "previous" },
        { "", false, "", "previous" },
    };

    for (const auto& c : cases)
    {
        // Both outputs start with a marker to show what gets written. Without a digit the result
        // is false, value receives the whole text and unit is left as it was, so a caller must not
        // read unit as fresh after false.
        juce::String value = "previous", unit = "previous";
        EXPECT_EQ (DataModel::splitEnumDisplayValueIntoValueAndUnit (c.text, value, unit), c.split) << c.text;
        EXPECT_EQ (value, c.value) << c.text;
        EXPECT_EQ (unit, c.unit) << c.text;
    }
}
