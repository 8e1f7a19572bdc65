// The navigation of the library views: the stacks of levels, the storage selection each step makes,
// and the level each step shows; the documents themselves are built in LibraryDocuments.cpp.
#include "library/LibraryViewModel.h"

#include "app/LibraryMessages.h"
#include "entities/JsonText.h"
#include "library/LibraryItems.h"
#include "templates/SharedConstants.h"

#include <algorithm>

namespace Library
{
//==============================================================================
LibraryViewModel::NavStack::NavStack()
{
    // A stack starts at size 1, which is the first level of each walk, so getLast and the index
    // size() - 1 used by the callers find an element from the start.
    add (NavState());
}

void LibraryViewModel::NavStack::clearAndInit()
{
    // clear alone would leave depth 0, which matches no level, so the root state goes back in at
    // once.
    clear();
    add (NavState());
}

LibraryViewModel::LibraryViewModel()
    : storage (&dataModel->storage)
{
    // The stacks are indexed by the UserView value, 0 to 4, so a further view needs a further
    // stack here as well as a wider range check in changeUserView.
    for (int i = 0; i < 5; ++i)
        navStacks.add (NavStack());
}

LibraryViewModel::~LibraryViewModel() = default;

LibraryViewModel::NavStack& LibraryViewModel::currentStack()
{
    // Handed out by reference because callers push, pop and edit states in place; a copy would
    // lose those changes.
    return navStacks.getReference (currentView);
}

//==============================================================================
juce::String LibraryViewModel::selectedArtistId() const
{
    // With no artist selected the answer is an empty string, which selectArtist turns back into
    // the id for all artists.
    return storage->selectedArtist != nullptr ? storage->selectedArtist->creatorId : juce::String();
}

int LibraryViewModel::selectedProductId() const
{
    return storage->selectedProduct != nullptr ? storage->selectedProduct->cmsId : noneSelected;
}

int LibraryViewModel::selectedEffectId() const
{
    return storage->selectedEffect != nullptr ? storage->selectedEffect->cmsId : noneSelected;
}

// Copies the storage's present selection into state. It has to run before a step changes the
// selection, since going back restores exactly what was recorded here.
void LibraryViewModel::recordSelection (NavState& state, double y, bool skip) const
{
    state.artistId = selectedArtistId();
    state.productId = selectedProductId();
    state.effectId = selectedEffectId();
    state.listYPos = y;
    state.skipOnBack = skip;
}

void LibraryViewModel::selectArtist (const juce::String& creatorId)
{
    // Nothing chosen is an empty id in a NavState but ID_ALL_SELECTED_STRING in the storage, so a
    // level recorded without an artist is restored as all artists.
    storage->setSelectedArtist (creatorId.isEmpty() ? juce::String (ID_ALL_SELECTED_STRING) : creatorId);
}

void LibraryViewModel::clearSelection()
{
    selectArtist ({});
    storage->setSelectedProduct (noneSelected);
    storage->setSelectedEffect (noneSelected);
}

void LibraryViewModel::updateFromNavStateTop()
{
    // Brings the list position and the storage selection to those recorded for the level on top. A
    // state that was only just added still has its defaults: no artist, product or effect, and
    // position 0.
    const auto top = currentStack().getLast();
    listYPos = top.listYPos;
    selectArtist (top.artistId);
    storage->setSelectedProduct (top.productId);
    storage->setSelectedEffect (top.effectId);
}

// Removes the top and then every level under it that was passed automatically, down to the root.
// With root, A (passed), B (passed) and a detail, the detail, B and A go and the root stays; a
// passed root stays too, because the size test holds for both steps.
void LibraryViewModel::popNavState()
{
    auto& stack = currentStack();

    if (stack.size() > 1)
        stack.removeLast();

    while (stack.size() > 1 && stack.getLast().skipOnBack)
        stack.removeLast();

    updateFromNavStateTop();
}

void LibraryViewModel::resetAllViewsToRoot()
{
    for (auto& stack : navStacks)
        stack.clearAndInit();

    // The sorting is read again here, but browseMode follows it only at the next changeUserView.
    browseConfiguration = dataModel->getByArtistOrByProductSorting();
}

const juce::String& LibraryViewModel::storeAnswer (const juce::var& answer)
{
    const auto sizeHint = juce::jmax ((size_t) 4096, lastText.getNumBytesAsUTF8()); // mostly the size of the last
    // A kept answer is dropped first, so that a later jsonText returns the text made here instead
    // of making that of the older answer.
    unwrittenAnswer = juce::var();
    textPending = false;
    lastText = jsontext::multiLine (answer, sizeHint);
    return lastText;
}

juce::var LibraryViewModel::keepAnswer (const juce::var& answer)
{
    // The documents are never changed once built, so the text made later is the text of now.
    unwrittenAnswer = answer;
    // Only the flag tells jsonText that there is work to do; lastText still holds the previous
    // answer until then.
    textPending = true;
    return answer;
}

const juce::String& LibraryViewModel::jsonText()
{
    if (textPending)
    {
        // The copy is needed: storeAnswer takes a reference and empties unwrittenAnswer before it
        // makes the text, so passing the member itself would write out an empty value.
        const auto answer = unwrittenAnswer;
        storeAnswer (answer);
    }

    return lastText;
}

void LibraryViewModel::setJsonText (const juce::String& text)
{
    unwrittenAnswer = juce::var();
    // If the flag stayed set, the next jsonText would replace this text with that of the kept
    // answer.
    textPending = false;
    lastText = text;
}

juce::String LibraryViewModel::refreshDetailView (bool send)
{
    const auto selected = storage->getSelectedSonoplate();

    if (selected == nullptr || selected->id.isEmpty())
        return {};

    return storeAnswer (showSonoplate (send));
}

//==============================================================================
void LibraryViewModel::deliver (juce::MessageListener* listener, const juce::Message& message)
{
    if (listener == nullptr)
        return;

    // The handler runs before navigation goes on; a navigation from inside it is refused.
    const juce::ScopedValueSetter<bool> guard (delivering, true);
    // The call is synchronous, and the guard puts delivering back when the scope is left, also by
    // an exception.
    listener->handleMessage (message);
}

bool LibraryViewModel::holdsPreset (const juce::String& id) const
{
    if (id.isEmpty() || ! isConnected())
        return false;

    const auto selected = storage->getSelectedSonoplate();
    const auto* slot = dataModel->products.getSelectedSlot();
    // The model's selection and the device's slot must both name the preset. If the slot holds it
    // while another is selected, or the reverse, the pick is delivered as a new one.
    return selected != nullptr && selected->id == id && slot != nullptr && slot->hasSonoplate && slot->sonoplateId == id;
}

void LibraryViewModel::deliverSonoplateSelection (const juce::String& id)
{
    // The preset the model and the device hold already, perhaps edited since: picking its row again
    // goes back to its pane and keeps what the editor made of it.
    if (holdsPreset (id))
    {
        // showDetail reads this flag at the end of the step and then shows the preset without
        // sending it.
        keepingHeldPreset = true;
        return;
    }

    // Cleared before the handler runs, so a flag left by an earlier pick cannot keep this preset
    // from being sent.
    keepingHeldPreset = false;
    const SelectedSonoplateChangedMessage message (id);
    deliver (sonoplateSelectionListener, message);
}

void LibraryViewModel::deliverBoardSelection (const juce::String& id)
{
    const SelectedBoardChangedMessage message (id);
    deliver (boardSelectionListener, message);
}

const juce::var& LibraryViewModel::changeUserView (UserView view, double y, bool reset)
{
    if (delivering)
    {
        juce::Logger::writeToLog ("Library: a view change from inside a selection handler is refused");
        return listDocument;
    }

    if (view < library || view > boards)
    {
        juce::Logger::writeToLog ("Library: view " + juce::String ((int) view) + " does not exist");
        return listDocument;
    }

    // currentView is still the view being left, so its own stack gets the selection and the list
    // position y. This has to come before currentView changes below.
    recordSelection (currentStack().getReference (currentStack().size() - 1), y, false);
    viewChosen = true;

    auto& filters = storage->requestFilters;
    const auto guitarOrBass = dataModel->getAllGuitarOrBassSorting();
    // Any sorting other than Guitar or Bass means no filter. This also removes the favourites
    // filter that showFavourites leaves in the storage.
    setListFilter (guitarOrBass == "Guitar" ? ListFilter::guitar : guitarOrBass == "Bass" ? ListFilter::bass
                                                                                          : ListFilter::none);
    filters.editableOnly = view == templates;
    filters.ignoreSegment = view == user;
    browseConfiguration = dataModel->getByArtistOrByProductSorting();

    switch (view)
    {
        case favorites:
            browseMode = BrowseMode::favourites;
            break;
        case user:
            browseMode = BrowseMode::userPresets;
            break;
        case boards:
            browseMode = BrowseMode::boards;
            break;
        case library:
        case templates:
            // Only the exact value ByProduct walks by product; any other value walks by artist.
            browseMode = browseConfiguration == "ByProduct" ? BrowseMode::byProduct : BrowseMode::byArtist;
            break;
    }

    currentView = view;

    // Returning to a view without reset takes up the depth and selection it was left with. After a
    // reset nothing is restored here: the root levels of the artist, product, favourites and user
    // walks set the selection themselves when shown.
    if (reset)
        currentStack().clearAndInit();
    else
        updateFromNavStateTop();

    const auto& result = navigate (refresh, -1.0, -1);
    // The top is looked up again because the refresh may have passed levels automatically and so
    // made the stack deeper, or popped a detail.
    recordSelection (currentStack().getReference (currentStack().size() - 1), y, false);
    return result;
}

const juce::var& LibraryViewModel::descend()
{
    // Row -1 marks the level being left as passed, so back will skip it, and -1.0 keeps its list
    // position. navigate then shows the next depth, which may descend again, until a level has
    // something to list or the detail is reached.
    return navigate (selectRow, -1.0, -1);
}

const juce::var& LibraryViewModel::showDetail()
{
    // A detail does not stay on the stack: it is popped before it is shown, with any passed levels
    // under it. By product, a preset picked from a list leaves depth 4 on top; if the single
    // preset was opened automatically, that level is passed and goes too, leaving the nearest
    // level the user saw.
    popNavState();
    // The list beside the detail is the level now on top: back is offered for where it leads from there.
    visibleBackButton = backLeadsElsewhere();
    // Sending the held preset again would put its stored values over the edit on the device.
    return showSonoplate (! keepingHeldPreset);
}

bool LibraryViewModel::backLeadsElsewhere()
{
    // The back step removes the top and every passed level under it; a passed root passes again on the
    // way back, so the step leads somewhere only when a level below the top was not passed.
    auto& stack = currentStack();

    // The top itself is left out of the count. A passed root under the top gives false; a passed
    // root, a level that was not passed and then the top give true.
    for (int i = 0; i < stack.size() - 1; ++i)
        if (! stack.getReference (i).skipOnBack)
            return true;

    return false;
}

const juce::var& LibraryViewModel::navigate (NavDirection direction, double y, int row)
{
    if (delivering)
    {
        juce::Logger::writeToLog ("Library: a navigation from inside a selection handler is refused");
        return listDocument;
    }

    // A step the user made (not one passed automatically inside it) starts with no held pick.
    if (direction != selectRow || row >= 0)
        keepingHeldPreset = false;

    if (direction == back)
    {
        // At the root nothing is removed and the root is shown again; if it passes itself
        // automatically, the walk goes forward from there as before.
        popNavState();
        updateFromNavStateTop();
    }
    else if (direction == selectRow)
    {
        auto& stack = currentStack();
        auto& state = stack.getReference (stack.size() - 1);
        // Recorded before the row's ids replace the selection, so that coming back finds this
        // level as it was. A position of -1.0 keeps the stored one.
        recordSelection (state, y == -1.0 ? state.listYPos : y, row == -1);
        // Adding may move the array's elements, so state must not be used after this line.
        stack.add (NavState());

        if (row >= 0)
        {
            // Held here: the handlers below must not outlive the item they read from.
            const auto document = listDocument;
            auto* top = document.getDynamicObject();
            const auto contentType = objGetStringValueOrDefault (top, jsonKeyContentType, {});
            const auto items = top != nullptr ? top->getProperty (jsonKeyItems) : juce::var();
            // A row beyond the end, or a document without an item array, reads as an empty value
            // instead of indexing outside the list.
            const auto chosen = RowSelection::read (items.isArray() && row < items.size() ? items[row] : juce::var());

            // The kind of row comes from the document on show, not from the browse mode. A board
            // row leaves the artist, product and effect selection alone.
            if (contentType == jsonKeyBoardsListItems.toString())
            {
                if (chosen.boardId.isNotEmpty())
                    deliverBoardSelection (chosen.boardId);
            }
            else
            {
                if (chosen.sonoplateId.isNotEmpty())
                    deliverSonoplateSelection (chosen.sonoplateId);

                // The handler above has run by now, so the ids of the row win over anything it
                // selected. An id the row does not carry keeps the current selection: a row with
                // only a product id leaves artist and effect as they are.
                selectArtist (chosen.artistId.value_or (selectedArtistId()));
                storage->setSelectedProduct (chosen.productId.value_or (selectedProductId()));
                storage->setSelectedEffect (chosen.effectId.value_or (selectedEffectId()));
            }
        }
    }

    // The depth after the step is the level number: depth 3 is artists when walking by product but
    // effects when walking by artist. Reordering a level enum therefore changes the walk, and a
    // depth without a level gives emptyDocument.
    const int depth = currentStack().size();
    // Set before the level is shown, because the favourites, boards and detail levels override it.
    visibleBackButton = backLeadsElsewhere();

    switch (browseMode)
    {
        case BrowseMode::byProduct:
            return showByProduct (static_cast<ProductLevel> (depth));
        case BrowseMode::byArtist:
            return showByArtist (static_cast<ArtistLevel> (depth));
        case BrowseMode::favourites:
            return showFavourites (static_cast<FavouritesLevel> (depth));
        case BrowseMode::userPresets:
            return showUserPresets (static_cast<UserLevel> (depth));
        case BrowseMode::boards:
            return showBoards (static_cast<BoardsLevel> (depth));
    }

    return emptyDocument;
}

void LibraryViewModel::setListFilter (ListFilter filter)
{
    storage->requestFilters.listFilter = static_cast<int> (filter);
}

//==============================================================================
// The product and artist trees: the caption of the view, and the favourite button only on a detail.
void LibraryViewModel::enterBrowseTree (bool onADetail)
{
    // On a detail the button keeps its state here; on the lists it is hidden.
    if (! onADetail)
        visibleFavoriteButton = false;

    textContentFrame = currentView == library ? libraryCaption : templatesCaption;
}

void LibraryViewModel::selectFirstEffectOf (int productId)
{
    // The products of the same name are tried in turn, and the first that has an effect decides.
    // If none has one, the effect selection is cleared instead of keeping that of another product.
    for (const auto product : storage->getProductIdsSharingTheNameOf (productId))
    {
        const auto effects = BE_Product::getEffectsForProduct (product);

        if (! effects.isEmpty() && effects.getFirst() != nullptr)
        {
            storage->setSelectedEffect (effects.getFirst()->cmsId);
            return;
        }
    }

    storage->setSelectedEffect (noneSelected);
}

juce::Array<int> LibraryViewModel::effectIdsOf (int productId)
{
    // A row stands for every product of its name: its effects are theirs together.
    juce::Array<int> ids;

    for (const auto product : storage->getProductIdsSharingTheNameOf (productId))
        for (const auto id : BE_Product::getEffectIdsForProduct (product))
            ids.addIfNotAlreadyThere (id);

    return ids;
}

// Different effect ids are counted over all products of the name: two namesakes with the same
// single effect count as one and get no effect level, while two with a different effect each count
// as two and do.
bool LibraryViewModel::hasAnEffectLevel (int productId)
{
    // Without a product (a row that was not there) the effects level is shown, as empty as it is.
    return productId == noneSelected || effectIdsOf (productId).size() >= 2;
}

bool LibraryViewModel::productsOfOneName (const juce::String& creatorId)
{
    // A product the cache does not know is entered under its id, so it counts as a name of its own
    // and normally keeps the product level from being passed.
    juce::StringArray names;

    for (const auto& id : storage->getArtistIdsSharingTheNameOf (creatorId))
        if (const auto artist = storage->cache->getArtistById (id))
            for (const auto product : artist->productIds)
                names.addIfNotAlreadyThere (storage->cache->getProductByCmsId (product) != nullptr ? storage->cache->getProductByCmsId (product)->name
                                                                                                   : juce::String (product));

    // Exactly one name is required: an artist without products gives 0, and the level is then
    // listed, not passed.
    return names.size() == 1;
}

int LibraryViewModel::effectToRead (int productId)
{
    // A product with no effect level (one effect, or none in the content) lists all its presets: they
    // need not carry the one effect, and a preset without an effect row carries none.
    return hasAnEffectLevel (productId) ? selectedEffectId() : noneSelected;
}

// A single preset is opened at once rather than listed.
const juce::var& LibraryViewModel::descendOrListSonoplates (const PresetList& presets)
{
    if (presets.size() == 1)
    {
        // Delivered before the step down, because showDetail at its end reads keepingHeldPreset.
        // The automatic step with row -1 leaves that flag as the delivery set it.
        deliverSonoplateSelection (presets.getFirst()->id);
        return descend();
    }

    return listSonoplates (presets);
}

const juce::var& LibraryViewModel::descendOrListSonoplates (appdatabase::request::ListedSonoplates&& listed)
{
    if (listed.size() == 1)
    {
        deliverSonoplateSelection (listed.front().id);
        return descend();
    }

    return listSonoplates (std::move (listed));
}

const juce::var& LibraryViewModel::showByProduct (ProductLevel level)
{
    enterBrowseTree (level > ProductLevel::presets);

    switch (level)
    {
        case ProductLevel::products:
        {
            // Cleared before the products are read, so a selection left by a deeper level or
            // another view does not carry into the root.
            clearSelection();
            juce::Array<BE_Product::Ptr> products;
            storage->getSelectedProducts (products);

            // One row per product name: products of one name are one row.
            if (! products.isEmpty() && std::all_of (products.begin(), products.end(), [&products] (const BE_Product::Ptr& p)
                                                     { return p != nullptr && p->name == products.getFirst()->name; }))
            {
                storage->setSelectedProduct (rowProductOf (products, 0));
                return descend();
            }

            return listProductsOnly (products);
        }

        case ProductLevel::effects:
        {
            const int productId = selectedProductId();

            if (! hasAnEffectLevel (productId))
            {
                // descend records this empty effect with the passed level, and the artists level
                // then takes its branch for the whole product.
                storage->setSelectedEffect (noneSelected);
                return descend();
            }

            juce::Array<BE_Effect::Ptr> candidates;
            storage->getEffectsForProduct (candidates, productId);
            return filterEffectsAndList (candidates, false);
        }

        case ProductLevel::artists:
        {
            const int productId = selectedProductId();
            PresetGroupHeads groups;

            // The effect chosen a level above; a product without an effect level has its first effect
            // selected here, which must not narrow its presets when the level is shown again.
            if (storage->selectedEffect != nullptr && hasAnEffectLevel (productId))
            {
                storage->getSonoplatesForEffectGroupedByArtist (groups, selectedEffectId(), productId);
            }
            else
            {
                // For a product without an effect level, the effect selected here does not narrow
                // the presets level, since effectToRead answers noneSelected there.
                selectFirstEffectOf (productId);
                storage->getSonoplatesForProductGroupedByArtist (groups, productId);
            }

            if (groups.size() == 1 && groups.begin()->second.first != nullptr)
            {
                // The artist comes from the group's first preset, not from the key of the map. A
                // single group whose first preset is null is listed instead of passed.
                selectArtist (groups.begin()->second.first->artistId);

                if (effectIdsOf (productId).size() == 1)
                {
                    selectFirstEffectOf (productId);
                }

                return descend();
            }

            return listSonoplatesGroupedByArtistShowWithProduct (groups);
        }

        case ProductLevel::presets:
        {
            PresetList presets;
            storage->getSonoplatesWithoutDataForArtistAndProduct (presets, selectedArtistId(), selectedProductId(), effectToRead (selectedProductId()));

            return descendOrListSonoplates (presets);
        }

        case ProductLevel::detail:
            return showDetail();

        default:
            return emptyDocument;
    }
}

const juce::var& LibraryViewModel::showByArtist (ArtistLevel level)
{
    enterBrowseTree (level > ArtistLevel::presets);

    switch (level)
    {
        case ArtistLevel::artists:
            clearSelection();
            return listArtists();

        case ArtistLevel::products:
        {
            const auto artist = storage->selectedArtist;

            if (artist != nullptr && productsOfOneName (artist->creatorId))
            {
                storage->setSelectedProduct (artist->productIds.getFirst());
                return descend();
            }

            PresetGroups groups;
            // Without a selected artist the groups are those of the local creator.
            storage->getSonoplatesForArtistGroupedByProduct (groups, artist != nullptr ? artist->creatorId : AccountIdentity::localCreatorId);
            return listSonoplatesGroupedByProduct (appdatabase::request::headsOf (groups));
        }

        case ArtistLevel::effects:
        {
            const int productId = selectedProductId();

            // No effect level: straight to the presets, as by product.
            if (! hasAnEffectLevel (productId))
            {
                storage->setSelectedEffect (noneSelected);
                return descend();
            }

            juce::Array<BE_Effect::Ptr> candidates;
            storage->getEffectsForProductAndArtist (candidates, productId, selectedArtistId());

            // The artist's presets of the product carry no effect the content knows: nothing to choose.
            if (candidates.isEmpty())
            {
                storage->setSelectedEffect (noneSelected);
                return descend();
            }

            if (candidates.size() == 1)
            {
                // The effect stays cleared for the presets level too, which reads by the storage's
                // selection and so is not narrowed to one effect if this level is passed.
                storage->setSelectedEffect (noneSelected);
                PresetGroups groups;
                storage->getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (groups, selectedArtistId(), productId);

                // One candidate alone is not enough to pass the level. If the artist's presets of
                // the product fall into two groups, the effect list is shown even though it has at
                // most one row.
                if (groups.size() == 1)
                    return descend();
            }

            return filterEffectsAndList (candidates, true);
        }

        case ArtistLevel::presets:
            // No ids are handed over: the list follows the storage's selection, so the levels
            // above must have left artist, product and effect as this list needs them.
            return descendOrListSonoplates (storage->getSelectedSonoplatesListed());

        case ArtistLevel::detail:
            return showDetail();

        default:
            return emptyDocument;
    }
}

const juce::var& LibraryViewModel::showFavourites (FavouritesLevel level)
{
    // Presets are the root of this view, so there is nothing to go back to. On the detail
    // showDetail works it out again after the pop, finds the root alone on the stack and also gets
    // false.
    visibleBackButton = false;
    setListFilter (ListFilter::favourites);

    if (level == FavouritesLevel::presets)
    {
        visibleFavoriteButton = false;
        textContentFrame = "Favorites";
        // The favourites are every favourite, whatever the other views selected.
        clearSelection();
        return listSonoplates (storage->getSelectedSonoplatesListed());
    }

    if (level == FavouritesLevel::detail)
        return showDetail();

    return emptyDocument;
}

const juce::var& LibraryViewModel::showUserPresets (UserLevel level)
{
    textContentFrame = userCaption;

    switch (level)
    {
        case UserLevel::products:
        {
            // The local creator stands where the other roots clear the artist, because the presets
            // level below passes selectedArtistId on to its read.
            selectArtist (AccountIdentity::localCreatorId);
            storage->setSelectedProduct (noneSelected);
            storage->setSelectedEffect (noneSelected);
            juce::Array<BE_Product::Ptr> products;
            storage->getSelectedProducts (products);
            return listProductsOnly (products);
        }

        case UserLevel::effects:
        {
            const int productId = selectedProductId();

            if (! hasAnEffectLevel (productId))
            {
                // Unlike the other walks, this one passes the level with the first effect
                // selected. The presets level still lists all presets of the product, since
                // effectToRead gives noneSelected for fewer than two effects.
                selectFirstEffectOf (productId);
                return descend();
            }

            juce::Array<BE_Effect::Ptr> candidates;
            storage->getEffectsForProductAndArtist (candidates, productId, AccountIdentity::localCreatorId);
            juce::Array<BE_Effect::Ptr> kept;
            juce::StringArray names;

            for (const auto& candidate : candidates)
            {
                if (candidate == nullptr)
                    continue;

                // Only whether the effect has presets and the first one's template: reading them all
                // would cost a step of thousands of rows.
                if (const auto name = storage->getFirstSonoplateEffectNameForArtistAndProduct (AccountIdentity::localCreatorId, productId, candidate->cmsId))
                {
                    // kept and names grow together: the name at an index belongs to the effect at
                    // the same index, so neither may be added to alone.
                    kept.add (candidate);
                    names.add (*name);
                }
            }

            return listEffectsOnly (kept, names);
        }

        case UserLevel::presets:
        {
            PresetList presets;
            storage->getSonoplatesWithoutDataForArtistAndProduct (presets, selectedArtistId(), selectedProductId(), effectToRead (selectedProductId()));
            // A single user preset is listed like any other number; it is not opened
            // automatically.
            return listUserSonoplates (presets);
        }

        case UserLevel::detail:
            return showDetail();

        default:
            return emptyDocument;
    }
}

const juce::var& LibraryViewModel::showBoards (BoardsLevel level)
{
    textContentFrame = boardsCaption;

    if (level == BoardsLevel::boards)
    {
        // Asked each time the level is shown, so the kind of list follows the device connected at
        // that moment. This branch keeps the back button as navigate set it.
        if (connectedMidiId() == 0x0102)
            return listBoardsOJ2();

        visibleBackButton = false;
        return listBoardsGeneric();
    }

    if (level == BoardsLevel::detail)
    {
        // The detail leaves the stack before it is shown, so the board list is on top again and
        // the next pick reaches depth 2, not 3.
        popNavState();
        visibleBackButton = false;
        return showBoardDetail();
    }

    return emptyDocument;
}

const juce::var& LibraryViewModel::filterEffectsAndList (const juce::Array<BE_Effect::Ptr>& candidates, bool forArtist)
{
    juce::Array<BE_Effect::Ptr> kept;
    juce::StringArray names;
    const int productId = selectedProductId();
    const auto artistId = selectedArtistId();

    for (const auto& candidate : candidates)
    {
        if (candidate == nullptr)
            continue;

        // Only whether the effect has presets and the first one's template: reading them all would cost
        // a level of three effects the thousands of presets behind them.
        const auto name = forArtist ? storage->getFirstSonoplateEffectNameForEffectAndProductAndArtist (candidate->cmsId, productId, artistId)
                                    : storage->getFirstSonoplateEffectNameForEffectAndProduct (candidate->cmsId, productId);

        // Only the presence of a name counts: an effect whose first preset has an empty template
        // name still gets its row.
        if (name.has_value())
        {
            kept.add (candidate);
            names.add (*name);
        }
    }

    return listEffectsOnly (kept, names);
}

//==============================================================================
bool LibraryViewModel::isConnected() const
{
    return dataModel->connected.load();
}

int LibraryViewModel::connectedMidiId() const
{
    return dataModel->products.getConnectedMidiId();
}

const productDefinitions::ProductDefinition* LibraryViewModel::connectedDefinition (bool last) const
{
    const auto& table = dataModel->products.getDefinitions();
    // Definitions can share a MIDI id, and last chooses which end of the table wins. The result is
    // null when no definition has the id, so callers must check it.
    return last ? table.findLast (connectedMidiId()) : table.findFirst (connectedMidiId());
}

int LibraryViewModel::connectedContentProductId() const
{
    const auto* definition = connectedDefinition (true);
    return definition != nullptr ? definition->cmsProductId : -1;
}

int LibraryViewModel::midiIdOfContentProduct (int cmsProductId) const
{
    return dataModel->products.getDefinitions().getMidiIdForCmsProductId (cmsProductId);
}

bool LibraryViewModel::keepsHiddenProductRow (int productId, bool connectedMatches) const
{
    // A product that is not hidden keeps its row whatever the connection. A hidden one keeps it
    // only while a device is connected and the caller found that it matches.
    return ! hiddenProductIds.contains (productId) || (isConnected() && connectedMatches);
}

bool LibraryViewModel::isEffectDisabled (const juce::String& templateName) const
{
    return dataModel->connectedProduct.disabledEffects.contains (templateName);
}

bool LibraryViewModel::isMultiEffectProduct (int productId) const
{
    // Counts the effects of this one product id, without its namesakes, so the answer can differ
    // from hasAnEffectLevel: two namesakes with a different effect each give false here and true
    // there.
    return BE_Product::getEffectIdsForProduct (productId).size() >= 2;
}
} // namespace Library
