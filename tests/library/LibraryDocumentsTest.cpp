/*
 * Checks the documents that the library view model hands to the page: their keys and key order,
 * their texts and defaults, and which rows are listed. A test typically puts a preset, group or
 * board into the model, calls a list, detail or navigation method and reads the parsed answer.
 * Where a device matters, connect comes first, since the answer depends on the product connected
 * at the time of the call. Sending is checked apart from the document, by counting posted messages
 * with the id 30. Because those travel through the message queue, a test drains it before
 * expecting none and pumps it until the expected one arrives.
 */
#include "LibraryFixture.h"
#include "library/LibraryItems.h"

namespace librarytests
{
namespace
{
using VM = Library::LibraryViewModel;
namespace keys = Library;

// Gives its tests presets that are either built by hand or read from the database, and a way to
// make one of them the selected preset that showSonoplate describes.
class LibraryDocuments : public LibraryFixture
{
protected:
    // A preset made by hand, its related entities attached as given (any may stay null).
    BE_Sonoplate::Ptr handmadePreset (const juce::String& id, int productId, BE_Product::Ptr product = {}, BE_Artist::Ptr artist = {}, BE_Effect::Ptr effect = {})
    {
        BE_Sonoplate::Ptr preset = new BE_Sonoplate();
        preset->id = id;
        // The ids are set apart from the entity pointers, so a preset can name a product whose
        // entity is missing. Without an artist or an effect the ids fall back to "nobody" and 0.
        preset->artistId = artist != nullptr ? artist->creatorId : juce::String ("nobody");
        preset->productId = productId;
        preset->effectId = effect != nullptr ? effect->cmsId : 0;
        preset->sonoplateEffectName = "No Such Template";
        preset->name = "Handmade";
        preset->readPermission = true;
        preset->product = product;
        preset->artist = artist;
        preset->effect = effect;
        return preset;
    }

    void selectPreset (const BE_Sonoplate::Ptr& preset)
    {
        // The selected preset is guarded by this lock. It is held for the assignment only and is
        // free again before the caller asks for the detail.
        const juce::ScopedLock hold (model().storage.selectedSonoplateLock);
        model().storage.selectedSonoplate = preset;
    }

    BE_Sonoplate::Ptr stored (const juce::String& id) { return model().storage.database->getSonoplateById (id); }
};

TEST_F (LibraryDocuments, TheTopLevelHoldsThreeKeysAndTheUiStateFourInOrder)
{
    // Both values are set before the list is asked for, because uiState is written from the view
    // model as it stands at that moment.
    vm().textContentFrame = "Caption";
    vm().listYPos = 0.123456789012345678;
    const auto document = parsed (vm().listSonoplates (VM::PresetList {}));

    // The vectors are compared in order, so a moved key fails just like a missing or an extra one.
    EXPECT_EQ (keysOf (document), (std::vector<juce::String> { "Content type", "Items", "uiState" }));
    EXPECT_EQ (keysOf (document["uiState"]), (std::vector<juce::String> { "visibleFavoriteButton", "visibleBackButton", "textContentFrame", "listYPos" }));
    // An empty list must still write Items as an array, not leave it out.
    ASSERT_TRUE (document["Items"].isArray());
    EXPECT_TRUE (items (document).isEmpty());
    EXPECT_EQ (uiState (document, "textContentFrame").toString(), "Caption");
    // The tolerance is one unit in the fifteenth decimal place: losing the digits behind it
    // passes, while rounding to fourteen places would be off by about five units and fail.
    EXPECT_NEAR ((double) uiState (document, "listYPos"), 0.123456789012345, 1e-15);
    EXPECT_TRUE (vm().jsonText().containsChar ('\n')); // multi-line
}

TEST_F (LibraryDocuments, APresetRowWritesTheBasicsThenItsOwnKeysEachOnce)
{
    vm().browseConfiguration = "ByProduct";
    const auto document = parsed (vm().listSonoplates ({ stored (fx::annaLead) }));
    ASSERT_EQ (items (document).size(), 1);
    const auto row = items (document)[0];

    // The first seventeen keys, down to "Product name", are the basics that a detail shares; the
    // row's own keys follow them. A new key belongs here at the very place where the row writes
    // it.
    const std::vector<juce::String> expected {
        "Sonoplate id",
        "Artist id",
        "Product id",
        "Effect id",
        "SonoPlate effect name",
        "SonoPlate effect disabled",
        "SonoPlate needs connection",
        "Artist img",
        "Effect icon",
        "Effect pancake",
        "Product img",
        "Product pancake",
        "Is user",
        "Can be edited",
        "Is for connected product",
        "Is multieffect version",
        "Product name",
        "Is multieffect",
        "Browse configuration",
        "Primary text",
        "Secondary text"
    };
    EXPECT_EQ (keysOf (row), expected);
    EXPECT_EQ (row["Secondary text"].toString(), "by Anna Arc");
    EXPECT_EQ ((int) row["Product id"], fx::ostrelPedal);
    EXPECT_EQ (row["Browse configuration"].toString(), "ByProduct");
    EXPECT_FALSE ((bool) row["Is multieffect"]); // Ostrel Pedal offers one effect
    EXPECT_EQ (contentType (document), "Sonoplate list items");
}

TEST_F (LibraryDocuments, GroupsOfOneShowThePresetAndLargerGroupsShowMultiple)
{
    // Anna Arc gets one preset and Bert Bolt two, which gives one group on each side of the rule
    // under test.
    VM::PresetGroups groups;
    groups["Anna Arc"].add (stored (fx::annaLead));
    groups["Bert Bolt"].add (stored (fx::bertClean));
    groups["Bert Bolt"].add (stored (fx::bertDeep));

    for (const bool byArtist : { true, false })
    {
        // Both list methods take the same heads, so the two passes differ only in the method
        // called.
        const auto heads = appdatabase::request::headsOf (groups);
        const auto document = parsed (byArtist ? vm().listSonoplatesGroupedByArtistShowWithProduct (heads) : vm().listSonoplatesGroupedByProduct (heads));
        ASSERT_EQ (items (document).size(), 2);
        const auto single = items (document)[0];
        const auto multiple = items (document)[1];

        // A group of one shows its preset's own name. Bert Bolt's two presets become one row with
        // a general text and "Is multiple" set.
        EXPECT_EQ (single["Primary text"].toString(), "Lead Anna");
        EXPECT_FALSE ((bool) single["Is multiple"]);
        EXPECT_EQ (multiple["Primary text"].toString(), "Multiple sonoplates");
        EXPECT_TRUE ((bool) multiple["Is multiple"]);
        // The secondary text depends on the method: the artist in the first pass, the product in
        // the second.
        EXPECT_EQ (multiple["Secondary text"].toString(), byArtist ? "by Bert Bolt" : "for Ostrel Pedal");

        // By product the secondary text comes before the primary one.
        const auto rowKeys = keysOf (single);
        const auto primary = std::find (rowKeys.begin(), rowKeys.end(), "Primary text");
        const auto secondary = std::find (rowKeys.begin(), rowKeys.end(), "Secondary text");
        // The iterators point into one vector, so comparing them compares key positions. The
        // primary text must come first by artist and second by product.
        EXPECT_EQ (primary < secondary, byArtist);
    }
}

TEST_F (LibraryDocuments, TheDetailReplacesTheProductMarkerAndKeepsOtherSpellings)
{
    BE_Product::Ptr product = new BE_Product();
    product->cmsId = 777;
    product->name = "Box";
    product->selectType = new BE_SelectType();
    // The marker stands here twice to show that each occurrence is replaced, and once in another
    // case to show that the match is exact.
    product->selectType->description = "Fits [productname] and [productname], not [ProductName]";
    product->selectType->locationImage = "";
    // This product is not added to the cache, so the detail can find its name and select type only
    // through the preset's own pointer.
    selectPreset (handmadePreset ("hand-1", 777, product));

    const auto detail = parsed (vm().showSonoplate (true));
    ASSERT_EQ (items (detail).size(), 1);
    const auto item = items (detail)[0];

    EXPECT_EQ (item["Select type text"].toString(), "Fits Box and Box, not [ProductName]");
    EXPECT_EQ (item["Select type image"].toString(), BE_Base::imageDir + "/");
    EXPECT_EQ (item["Product name"].toString(), "Box");
    const auto detailKeys = keysOf (item);
    // A detail holds the basics and more, so writing the name again among the later keys would
    // show up as a count of 2.
    EXPECT_EQ (std::count (detailKeys.begin(), detailKeys.end(), "Product name"), 1);
    EXPECT_EQ (detailKeys[16], "Product name"); // its place among the basics
}

TEST_F (LibraryDocuments, APresetWithoutItsEntitiesWritesDefaults)
{
    // Only the id and the product id are given, so product, artist and effect are all null. The
    // detail has to be built without them.
    selectPreset (handmadePreset ("hand-2", 123456));
    const auto item = items (parsed (vm().showSonoplate (true)))[0];

    // With no entity to name a picture, the path ends after the folder and its slash.
    EXPECT_EQ (item["Artist img"].toString(), BE_Base::imageDir + "/");
    EXPECT_EQ (item["Product img"].toString(), BE_Base::imageDir + "/");
    EXPECT_EQ (item["Product name"].toString(), "");
    EXPECT_EQ (item["Product type"].toString(), "");
    EXPECT_EQ (item["Select type text"].toString(), "");
    EXPECT_EQ (item["Artist biography"].toString(), "");
    EXPECT_EQ (item["Secondary text"].toString(), "");
    EXPECT_FALSE ((bool) item["Can be edited"]);
    EXPECT_FALSE ((bool) item["SonoPlate needs connection"]);
    EXPECT_FALSE ((bool) item["Is multieffect"]);
}

TEST_F (LibraryDocuments, NoSelectedPresetGivesAnEmptyDetail)
{
    // The loop value only picks the case: the empty string stands for a preset without an id, "x"
    // for no preset at all. Both must give an item document with no items.
    for (const juce::String id : { juce::String(), juce::String ("x") })
    {
        selectPreset (id.isEmpty() ? handmadePreset ({}, 0) : BE_Sonoplate::Ptr());
        const auto detail = parsed (vm().showSonoplate (true));
        EXPECT_EQ (contentType (detail), "Sonoplate item");
        EXPECT_TRUE (items (detail).isEmpty());
    }
    // Sending was asked for in both rounds, yet without a usable preset there is nothing to send.
    EXPECT_EQ (posted.countOf (30), 0);
}

TEST_F (LibraryDocuments, AwkwardTextsComeBackUnchanged)
{
    // Each text is a trap for escaping. The UTF-8 literal is split before its "e" because the hex
    // escape in front would otherwise take that letter in as another digit. The last text holds
    // real backslashes, which have to be escaped themselves or the parser would turn them into a
    // character.
    const juce::String texts[] = {
        "say \"hi\" \\ there",
        "two\nlines\r\nand a tab\t",
        juce::String ("bell ") + juce::String::charToString (7),
        juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f"
                                "e \xe2\x80\x9cquoted\xe2\x80\x9d \xf0\x9f\x8e\xb8"),
        juce::String::repeatedString ("x", 10000),
        "a written \\ud83c\\udfb8 stays as written",
    };

    for (const auto& text : texts)
    {
        auto preset = handmadePreset ("hand-3", 1);
        preset->name = text;
        preset->description = text;
        selectPreset (preset);
        const auto item = items (parsed (vm().showSonoplate (false)))[0];
        // The text has gone through writing and parsing by now, and it must match in both places:
        // the name as primary text, and the description under its own key.
        EXPECT_EQ (item["Primary text"].toString(), text);
        EXPECT_EQ (item["Sonoplate description"].toString(), text);
    }
}

// One stored value with the results expected from the integer getter and the string getter, where
// -1 and "fallback" mean that the value was refused.
struct ValueCase
{
    juce::var value;
    int asInt;
    juce::String asString;
};

TEST (LibraryObjGet, OnlyAStringOrA32BitIntegerIsTaken)
{
    // There is no conversion between kinds. 42 as a 64-bit integer or as a double gives -1, and
    // the string "42" is not parsed into a number but does come back as a string.
    const ValueCase cases[] = {
        { juce::var (42), 42, "fallback" },
        { juce::var ((juce::int64) 42), -1, "fallback" },
        { juce::var (42.0), -1, "fallback" },
        { juce::var ("42"), -1, "42" },
        { juce::var (true), -1, "fallback" },
        { juce::var(), -1, "fallback" },
    };

    for (const auto& c : cases)
    {
        juce::DynamicObject::Ptr item = new juce::DynamicObject();
        item->setProperty ("k", c.value);
        EXPECT_EQ (Library::objGetIntValueOrDefault (item.get(), "k", -1), c.asInt) << c.value.toString();
        EXPECT_EQ (Library::objGetStringValueOrDefault (item.get(), "k", "fallback"), c.asString) << c.value.toString();
        EXPECT_EQ (Library::objGetIntValueOrDefault (item.get(), "missing", -1), -1);
    }

    // A null object counts as a missing key and gives the default, so callers may pass an item
    // that was not found.
    EXPECT_EQ (Library::objGetIntValueOrDefault (nullptr, "k", 7), 7);
    EXPECT_EQ (Library::objGetStringValueOrDefault (nullptr, "k", "none"), "none");
}

//==============================================================================
// Sending to the device: Ostrel Pedal (MIDI id 26) has one effect slot.
TEST_F (LibraryDocuments, APresetForTheConnectedProductIsSentOnlyWhenAskedFor)
{
    connect (26);
    selectPreset (stored (fx::annaLead));

    const auto quiet = parsed (vm().showSonoplate (false));
    EXPECT_TRUE ((bool) items (quiet)[0]["Is for connected product"]);
    // A posted message arrives only when the loop runs, so a count of zero proves something only
    // after the queue has been drained.
    ASSERT_TRUE (testsupport::drainMessages());
    EXPECT_EQ (posted.countOf (30), 0);

    const auto sent = parsed (vm().showSonoplate (true));
    EXPECT_EQ (vm().storeAnswer (sent), vm().storeAnswer (quiet)); // the same document either way
    // The request also arrives through the queue, after showSonoplate has returned, so the test
    // has to wait for it.
    EXPECT_TRUE (testsupport::pumpUntil ([this]
                                         { return posted.countOf (30) == 1; },
                                         "the send request"));
    EXPECT_EQ (posted.getMessages()[0].info, "SendSonoPlateToPedalMessage");

    // A preset for another product is never sent.
    posted.clear();
    selectPreset (stored (fx::annaLow));
    EXPECT_FALSE ((bool) items (parsed (vm().showSonoplate (true)))[0]["Is for connected product"]);
    ASSERT_TRUE (testsupport::drainMessages());
    EXPECT_EQ (posted.countOf (30), 0);
}

TEST_F (LibraryDocuments, TwoSlotsWaitForBothTogglePositions)
{
    // The shipped table has no two-slot product of this program: Ostrel Pedal gets a second slot.
    connect (26);
    auto* current = model().products.getCurrentProduct();
    ASSERT_NE (current, nullptr);
    // The slot goes into this test's own runtime product. The table of definitions stays as it is.
    current->slots.add (std::make_unique<SonoplateEffectSlot> (current));
    selectPreset (stored (fx::annaLead));

    struct Toggles
    {
        int one, two;
        bool sent;
    };
    // A send needs both switches to be away from -1. Zero counts as a position, as the last case
    // shows, while the third is still held back by its first switch.
    const Toggles cases[] = { { -1, -1, false }, { 1, -1, false }, { -1, 0, false }, { 1, 0, true } };

    for (const auto& c : cases)
    {
        posted.clear();
        model().connectedProduct.toggleSwitch1 = c.one;
        model().connectedProduct.toggleSwitch2 = c.two;
        const auto item = items (parsed (vm().showSonoplate (true)))[0];
        // The preset matches the product in all four cases, so whatever is held back is held back
        // by the switches alone.
        EXPECT_TRUE ((bool) item["Is for connected product"]);
        ASSERT_TRUE (testsupport::drainMessages());
        EXPECT_EQ (posted.countOf (30) > 0, c.sent) << c.one << " " << c.two;
    }
}

//==============================================================================
// The smallest board (MIDI id 0x0102): fourteen boards of one slot, shown as seven A/B rows.
class LibraryBoards : public LibraryDocuments
{
protected:
    // Fills boards 0 to 13, each with one null preset, under the lock that guards the boards. The
    // number in the id equals the board's index, which the tests below count on.
    void fillBoards()
    {
        auto& products = model().products;
        const juce::ScopedLock hold (model().connectedProduct.boardLock);

        for (int i = 0; i < 14; ++i)
            products.setBoard ("board-" + juce::String (i), "Board " + juce::String (i), { "-1" }, { BE_Sonoplate::Ptr() }, i, i);
    }
};

TEST_F (LibraryBoards, BoardsNotAllHeldGiveSevenEmptyRows)
{
    // Connects without calling fillBoards, so none of the boards is held yet. The seven rows are
    // there all the same, each with nothing but an empty id.
    connect (0x0102);
    const auto document = parsed (vm().listBoardsOJ2());

    EXPECT_EQ (contentType (document), "Boards list items");
    ASSERT_EQ (items (document).size(), 7);
    for (const auto& row : items (document))
    {
        EXPECT_EQ (keysOf (row), std::vector<juce::String> { "Board id" });
        EXPECT_EQ (row["Board id"].toString(), "");
    }
}

TEST_F (LibraryBoards, TheActiveRowNamesItsHalf)
{
    connect (0x0102);
    fillBoards();

    // A board selected by its index, and the half that its row must then name as active.
    struct Case
    {
        int selected;
        const char* slot;
    };
    // Row i pairs board i as A with board i + 7 as B. Board 9 is therefore the B half of row 2,
    // since 9 - 7 = 2, and board 2 is the A half of that same row.
    for (const auto c : { Case { 9, "B" }, Case { 2, "A" } })
    {
        model().connectedProduct.setSelectedBoard ("board-" + juce::String (c.selected));
        const auto rows = items (parsed (vm().listBoardsOJ2()));
        ASSERT_EQ (rows.size(), 7);

        for (int i = 0; i < 7; ++i)
        {
            // A row carries the id of its A board whichever half is active, so the ids run from
            // board-0 to board-6.
            EXPECT_EQ (rows[i]["Board id"].toString(), "board-" + juce::String (i));
            EXPECT_EQ ((bool) rows[i]["IsActiveBoard"], i == 2);
            // Only the active row names a half; the others hold an empty string.
            EXPECT_EQ (rows[i]["Board two slot A/B mode active slot"].toString(), i == 2 ? c.slot : "");
            EXPECT_EQ (rows[i]["Board items"].size(), 2);
        }
    }
    EXPECT_FALSE (vm().visibleBackButton);
}

TEST_F (LibraryBoards, ChoosingABoardRowSelectsTheBoardOnly)
{
    connect (0x0102);
    fillBoards();
    vm().changeUserView (VM::boards, 0.0, true);
    // Leaves a product selected in the library before the board row is chosen. The answer below
    // must still be the board's detail.
    vm().storage->setSelectedProduct (fx::bassX);

    const auto detail = parsed (vm().navigate (VM::selectRow, 0.0, 3));
    // Choosing the row posts the board's id exactly once, which the comparison with a vector of
    // one entry also checks.
    EXPECT_EQ (application.payloadsOf<juce::String> (59), std::vector<juce::String> { "board-3" });
    EXPECT_EQ (model().connectedProduct.getSelectedBoardIndex(), 3);
    EXPECT_EQ (contentType (detail), "Board item");
    // The text counts from one: board-3 was given the name "Board 3", but its detail shows "Board
    // 4".
    EXPECT_EQ (items (detail)[0]["Primary text"].toString(), "Board 4");
    EXPECT_EQ (depth(), 1);
}

TEST_F (LibraryBoards, NoConnectionGivesNoBoardRows)
{
    const auto document = parsed (vm().changeUserView (VM::boards, 0.0, true));
    EXPECT_EQ (contentType (document), "Boards list items");
    EXPECT_TRUE (items (document).isEmpty());
    // Choosing a row in an empty list must give an empty answer and not reach for a row that does
    // not exist.
    EXPECT_TRUE (parsed (vm().navigate (VM::selectRow, 0.0, 0))["Items"].size() == 0);
}
} // namespace
} // namespace librarytests

namespace librarytests
{
namespace
{
using VM = Library::LibraryViewModel;

// Covers the answers that change with the connected product or with the effects it offers.
class LibraryConnected : public LibraryFixture
{
protected:
    void selectPreset (const BE_Sonoplate::Ptr& preset)
    {
        const juce::ScopedLock hold (model().storage.selectedSonoplateLock);
        model().storage.selectedSonoplate = preset;
    }
};

TEST_F (LibraryConnected, AHiddenProductIsListedOnlyWhileItIsConnected)
{
    setLibrarySettings ("ByProduct", "All");
    vm().hiddenProductIds.add (fx::ostrelPedal);

    const auto hidden = parsed (vm().changeUserView (VM::library, 0.0, true));
    // Two products are left while Ostrel Pedal is hidden; connecting it brings the list to three.
    EXPECT_EQ (items (hidden).size(), 2);

    connect (26); // Ostrel Pedal
    // The view is asked for again because the document parsed earlier does not change when a
    // device connects.
    const auto shown = parsed (vm().changeUserView (VM::library, 0.0, true));
    ASSERT_EQ (items (shown).size(), 3);
    // The row is looked up by product id, so the test does not depend on the order of the
    // products.
    const auto row = items (shown)[rowWith (shown, Library::jsonKeyProductCmsID, fx::ostrelPedal)];
    EXPECT_TRUE ((bool) row["Is for connected product"]);

    // Its presets follow the same rule by their model id.
    const auto presets = parsed (vm().listSonoplates ({ model().storage.database->getSonoplateById (fx::annaLead) }));
    EXPECT_EQ (items (presets).size(), 1);
    // Another product takes over the connection, so Ostrel Pedal counts as hidden again and the
    // same preset drops out of the list.
    connect (40);
    EXPECT_TRUE (items (parsed (vm().listSonoplates ({ model().storage.database->getSonoplateById (fx::annaLead) }))).isEmpty());
}

TEST_F (LibraryConnected, AnEmptyEffectEntrySelectsNoEffect)
{
    // The index lists one effect id for Ostrel Pedal but no effect entity.
    std::map<int, juce::Array<BE_Effect::Ptr>> effects { { fx::ostrelPedal, {} } };
    std::map<int, juce::Array<int>> effectIds { { fx::ostrelPedal, { fx::harmony } } };
    // The maps belong to the class, not to one product, so they have to be set before the view
    // reads them.
    BE_Product::setProductMaps (effects, effectIds);
    setLibrarySettings ("ByProduct", "All");

    const auto products = parsed (vm().changeUserView (VM::library, 0.0, true));
    // Choosing the product leads straight to its presets, as there is no effect entity to offer in
    // between.
    const auto groups = parsed (vm().navigate (VM::selectRow, 0.0, rowWith (products, Library::jsonKeyProductCmsID, fx::ostrelPedal)));

    EXPECT_EQ (contentType (groups), "Sonoplate list items");
    // The id alone must not pass for an effect. Since the list of entities is empty, the selection
    // has to stay null.
    EXPECT_EQ (vm().storage->selectedEffect, nullptr);
    EXPECT_FALSE (items (groups).isEmpty());
}

TEST_F (LibraryConnected, AnEffectOutsideTheTemplateTableIsAlwaysListed)
{
    // The selected product supplies the "for Bass X" in the row's text.
    vm().storage->setSelectedProduct (fx::bassX);
    const auto effect = model().storage.cache->getEffectByCmsId (fx::drive);
    // The same effect is passed twice with only one template name, so the second entry has no name
    // at its position. Both must still be listed.
    const auto document = parsed (vm().listEffectsOnly ({ effect, effect }, { "No Such Template" }));

    ASSERT_EQ (items (document).size(), 2); // the second has no name at all
    EXPECT_EQ (items (document)[0]["Secondary text"].toString(), "All Drive SonoPlates for Bass X");
    EXPECT_EQ (keysOf (items (document)[0]).size(), 7u);
}

TEST_F (LibraryConnected, AnEffectNeedingNewerFirmwareIsDescribedAndNotSent)
{
    // A product of this program whose table names an effect that needs newer firmware.
    const productDefinitions::ProductDefinition* definition = nullptr;
    // Takes the first product whose table names such an effect and whose content id is above zero,
    // because the product and preset below are built on that id.
    for (const auto* runtime : model().products.products)
        if (const auto* candidate = runtime->getDefinition(); candidate != nullptr && ! candidate->firmwareDependentEffects.empty() && candidate->cmsProductId > 0)
        {
            definition = candidate;
            break;
        }

    // Without such a product there is nothing to test, and the pointer used below would be null,
    // so the test is skipped here.
    if (definition == nullptr)
        GTEST_SKIP() << "the shipped table names no firmware-dependent effect";

    const auto& dependent = definition->firmwareDependentEffects.front();
    BE_Product::Ptr product = new BE_Product();
    product->cmsId = definition->cmsProductId;
    product->name = "Needs Update";
    // Adds the product to the cache for this test. The cast is to a reference, so a cache of
    // another type throws at once instead of giving a null pointer.
    dynamic_cast<appdatabase::LocalEntityIndex&> (*model().storage.cache).addProduct (product);

    BE_Sonoplate::Ptr preset = new BE_Sonoplate();
    preset->id = "needs-update";
    preset->productId = definition->cmsProductId;
    preset->sonoplateEffectName = juce::String (dependent.templateName);
    preset->description = "Sounds good";
    preset->product = product;

    connect (definition->midiId);
    // The lowest versions are set after connecting, so that they are the ones in force when the
    // effect is checked.
    model().connectedProduct.firmwareVersion = 1;
    model().connectedProduct.softwareVersion = "0.0.1";
    // Makes sure that the update really is needed; otherwise the checks below would say nothing
    // about firmware.
    ASSERT_TRUE (model().connectedProduct.needsFirmwareUpdateForSonoplateEffect (preset->sonoplateEffectName));
    selectPreset (preset);

    const auto item = items (parsed (vm().showSonoplate (true)))[0];
    // The warning goes in front of the preset's own description, with an empty line between the
    // two.
    EXPECT_EQ (item["Sonoplate description"].toString(), "!! Your pedal needs an update to use this effect !!\n\nSounds good");
    // The product id matches the device, but the missing update alone makes the preset count as
    // not meant for it, and nothing is sent.
    EXPECT_FALSE ((bool) item["Is for connected product"]);
    ASSERT_TRUE (testsupport::drainMessages());
    EXPECT_EQ (posted.countOf (30), 0);
}

TEST_F (LibraryConnected, ADisabledEffectOnAMultiEffectDeviceIsShownButNotSent)
{
    connect (0x0102);
    ASSERT_TRUE (model().products.getDefinitions().isMultiEffect (0x0102));
    const auto* definition = model().products.getDefinitions().findFirst (0x0102);
    BE_Product::Ptr product = new BE_Product();
    product->cmsId = definition->cmsProductId;
    product->name = "Board";
    dynamic_cast<appdatabase::LocalEntityIndex&> (*model().storage.cache).addProduct (product);

    BE_Sonoplate::Ptr preset = new BE_Sonoplate();
    preset->id = "disabled";
    preset->productId = definition->cmsProductId;
    // Uses a template name from the product's own table, so that being disabled is the only thing
    // that can hold this effect back.
    preset->sonoplateEffectName = juce::String (definition->effectTemplates.front());
    preset->product = product;
    selectPreset (preset);
    model().connectedProduct.disabledEffects.add (preset->sonoplateEffectName);

    const auto item = items (parsed (vm().showSonoplate (true)))[0];
    EXPECT_TRUE ((bool) item["SonoPlate effect disabled"]);
    // Unlike an effect that needs newer firmware, a disabled one still counts as meant for the
    // device; only the sending is held back.
    EXPECT_TRUE ((bool) item["Is for connected product"]);
    ASSERT_TRUE (testsupport::drainMessages());
    EXPECT_EQ (posted.countOf (30), 0);

    // Nothing else changes before the second call, so the message that now arrives shows that the
    // disabled list was what stopped the first one.
    model().connectedProduct.disabledEffects.clear();
    vm().showSonoplate (true);
    EXPECT_TRUE (testsupport::pumpUntil ([this]
                                         { return posted.countOf (30) == 1; },
                                         "the send request"));
}
} // namespace
} // namespace librarytests
