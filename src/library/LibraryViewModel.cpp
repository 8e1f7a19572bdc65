#include "library/LibraryViewModel.h"

#include "app/LibraryMessages.h"
#include "templates/SharedConstants.h"
#include "templates/SonoplateEffectTemplates.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace Library
{
namespace
{
juce::DynamicObject::Ptr newItem()
{
    return new juce::DynamicObject();
}

/*  The text juce::JSON::toString (value, false, 15) gives, byte for byte (its layout: two spaces a
    level, "\r\n" line ends, "\uXXXX" for what is not printable ASCII), appended to out. Its formatter
    writes a character at a time through a virtual stream call, which made it a quarter of a list
    step; here a run of plain characters is one append. Numbers other than integers and anything that
    is neither text, flag, integer, array nor object are left to juce's own formatter. */
class JsonText
{
public:
    static void append (std::string& out, const juce::var& value, int indent)
    {
        if (value.isString())
            appendQuoted (out, value.toString().getCharPointer());
        else if (value.isVoid())
            out += "null";
        else if (value.isUndefined())
            out += "undefined";
        else if (value.isBool())
            out += (bool) value ? "true" : "false";
        else if (value.isInt() || value.isInt64())
            out += std::to_string ((juce::int64) value);
        else if (const auto* array = value.getArray())
            appendArray (out, *array, indent);
        else if (auto* object = value.getDynamicObject())
            appendObject (out, *object, indent);
        else
            out += juce::JSON::toString (value, false, 15).toStdString();
    }

private:
    static constexpr int indentStep = 2;

    static void newLine (std::string& out) { out += juce::NewLine::getDefault(); }

    static void appendArray (std::string& out, const juce::Array<juce::var>& array, int indent)
    {
        out += '[';

        if (! array.isEmpty())
        {
            newLine (out);

            for (int i = 0; i < array.size(); ++i)
            {
                out.append ((size_t) (indent + indentStep), ' ');
                append (out, array.getReference (i), indent + indentStep);

                if (i < array.size() - 1)
                    out += ',';

                newLine (out);
            }

            out.append ((size_t) indent, ' ');
        }

        out += ']';
    }

    static void appendObject (std::string& out, juce::DynamicObject& object, int indent)
    {
        out += '{';
        newLine (out);
        const auto& properties = object.getProperties();

        for (int i = 0; i < properties.size(); ++i)
        {
            out.append ((size_t) (indent + indentStep), ' ');
            appendQuoted (out, properties.getName (i).getCharPointer());
            out += ": ";
            append (out, properties.getValueAt (i), indent + indentStep);

            if (i < properties.size() - 1)
                out += ',';

            newLine (out);
        }

        out.append ((size_t) indent, ' ');
        out += '}';
    }

    static void appendEscape (std::string& out, juce::uint32 unit)
    {
        char escape[8];
        std::snprintf (escape, sizeof (escape), "\\u%04x", (unsigned) unit);
        out += escape;
    }

    static void appendQuoted (std::string& out, juce::CharPointer_UTF8 text)
    {
        out += '"';
        const auto* bytes = text.getAddress();

        for (;;)
        {
            const auto* run = bytes;

            for (auto byte = (unsigned char) *run; byte >= 32 && byte < 127 && byte != '"' && byte != '\\'; byte = (unsigned char) *run)
                ++run;

            out.append (bytes, (size_t) (run - bytes));
            bytes = run;

            if (*bytes == 0)
                break;

            juce::CharPointer_UTF8 next (bytes);
            const auto c = (juce::uint32) next.getAndAdvance();
            bytes = next.getAddress();

            switch (c)
            {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\a':
                    out += "\\a";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                default:
                    if (c > 0xffff)
                    {
                        appendEscape (out, 0xd800 + ((c - 0x10000) >> 10));
                        appendEscape (out, 0xdc00 + ((c - 0x10000) & 0x3ff));
                    }
                    else
                    {
                        appendEscape (out, c);
                    }
            }
        }

        out += '"';
    }
};

// juce::JSON::toString escapes a character outside the basic plane as two \\u surrogates, which
// juce::JSON::parse reads back as two broken characters: such pairs are written as the character itself.
juce::String joinEscapedSurrogates (const juce::String& json)
{
    // One scan of the bytes for a high surrogate's escape; most texts have none.
    const std::string_view bytes (json.toRawUTF8(), json.getNumBytesAsUTF8());
    bool found = false;

    for (auto at = bytes.find ("\\ud"); at != std::string_view::npos && ! found; at = bytes.find ("\\ud", at + 3))
        found = at + 4 < bytes.size() && std::string_view ("89abAB").find (bytes[at + 4]) != std::string_view::npos;

    if (! found)
        return json;

    auto hexAt = [] (juce::String::CharPointerType p) -> int
    {
        int value = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue (p.getAndAdvance());

            if (digit < 0)
                return -1;

            value = (value << 4) + digit;
        }

        return value;
    };

    juce::MemoryOutputStream result (json.getNumBytesAsUTF8());
    auto p = json.getCharPointer();

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (c != '\\' || p.isEmpty())
        {
            result.appendUTF8Char (c);
            continue;
        }

        const auto next = p.getAndAdvance();

        if (next == 'u' && p.length() >= 10)
        {
            const int high = hexAt (p);
            auto low = p + 4;

            if (high >= 0xd800 && high <= 0xdbff && *low == '\\' && *(low + 1) == 'u')
            {
                const int lowValue = hexAt (low + 2);

                if (lowValue >= 0xdc00 && lowValue <= 0xdfff)
                {
                    result.appendUTF8Char ((juce::juce_wchar) (0x10000 + ((high - 0xd800) << 10) + (lowValue - 0xdc00)));
                    p += 10;
                    continue;
                }
            }
        }

        result.appendUTF8Char (c);
        result.appendUTF8Char (next);
    }

    return result.toUTF8();
}

juce::String replaceProductName (const juce::String& text, const juce::String& productName)
{
    return text.replace ("[productname]", productName);
}

// A board's slot as the row shows it; the artist name only in the board detail.
juce::var boardSlotObject (const BoardSonoplateInfo* slot, bool withArtistName)
{
    auto object = newItem();
    const BoardSonoplateInfo empty;
    const auto& info = slot != nullptr ? *slot : empty;
    object->setProperty (jsonKeyBoardSonoplateId, info.sonoplateId);
    object->setProperty (jsonKeyBoardSonoplateName, info.sonoplateName);

    if (withArtistName)
        object->setProperty (jsonKeyBoardSonoplateArtistName, info.artistName);

    object->setProperty (jsonKeyBoardSonoplateEffectDisplayName1, info.effectDisplayName1);
    object->setProperty (jsonKeyBoardSonoplateEffectDisplayName2, info.effectDisplayName2);
    object->setProperty (jsonKeyBoardSonoplateEffectColour1, (int) info.effectColour1);
    object->setProperty (jsonKeyBoardSonoplateEffectColour2, (int) info.effectColour2);
    return object.get();
}

// A copy of the board taken under the board lock, so nothing of the product is read after it.
struct BoardCopy
{
    juce::String id;
    juce::String name;
    juce::OwnedArray<BoardSonoplateInfo> slots;
};

bool isBoardAvailable (const Product* product, int index)
{
    return product != nullptr && product->hasBoards && product->slotsPerBoard > 0 && index >= 0 && index < product->boards.size()
           && product->boards.size() == product->numberOfBoards;
}

bool copyBoard (DataModel& model, int index, BoardCopy& copy)
{
    const juce::ScopedLock hold (model.connectedProduct.boardLock);
    const auto* product = model.products.getCurrentProduct();

    if (! isBoardAvailable (product, index))
        return false;

    const auto* board = product->boards.getUnchecked (index);
    copy.id = board->id;
    copy.name = board->name;
    copy.slots.clear();

    for (const auto* slot : board->slots)
        copy.slots.add (slot != nullptr ? new BoardSonoplateInfo (*slot) : new BoardSonoplateInfo());

    return true;
}
} // namespace

//==============================================================================
LibraryViewModel::NavStack::NavStack()
{
    add (NavState());
}

void LibraryViewModel::NavStack::clearAndInit()
{
    clear();
    add (NavState());
}

LibraryViewModel::LibraryViewModel()
    : storage (&dataModel->storage)
{
    for (int i = 0; i < 5; ++i)
        navStacks.add (NavStack());
}

LibraryViewModel::~LibraryViewModel() = default;

LibraryViewModel::NavStack& LibraryViewModel::currentStack()
{
    return navStacks.getReference (currentView);
}

//==============================================================================
juce::String LibraryViewModel::selectedArtistId() const
{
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
    const auto top = currentStack().getLast();
    listYPos = top.listYPos;
    selectArtist (top.artistId);
    storage->setSelectedProduct (top.productId);
    storage->setSelectedEffect (top.effectId);
}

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

    browseConfiguration = dataModel->getByArtistOrByProductSorting();
}

const juce::String& LibraryViewModel::storeAnswer (const juce::var& answer)
{
    std::string text;
    text.reserve (juce::jmax ((size_t) 4096, lastText.getNumBytesAsUTF8())); // mostly the size of the last
    JsonText::append (text, answer, 0);
    unwrittenAnswer = juce::var();
    textPending = false;
    lastText = joinEscapedSurrogates (juce::String (juce::CharPointer_UTF8 (text.data()), juce::CharPointer_UTF8 (text.data() + text.size())));
    return lastText;
}

juce::var LibraryViewModel::keepAnswer (const juce::var& answer)
{
    // The documents are never changed once built, so the text made later is the text of now.
    unwrittenAnswer = answer;
    textPending = true;
    return answer;
}

const juce::String& LibraryViewModel::jsonText()
{
    if (textPending)
    {
        const auto answer = unwrittenAnswer;
        storeAnswer (answer);
    }

    return lastText;
}

void LibraryViewModel::setJsonText (const juce::String& text)
{
    unwrittenAnswer = juce::var();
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
    listener->handleMessage (message);
}

bool LibraryViewModel::holdsPreset (const juce::String& id) const
{
    if (id.isEmpty() || ! isConnected())
        return false;

    const auto selected = storage->getSelectedSonoplate();
    const auto* slot = dataModel->products.getSelectedSlot();
    return selected != nullptr && selected->id == id && slot != nullptr && slot->hasSonoplate && slot->sonoplateId == id;
}

void LibraryViewModel::deliverSonoplateSelection (const juce::String& id)
{
    // The preset the model and the device hold already, perhaps edited since: picking its row again
    // goes back to its pane and keeps what the editor made of it.
    if (holdsPreset (id))
    {
        keepingHeldPreset = true;
        return;
    }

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

    recordSelection (currentStack().getReference (currentStack().size() - 1), y, false);
    viewChosen = true;

    auto& filters = storage->requestFilters;
    filters.listFilter = 0;
    const auto guitarOrBass = dataModel->getAllGuitarOrBassSorting();

    if (guitarOrBass == "Guitar")
        filters.listFilter = 3;
    else if (guitarOrBass == "Bass")
        filters.listFilter = 4;

    filters.editableOnly = view == templates;
    filters.ignoreSegment = view == user;
    browseConfiguration = dataModel->getByArtistOrByProductSorting();

    if (view == library || view == templates)
        browseMode = browseConfiguration == "ByProduct" ? 0 : 1;
    else
        browseMode = (int) view;

    currentView = view;

    if (reset)
        currentStack().clearAndInit();
    else
        updateFromNavStateTop();

    const auto& result = navigate (refresh, -1.0, -1);
    recordSelection (currentStack().getReference (currentStack().size() - 1), y, false);
    return result;
}

const juce::var& LibraryViewModel::descend()
{
    return navigate (selectRow, -1.0, -1);
}

const juce::var& LibraryViewModel::showDetail()
{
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
        popNavState();
        updateFromNavStateTop();
    }
    else if (direction == selectRow)
    {
        auto& stack = currentStack();
        auto& state = stack.getReference (stack.size() - 1);
        recordSelection (state, y == -1.0 ? state.listYPos : y, row == -1);
        stack.add (NavState());

        if (row >= 0)
        {
            // Held here: the handlers below must not outlive the item they read from.
            const auto document = listDocument;
            auto* top = document.getDynamicObject();
            const auto contentType = objGetStringValueOrDefault (top, jsonKeyContentType, {});
            const auto items = top != nullptr ? top->getProperty (jsonKeyItems) : juce::var();
            const auto item = items.isArray() && row < items.size() ? items[row] : juce::var();
            auto* chosen = item.getDynamicObject();

            if (contentType == jsonKeyBoardsListItems.toString())
            {
                const auto boardId = objGetStringValueOrDefault (chosen, jsonKeyBoardId, {});

                if (boardId.isNotEmpty())
                    deliverBoardSelection (boardId);
            }
            else
            {
                const auto presetId = objGetStringValueOrDefault (chosen, jsonKeySonoplateId, {});

                if (presetId.isNotEmpty())
                    deliverSonoplateSelection (presetId);

                selectArtist (objGetStringValueOrDefault (chosen, jsonKeyArtistId, selectedArtistId()));
                storage->setSelectedProduct (objGetIntValueOrDefault (chosen, jsonKeyProductCmsID, selectedProductId()));
                storage->setSelectedEffect (objGetIntValueOrDefault (chosen, jsonKeyEffectId, selectedEffectId()));
            }
        }
    }

    const int depth = currentStack().size();
    visibleBackButton = backLeadsElsewhere();

    switch (browseMode)
    {
        case 0:
            return showByProduct (depth);
        case 1:
            return showByArtist (depth);
        case 2:
            return showFavourites (depth);
        case 3:
            return showUserPresets (depth);
        case 4:
            return showBoards (depth);
        default:
            return emptyDocument;
    }
}

//==============================================================================
// The product and artist trees: the caption of the view, and the favourite button only on a detail.
void LibraryViewModel::enterBrowseTree (int depth)
{
    if (depth <= 4)
        visibleFavoriteButton = false;

    textContentFrame = currentView == library ? libraryCaption : templatesCaption;
}

void LibraryViewModel::selectFirstEffectOf (int productId)
{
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

bool LibraryViewModel::hasAnEffectLevel (int productId)
{
    // Without a product (a row that was not there) the effects level is shown, as empty as it is.
    return productId == noneSelected || effectIdsOf (productId).size() >= 2;
}

bool LibraryViewModel::productsOfOneName (const juce::String& creatorId)
{
    juce::StringArray names;

    for (const auto& id : storage->getArtistIdsSharingTheNameOf (creatorId))
        if (const auto artist = storage->cache->getArtistById (id))
            for (const auto product : artist->productIds)
                names.addIfNotAlreadyThere (storage->cache->getProductByCmsId (product) != nullptr ? storage->cache->getProductByCmsId (product)->name
                                                                                                   : juce::String (product));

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
        deliverSonoplateSelection (presets.getFirst()->id);
        return descend();
    }

    return listSonoplates (presets);
}

const juce::var& LibraryViewModel::showByProduct (int depth)
{
    enterBrowseTree (depth);

    switch (depth)
    {
        case 1:
        {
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

        case 2:
        {
            const int productId = selectedProductId();

            if (! hasAnEffectLevel (productId))
            {
                storage->setSelectedEffect (noneSelected);
                return descend();
            }

            juce::Array<BE_Effect::Ptr> candidates;
            storage->getEffectsForProduct (candidates, productId);
            return filterEffectsAndList (candidates, false);
        }

        case 3:
        {
            const int productId = selectedProductId();
            PresetGroups groups;

            // The effect chosen a level above; a product without an effect level has its first effect
            // selected here, which must not narrow its presets when the level is shown again.
            if (storage->selectedEffect != nullptr && hasAnEffectLevel (productId))
            {
                storage->getSonoplatesForEffectGroupedByArtist (groups, selectedEffectId(), productId);
            }
            else
            {
                selectFirstEffectOf (productId);
                storage->getSonoplatesForProductGroupedByArtist (groups, productId);
            }

            if (groups.size() == 1 && ! groups.begin()->second.isEmpty())
            {
                selectArtist (groups.begin()->second.getFirst()->artistId);

                if (effectIdsOf (productId).size() == 1)
                {
                    selectFirstEffectOf (productId);
                }

                return descend();
            }

            return listSonoplatesGroupedByArtistShowWithProduct (groups);
        }

        case 4:
        {
            PresetList presets;
            storage->getSonoplatesWithoutDataForArtistAndProduct (presets, selectedArtistId(), selectedProductId(), effectToRead (selectedProductId()));

            return descendOrListSonoplates (presets);
        }

        case 5:
            return showDetail();

        default:
            return emptyDocument;
    }
}

const juce::var& LibraryViewModel::showByArtist (int depth)
{
    enterBrowseTree (depth);

    switch (depth)
    {
        case 1:
            clearSelection();
            return listArtists();

        case 2:
        {
            const auto artist = storage->selectedArtist;

            if (artist != nullptr && productsOfOneName (artist->creatorId))
            {
                storage->setSelectedProduct (artist->productIds.getFirst());
                return descend();
            }

            PresetGroups groups;
            storage->getSonoplatesForArtistGroupedByProduct (groups, artist != nullptr ? artist->creatorId : AccountIdentity::localCreatorId);
            return listSonoplatesGroupedByProduct (groups);
        }

        case 3:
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
                storage->setSelectedEffect (noneSelected);
                PresetGroups groups;
                storage->getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (groups, selectedArtistId(), productId);

                if (groups.size() == 1)
                    return descend();
            }

            return filterEffectsAndList (candidates, true);
        }

        case 4:
        {
            PresetList presets;
            storage->getSelectedSonoplates (presets);

            return descendOrListSonoplates (presets);
        }

        case 5:
            return showDetail();

        default:
            return emptyDocument;
    }
}

const juce::var& LibraryViewModel::showFavourites (int depth)
{
    visibleBackButton = false;
    storage->requestFilters.listFilter = 1;

    if (depth == 1)
    {
        visibleFavoriteButton = false;
        textContentFrame = "Favorites";
        // The favourites are every favourite, whatever the other views selected.
        clearSelection();
        PresetList presets;
        storage->getSelectedSonoplates (presets);
        return listSonoplates (presets);
    }

    if (depth == 2)
        return showDetail();

    return emptyDocument;
}

const juce::var& LibraryViewModel::showUserPresets (int depth)
{
    textContentFrame = userCaption;

    switch (depth)
    {
        case 1:
        {
            selectArtist (AccountIdentity::localCreatorId);
            storage->setSelectedProduct (noneSelected);
            storage->setSelectedEffect (noneSelected);
            juce::Array<BE_Product::Ptr> products;
            storage->getSelectedProducts (products);
            return listProductsOnly (products);
        }

        case 2:
        {
            const int productId = selectedProductId();

            if (! hasAnEffectLevel (productId))
            {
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
                    kept.add (candidate);
                    names.add (*name);
                }
            }

            return listEffectsOnly (kept, names);
        }

        case 3:
        {
            PresetList presets;
            storage->getSonoplatesWithoutDataForArtistAndProduct (presets, selectedArtistId(), selectedProductId(), effectToRead (selectedProductId()));
            return listUserSonoplates (presets);
        }

        case 4:
            return showDetail();

        default:
            return emptyDocument;
    }
}

const juce::var& LibraryViewModel::showBoards (int depth)
{
    textContentFrame = boardsCaption;

    if (depth == 1)
    {
        if (connectedMidiId() == 0x0102)
            return listBoardsOJ2();

        visibleBackButton = false;
        return listBoardsGeneric();
    }

    if (depth == 2)
    {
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
    return ! hiddenProductIds.contains (productId) || (isConnected() && connectedMatches);
}

bool LibraryViewModel::isEffectDisabled (const juce::String& templateName) const
{
    return dataModel->connectedProduct.disabledEffects.contains (templateName);
}

bool LibraryViewModel::isMultiEffectProduct (int productId) const
{
    return BE_Product::getEffectIdsForProduct (productId).size() >= 2;
}

//==============================================================================
void LibraryViewModel::buildTopLevelJsonObj (juce::Array<juce::var>& items, const juce::String& contentType, juce::var& result)
{
    auto uiState = newItem();
    uiState->setProperty ("visibleFavoriteButton", visibleFavoriteButton);
    uiState->setProperty ("visibleBackButton", visibleBackButton);
    uiState->setProperty ("textContentFrame", textContentFrame);
    uiState->setProperty ("listYPos", listYPos);

    auto top = newItem();
    top->setProperty (jsonKeyContentType, contentType);
    top->setProperty (jsonKeyItems, juce::var (items));
    top->setProperty (jsonKeyUiState, uiState.get());
    result = top.get();
}

juce::String LibraryViewModel::objGetStringValueOrDefault (juce::DynamicObject* item, const juce::Identifier& key, const juce::String& fallback)
{
    if (item == nullptr)
        return fallback;

    const auto& value = item->getProperty (key);
    return value.isString() ? value.toString() : fallback;
}

int LibraryViewModel::objGetIntValueOrDefault (juce::DynamicObject* item, const juce::Identifier& key, int fallback)
{
    if (item == nullptr)
        return fallback;

    const auto& value = item->getProperty (key);
    return value.isInt() ? (int) value : fallback;
}

struct LibraryViewModel::RowParts
{
    explicit RowParts (LibraryViewModel& model)
        : owner (model)
        , connected (model.isConnected())
        , connectedMidi (model.connectedMidiId())
    {
        if (! connected)
            return;

        const auto* current = model.dataModel->products.getCurrentProduct();
        const auto* definition = current != nullptr ? current->getDefinition() : nullptr;
        currentHasEditor = definition != nullptr && definition->hasSonoplateEditor;
        connectedEntity = model.storage->cache->getProductByCmsId (model.connectedContentProductId());
    }

    struct ForProduct
    {
        bool held = false;
        int productId = 0;
        const BE_Product* entity = nullptr;
        int midiId = -1;
        bool needsConnection = false;
        juce::var image, pancakeImage, name, selectTypeText, selectTypeImage, productType;
        bool multiEffectVersion = false;
        bool multiEffect = false;
    };

    struct ForEffect
    {
        bool held = false;
        const BE_Effect* entity = nullptr;
        juce::var icon, pancake;
    };

    struct ForArtist
    {
        bool held = false;
        const BE_Artist* entity = nullptr;
        juce::var image;
    };

    struct ForTemplate
    {
        bool held = false;
        juce::String name;
        bool disabled = false;
        bool withoutParameters = false;
        bool needsFirmwareUpdate = false;
    };

    struct ForModel
    {
        bool held = false;
        int modelId = 0;
        bool deviceIsModel = false;
        bool settingsEnabled = true;
    };

    const ForProduct& productOf (const BE_Sonoplate& preset)
    {
        if (product.held && product.productId == preset.productId && product.entity == preset.product.get())
            return product;

        const auto* entity = preset.product.get();
        product = {};
        product.held = true;
        product.productId = preset.productId;
        product.entity = entity;
        product.midiId = owner.midiIdOfContentProduct (preset.productId);

        for (const auto* runtime : owner.dataModel->products.products)
            if (runtime != nullptr && runtime->midiId == product.midiId)
            {
                product.needsConnection = runtime->sonoplatesNeedConnection;
                break;
            }

        const auto productName = entity != nullptr ? entity->name : juce::String();
        const auto& selectType = entity != nullptr ? entity->selectType : BE_SelectType::Ptr();
        const auto& productType = entity != nullptr ? entity->productType : BE_ProductType::Ptr();
        product.image = BE_Base::addImageDir (entity != nullptr ? entity->locationImageProductListUpdate : juce::String());
        product.pancakeImage = BE_Base::addImageDir (entity != nullptr ? entity->locationImageProductPancakeListUpdate : juce::String());
        product.name = productName;
        product.selectTypeText = selectType != nullptr ? replaceProductName (selectType->description, productName) : juce::String();
        product.selectTypeImage = BE_Base::addImageDir (selectType != nullptr ? selectType->locationImage : juce::String());
        product.productType = productType != nullptr ? productType->name : juce::String();
        product.multiEffectVersion = entity != nullptr && entity->isMultiEffectVersionProduct;
        product.multiEffect = owner.isMultiEffectProduct (preset.productId);
        return product;
    }

    const ForEffect& effectOf (const BE_Sonoplate& preset)
    {
        const auto* entity = preset.effect.get();

        if (effect.held && effect.entity == entity)
            return effect;

        effect.held = true;
        effect.entity = entity;
        effect.icon = BE_Base::addImageDir (entity != nullptr ? entity->locationImageEffectIconUpdate : juce::String());
        effect.pancake = BE_Base::addImageDir (entity != nullptr ? entity->locationImagePancakeEffectIconUpdate : juce::String());
        return effect;
    }

    const ForArtist& artistOf (const BE_Sonoplate& preset)
    {
        const auto* entity = preset.artist.get();

        if (artist.held && artist.entity == entity)
            return artist;

        artist.held = true;
        artist.entity = entity;
        artist.image = BE_Base::addImageDir (entity != nullptr ? entity->locationImageMain : juce::String());
        return artist;
    }

    const ForTemplate& templateOf (const BE_Sonoplate& preset)
    {
        if (templateParts.held && templateParts.name == preset.sonoplateEffectName)
            return templateParts;

        templateParts.held = true;
        templateParts.name = preset.sonoplateEffectName;
        templateParts.disabled = owner.isEffectDisabled (preset.sonoplateEffectName);

        if (connected)
        {
            templateParts.withoutParameters = SonoplateEffectTemplates::getNumberOfParametersForEffect (preset.sonoplateEffectName.toStdString()) == 0;
            templateParts.needsFirmwareUpdate = owner.dataModel->connectedProduct.needsFirmwareUpdateForSonoplateEffect (preset.sonoplateEffectName);
        }

        return templateParts;
    }

    const ForModel& modelOf (const BE_Sonoplate& preset)
    {
        if (model.held && model.modelId == preset.modelId)
            return model;

        model = {};
        model.held = true;
        model.modelId = preset.modelId;
        model.deviceIsModel = connected && connectedMidi == preset.modelId;

        for (const auto* runtime : owner.dataModel->products.products)
            if (runtime != nullptr && runtime->midiId == preset.modelId)
            {
                const auto* definition = runtime->getDefinition();

                if (definition != nullptr && definition->mirrorsLibraryOnDevice)
                    model.settingsEnabled = model.deviceIsModel;

                break;
            }

        return model;
    }

    LibraryViewModel& owner;
    const bool connected;
    const int connectedMidi;
    bool currentHasEditor = false;
    BE_Product::Ptr connectedEntity;
    const juce::String userPresetText { "User SonoPlate" };

private:
    ForProduct product;
    ForEffect effect;
    ForArtist artist;
    ForTemplate templateParts;
    ForModel model;
};

void LibraryViewModel::jsonAddSonoplateBasics (juce::DynamicObject* item, const BE_Sonoplate::Ptr& preset)
{
    if (item == nullptr || preset == nullptr)
        return;

    RowParts parts (*this);
    jsonAddSonoplateBasics (item, *preset, parts);
}

void LibraryViewModel::jsonAddSonoplateBasics (juce::DynamicObject* item, const BE_Sonoplate& preset, RowParts& parts)
{
    const auto& artist = preset.artist;
    const auto& product = preset.product;
    const auto& effect = preset.effect;
    const auto& forProduct = parts.productOf (preset);
    const auto& forEffect = parts.effectOf (preset);
    const auto& forTemplate = parts.templateOf (preset);

    item->setProperty (jsonKeySonoplateId, preset.id);
    item->setProperty (jsonKeyArtistId, preset.artistId);
    item->setProperty (jsonKeyProductCmsID, preset.productId);
    item->setProperty (jsonKeyEffectId, preset.effectId);
    item->setProperty (jsonKeySonoPlateEffectName, preset.sonoplateEffectName);
    item->setProperty (jsonKeySonoPlateEffectIsDisabled, forTemplate.disabled);
    item->setProperty (jsonKeySonoPlateNeedsConnection, forProduct.needsConnection);
    item->setProperty (jsonKeyArtistImage, parts.artistOf (preset).image);
    item->setProperty (jsonKeyEffectIconUpdate, forEffect.icon);
    item->setProperty (jsonKeyPancakeEffectIconUpdate, forEffect.pancake);
    item->setProperty (jsonKeyProductImage, forProduct.image);
    item->setProperty (jsonKeyProductPancakeImage, forProduct.pancakeImage);
    item->setProperty (jsonKeySonoplateIsUser, preset.isUser);

    bool canBeEdited = artist != nullptr && effect != nullptr && product != nullptr && artist->canBeEdited && effect->canBeEdited
                       && product->canBeEdited && preset.readPermission;
    item->setProperty (jsonKeySonoplateCanBeEdited, canBeEdited);
    item->setProperty (jsonKeySonoplateIsForConnectedProduct, false);
    item->setProperty (jsonKeyProductIsMultiEffectVersion, forProduct.multiEffectVersion);
    item->setProperty (jsonKeyProductName, forProduct.name);

    if (parts.connected)
    {
        if (! parts.currentHasEditor || forTemplate.withoutParameters)
            canBeEdited = false;

        item->setProperty (jsonKeySonoplateCanBeEdited, canBeEdited);

        if (parts.connectedEntity != nullptr && parts.connectedEntity->cmsId == preset.productId && ! forTemplate.needsFirmwareUpdate)
            item->setProperty (jsonKeySonoplateIsForConnectedProduct, true);
    }

    item->setProperty (jsonKeyProductIsMultiEffect, forProduct.multiEffect);
    item->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);
}

//==============================================================================
int LibraryViewModel::rowProductOf (const juce::Array<BE_Product::Ptr>& products, int first)
{
    // The row of products that share a name stands for them all; it carries the connected one's id
    // when that is among them, else the first shown.
    const int connectedCms = isConnected() ? connectedContentProductId() : -1;
    int chosen = noneSelected;

    for (int i = first; i < products.size() && products.getReference (i) != nullptr && products.getReference (i)->name == products.getReference (first)->name; ++i)
    {
        const auto& product = products.getReference (i);

        if (! keepsHiddenProductRow (product->cmsId, midiIdOfContentProduct (product->cmsId) == connectedMidiId()))
            continue;

        if (chosen == noneSelected || product->cmsId == connectedCms)
            chosen = product->cmsId;
    }

    return chosen;
}

const juce::var& LibraryViewModel::listProductsOnly (const juce::Array<BE_Product::Ptr>& products)
{
    juce::Array<juce::var> rows;

    for (int i = 0; i < products.size(); ++i)
    {
        const auto& product = products.getReference (i);

        // Products of one name come one after the other: one row for them, at the first.
        if (product == nullptr || (i > 0 && products.getReference (i - 1) != nullptr && products.getReference (i - 1)->name == product->name))
            continue;

        const auto shown = rowProductOf (products, i);

        if (shown == noneSelected)
            continue;

        auto row = newItem();
        row->setProperty (jsonKeyProductCmsID, shown);
        row->setProperty (jsonKeyPrimaryText, product->name);
        row->setProperty (jsonKeySecondaryText, "All SonoPlates for " + product->name);
        row->setProperty (jsonKeyProductImage, BE_Base::addImageDir (product->locationImageProductListUpdate));
        row->setProperty (jsonKeySonoplateIsForConnectedProduct, isConnected() && connectedContentProductId() == shown);
        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);
        rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeyProductListItems.toString(), listDocument);
    return listDocument;
}

const juce::var& LibraryViewModel::listEffectsOnly (const juce::Array<BE_Effect::Ptr>& effects, const juce::StringArray& templateNames)
{
    juce::Array<juce::var> rows;
    const auto& table = dataModel->products.getDefinitions();
    const auto& selected = storage->selectedProduct;
    const int productId = selectedProductId();
    const auto* definition = table.findLast (midiIdOfContentProduct (productId));
    const auto productName = selected != nullptr ? selected->name : juce::String();
    const bool connectedToSelected = isConnected() && connectedContentProductId() == productId;

    for (int i = 0; i < effects.size(); ++i)
    {
        const auto& effect = effects.getReference (i);

        if (effect == nullptr)
            continue;

        const auto name = templateNames[i];
        const auto nameText = name.toStdString();

        if (SonoplateEffectTemplates::getSonoplateEffectTemplate (nameText) != nullptr)
        {
            const bool hidden = definition == nullptr
                                || std::find (definition->libraryHiddenTemplates.begin(), definition->libraryHiddenTemplates.end(), nameText)
                                       != definition->libraryHiddenTemplates.end();

            if (hidden)
                continue;
        }

        auto row = newItem();
        row->setProperty (jsonKeyEffectId, effect->cmsId);
        row->setProperty (jsonKeyPrimaryText, effect->name);
        row->setProperty (jsonKeySonoPlateEffectIsDisabled, isEffectDisabled (name));
        row->setProperty (jsonKeySecondaryText, "All " + effect->name + " SonoPlates for " + productName);
        row->setProperty (jsonKeyEffectIconUpdate, BE_Base::addImageDir (effect->locationImageEffectIconUpdate));
        row->setProperty (jsonKeySonoplateIsForConnectedProduct,
                          connectedToSelected && ! dataModel->connectedProduct.needsFirmwareUpdateForSonoplateEffect (name));
        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);
        rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeyEffectListItems.toString(), listDocument);
    return listDocument;
}

const juce::var& LibraryViewModel::listUserSonoplates (const PresetList& presets)
{
    visibleFavoriteButton = false;
    visibleBackButton = true;
    juce::Array<juce::var> rows;
    rows.ensureStorageAllocated (presets.size());
    RowParts parts (*this);

    for (const auto& preset : presets)
    {
        if (preset == nullptr)
            continue;

        const auto& forProduct = parts.productOf (*preset);
        const auto& forModel = parts.modelOf (*preset);

        auto row = newItem();
        row->setProperty (jsonKeyPrimaryText, preset->name);
        row->setProperty (jsonKeySonoplateId, preset->id);
        row->setProperty (jsonKeySecondaryText, parts.userPresetText);
        row->setProperty (jsonKeyProductImage, forProduct.image);
        row->setProperty (jsonKeySonoplateIsForConnectedProduct, false);
        row->setProperty (jsonKeySonoplateSelectTypeText, forProduct.selectTypeText);
        row->setProperty (jsonKeySonoplateSelectTypeImage, forProduct.selectTypeImage);
        row->setProperty (jsonKeyProductType, forProduct.productType);
        row->setProperty (jsonKeySonoplateIsUser, preset->isUser);
        row->setProperty (jsonKeySonoPlateEffectIsDisabled, parts.templateOf (*preset).disabled);
        row->setProperty (jsonKeyEffectIconUpdate, parts.effectOf (*preset).icon);
        row->setProperty (jsonKeyProductIsMultiEffect, forProduct.multiEffect);

        if (forModel.deviceIsModel)
            row->setProperty (jsonKeySonoplateIsForConnectedProduct, true);

        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);
        row->setProperty (jsonKeySettingsButtonIsEnabled, forModel.settingsEnabled);
        rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeyUserSonoplateListItems.toString(), listDocument);
    return listDocument;
}

const juce::var& LibraryViewModel::listSonoplates (const PresetList& presets)
{
    juce::Array<juce::var> rows;
    rows.ensureStorageAllocated (presets.size());
    RowParts parts (*this);

    for (const auto& preset : presets)
    {
        if (preset == nullptr)
            continue;

        auto row = newItem();
        jsonAddSonoplateBasics (row.get(), *preset, parts);
        row->setProperty (jsonKeyPrimaryText, preset->name);
        row->setProperty (jsonKeySecondaryText, "by " + (preset->artist != nullptr ? preset->artist->name : juce::String()));
        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);

        if (keepsHiddenProductRow (preset->productId, preset->modelId == connectedMidiId()))
            rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeySonoplateListItems.toString(), listDocument);
    return listDocument;
}

const juce::var& LibraryViewModel::listSonoplatesGroupedByArtistShowWithProduct (const PresetGroups& groups)
{
    return listSonoplateGroups (groups, false);
}

const juce::var& LibraryViewModel::listSonoplatesGroupedByProduct (const PresetGroups& groups)
{
    return listSonoplateGroups (groups, true);
}

const juce::var& LibraryViewModel::listSonoplateGroups (const PresetGroups& groups, bool byProduct)
{
    juce::Array<juce::var> rows;
    RowParts parts (*this);

    for (const auto& [key, group] : groups)
    {
        const auto first = group.getFirst();

        if (first == nullptr)
            continue;

        const bool single = group.size() == 1;
        const auto primaryText = single ? first->name : juce::String ("Multiple sonoplates");
        auto row = newItem();
        jsonAddSonoplateBasics (row.get(), *first, parts);

        // The key order stays as the page has always received it.
        if (byProduct)
        {
            row->setProperty (jsonKeySecondaryText, "for " + (first->product != nullptr ? first->product->name : juce::String()));
            row->setProperty (jsonKeyPrimaryText, primaryText);
        }
        else
        {
            row->setProperty (jsonKeyPrimaryText, primaryText);
            row->setProperty (jsonKeySecondaryText, "by " + (first->artist != nullptr ? first->artist->name : juce::String()));
        }

        row->setProperty (jsonKeySonoplateIsMultiple, ! single);
        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);

        // Artist groups show every product; product groups hide the rows of hidden products.
        if (! byProduct || keepsHiddenProductRow (first->productId, first->modelId == connectedMidiId()))
            rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeySonoplateListItems.toString(), listDocument);
    return listDocument;
}

const juce::var& LibraryViewModel::listArtists()
{
    const auto ids = storage->getSelectedArtistIds();
    const int connectedCms = connectedContentProductId();
    juce::Array<juce::var> rows;

    juce::StringArray listedNames;

    for (const auto& id : ids)
    {
        const auto artist = storage->cache->getArtistById (id);

        if (artist == nullptr)
            continue; // not yet in the content index

        if (hiddenArtistIds.contains (artist->creatorId)
            && ! (isConnected() && connectedCms != -1 && artist->productIds.contains (connectedCms)))
            continue;

        // One row per artist name, as per product name: it stands for every artist of the name.
        if (listedNames.contains (artist->name))
            continue;

        listedNames.add (artist->name);

        auto row = newItem();
        row->setProperty (jsonKeyArtistId, artist->creatorId);
        row->setProperty (jsonKeyPrimaryText, artist->name);
        row->setProperty (jsonKeySecondaryText, "All SonoPlates by " + artist->name);
        row->setProperty (jsonKeyArtistImage, BE_Base::addImageDir (artist->locationImageMain));
        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);
        rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeyArtistListItems.toString(), listDocument);
    return listDocument;
}

const juce::var& LibraryViewModel::listBoardsOJ2()
{
    visibleBackButton = false;
    juce::Array<juce::var> rows;
    const auto* definition = connectedDefinition (false);

    if (definition != nullptr && definition->usesCommandProtocol)
    {
        const int selectedIndex = dataModel->connectedProduct.getSelectedBoardIndex();

        for (int i = 0; i < 7; ++i)
        {
            BoardCopy boardA, boardB;
            const bool available = copyBoard (*dataModel, i, boardA) && copyBoard (*dataModel, i + 7, boardB);
            auto row = newItem();

            if (! available || boardA.id.isEmpty() || boardB.id.isEmpty())
            {
                row->setProperty (jsonKeyBoardId, juce::String());
                rows.add (row.get());
                continue;
            }

            juce::Array<juce::var> slots;
            slots.add (boardSlotObject (boardA.slots.getFirst(), false));
            slots.add (boardSlotObject (boardB.slots.getFirst(), false));

            const bool active = selectedIndex == i || selectedIndex == i + 7;
            row->setProperty (jsonKeyBoardId, boardA.id);
            row->setProperty (jsonKeyBoardName, juce::String());
            row->setProperty (jsonKeyPrimaryText, juce::String (i + 1));
            row->setProperty (jsonKeySecondaryText, juce::String());
            row->setProperty (jsonKeyBoardItems, slots);
            row->setProperty (jsonKeyBoardIsActiveBoard, active);
            row->setProperty (jsonKeyBoardCanBeDragged, definition->boardsCanBeDragged);
            row->setProperty (jsonKeyBoardHasTwoSlotABmode, true);
            row->setProperty (jsonKeyBoardTwoSlotABmodeActiveSlot, active ? juce::String (selectedIndex <= 6 ? "A" : "B") : juce::String());
            rows.add (row.get());
        }
    }

    buildTopLevelJsonObj (rows, jsonKeyBoardsListItems.toString(), listDocument);
    return listDocument;
}

const juce::var& LibraryViewModel::listBoardsGeneric()
{
    juce::Array<juce::var> rows;
    const auto* definition = connectedDefinition (true);
    auto& connectedProduct = dataModel->connectedProduct;

    if (isConnected() && ((definition != nullptr && definition->usesCommandProtocol) || connectedProduct.allBoardsReceived))
    {
        int numberOfBoards = 0;
        bool leftToRight = true;

        {
            const juce::ScopedLock hold (connectedProduct.boardLock);

            if (const auto* product = dataModel->products.getCurrentProduct())
            {
                numberOfBoards = product->numberOfBoards;
                leftToRight = product->boardSignalChainDirectionIsLeftToRight;
            }
        }

        const int selectedIndex = connectedProduct.getSelectedBoardIndex();

        for (int index = 0; index < numberOfBoards; ++index)
        {
            BoardCopy board;
            auto row = newItem();

            if (! copyBoard (*dataModel, index, board) || board.id.isEmpty())
            {
                row->setProperty (jsonKeyBoardId, juce::String());
                rows.add (row.get());
                continue;
            }

            juce::Array<juce::var> slots;

            for (const auto* slot : board.slots)
                slots.add (boardSlotObject (slot, false));

            if (! leftToRight && slots.size() >= 2)
                std::reverse (slots.begin(), slots.end());

            row->setProperty (jsonKeyBoardId, board.id);
            row->setProperty (jsonKeyBoardName, board.name);
            row->setProperty (jsonKeyPrimaryText, juce::String (index + 1));
            row->setProperty (jsonKeySecondaryText, board.name);
            row->setProperty (jsonKeyBoardItems, slots);
            row->setProperty (jsonKeyBoardIsActiveBoard, index == selectedIndex);
            row->setProperty (jsonKeyBoardCanBeDragged, definition != nullptr && definition->boardsCanBeDragged);
            row->setProperty (jsonKeyBoardHasTwoSlotABmode, false);
            row->setProperty (jsonKeyBoardTwoSlotABmodeActiveSlot, juce::String());
            rows.add (row.get());
        }
    }

    buildTopLevelJsonObj (rows, jsonKeyBoardsListItems.toString(), listDocument);
    return listDocument;
}

const juce::var& LibraryViewModel::showBoardDetail()
{
    juce::Array<juce::var> items;
    const int selectedIndex = dataModel->connectedProduct.getSelectedBoardIndex();
    BoardCopy board;

    if (selectedIndex >= 0 && copyBoard (*dataModel, selectedIndex, board) && board.id.isNotEmpty())
    {
        juce::Array<juce::var> slots;

        for (const auto* slot : board.slots)
            slots.add (boardSlotObject (slot, true));

        auto item = newItem();
        item->setProperty (jsonKeyBoardId, board.id);
        item->setProperty (jsonKeyBoardName, board.name);
        item->setProperty (jsonKeyPrimaryText, "Board " + juce::String (selectedIndex + 1));
        item->setProperty (jsonKeySecondaryText, board.name);
        item->setProperty (jsonKeyBoardItems, slots);
        items.add (item.get());
    }

    buildTopLevelJsonObj (items, jsonKeyBoardItem.toString(), detailDocument);
    return detailDocument;
}

const juce::var& LibraryViewModel::showSonoplate (bool send)
{
    juce::Array<juce::var> items;
    const auto preset = storage->getSelectedSonoplate();

    if (preset == nullptr || preset->id.isEmpty())
    {
        buildTopLevelJsonObj (items, jsonKeySonoplateItem.toString(), detailDocument);
        return detailDocument;
    }

    const auto& artist = preset->artist;
    const auto& product = preset->product;
    const auto productName = product != nullptr ? product->name : juce::String();
    const auto& selectType = product != nullptr ? product->selectType : BE_SelectType::Ptr();
    const auto& productType = product != nullptr ? product->productType : BE_ProductType::Ptr();
    auto& connectedProduct = dataModel->connectedProduct;

    auto item = newItem();
    jsonAddSonoplateBasics (item.get(), preset);

    auto description = preset->description;

    if (isConnected() && connectedContentProductId() == preset->productId
        && connectedProduct.needsFirmwareUpdateForSonoplateEffect (preset->sonoplateEffectName))
        description = "!! Your pedal needs an update to use this effect !!\n\n" + description;

    item->setProperty (jsonKeySonoplateDescription, description);
    item->setProperty (jsonKeySonoplateYouTubeId, preset->youtubeId);
    item->setProperty (jsonKeyArtistBiography, artist != nullptr ? artist->description : juce::String());
    item->setProperty (jsonKeySonoplateVideoDescription, preset->videoDescription);
    item->setProperty (jsonKeySonoplateIsFavorite, preset->isFavorite);
    item->setProperty (jsonKeyProductType, productType != nullptr ? productType->name : juce::String());
    item->setProperty (jsonKeyProductFormType, productType != nullptr ? productType->urlImageBeamButtonOverlay : juce::String());
    item->setProperty (jsonKeyProductName, productName);
    item->setProperty (jsonKeySonoplateSelectTypeText, selectType != nullptr ? replaceProductName (selectType->description, productName) : juce::String());
    item->setProperty (jsonKeySonoplateSelectTypeImage, BE_Base::addImageDir (selectType != nullptr ? selectType->locationImage : juce::String()));
    item->setProperty (jsonKeyPrimaryText, preset->name);
    item->setProperty (jsonKeySecondaryText, artist != nullptr ? artist->name : juce::String());

    bool shouldSend = false;

    if ((bool) item->getProperty (jsonKeySonoplateIsForConnectedProduct))
    {
        auto& products = dataModel->products;
        const auto* current = products.getCurrentProduct();
        const bool positionsKnown = current != nullptr
                                    && (current->slots.size() == 1 || (connectedProduct.toggleSwitch1 != -1 && connectedProduct.toggleSwitch2 != -1));
        const int midiId = connectedMidiId();

        if (positionsKnown)
        {
            if (midiId != 0 && products.getDefinitions().isMultiEffect (midiId))
                shouldSend = send && ! (bool) item->getProperty (jsonKeySonoPlateEffectIsDisabled);
            else
                shouldSend = send;
        }
    }

    if (shouldSend)
    {
        if (dataModel->products.currentSlotIndex != -1)
            connectedProduct.activeSlot.setStateValueShowEditor (false);

        if (sendToPedalListener != nullptr)
            sendToPedalListener->postMessage (new SendSonoPlateToPedalMessage());
    }

    items.add (item.get());
    buildTopLevelJsonObj (items, jsonKeySonoplateItem.toString(), detailDocument);
    return detailDocument;
}
} // namespace Library
