// The model behind the library page: one navigation stack per library view, the library selection
// kept in the storage, and the JSON documents (lists and details) the library views show.
#pragma once

#include "library/LibraryJsonKeys.h"
#include "model/DataModel.h"
#include "storage/SonoplateReaders.h"

#include <map>

namespace Library
{
/*  One instance per process, shared through juce::SharedResourcePointer. Message thread only. Every
    read goes through the storage facade; nothing is cached between navigations. The navigation is in
    LibraryViewModel.cpp, the documents it shows in LibraryDocuments.cpp; the views read the documents
    through the records of LibraryItems.h. */
class LibraryViewModel
{
public:
    enum UserView
    {
        library = 0,
        templates = 1,
        favorites = 2,
        user = 3,
        boards = 4
    };

    enum NavDirection
    {
        refresh = 1,
        selectRow = 2,
        back = 3
    };

    // How the view shown is walked: the library and templates views by product or by artist.
    enum class BrowseMode
    {
        byProduct,
        byArtist,
        favourites,
        userPresets,
        boards
    };

    // The levels of each walk, numbered as the depth of the navigation stack that shows them.
    enum class ProductLevel
    {
        products = 1,
        effects,
        artists,
        presets,
        detail
    };

    enum class ArtistLevel
    {
        artists = 1,
        products,
        effects,
        presets,
        detail
    };

    enum class UserLevel
    {
        products = 1,
        effects,
        presets,
        detail
    };

    enum class FavouritesLevel
    {
        presets = 1,
        detail
    };

    enum class BoardsLevel
    {
        boards = 1,
        detail
    };

    // The storage's list filter, as its request filters number it.
    enum class ListFilter
    {
        none = 0,
        favourites = 1,
        featured = 2,
        guitar = 3,
        bass = 4
    };

    static constexpr int noneSelected = 0x7fffffff;

    struct NavState
    {
        juce::String artistId;
        juce::int32 productId = noneSelected;
        juce::int32 effectId = noneSelected;
        double listYPos = 0.0;
        bool skipOnBack = false;
    };

    // Never empty: its first state is the view's root, which the back step never removes.
    class NavStack : public juce::Array<NavState>
    {
    public:
        NavStack();
        void clearAndInit();
    };

    using PresetList = juce::Array<BE_Sonoplate::Ptr>;
    using PresetGroups = std::map<juce::String, juce::Array<BE_Sonoplate::Ptr>>;
    using PresetGroupHeads = appdatabase::request::SonoplateGroupHeads;

    LibraryViewModel();
    ~LibraryViewModel();

    // Shows view (0 to 4; any other value is ignored). listYPos is the position of the list left;
    // reset starts the view at its root.
    const juce::var& changeUserView (UserView view, double listYPos, bool reset);

    // The document now to show: a list, a detail, or emptyDocument. For selectRow, listYPos -1.0 keeps
    // the level's stored position; row -1 is the automatic step.
    const juce::var& navigate (NavDirection direction, double listYPos, int row);

    void popNavState();
    void updateFromNavStateTop();

    // The selected preset's detail as text (jsonText), or empty (jsonText unchanged) when none is
    // selected.
    juce::String refreshDetailView (bool send);

    void resetAllViewsToRoot();

    // The one maker of the answer's text: multi-line, at most 15 decimal places; kept as jsonText.
    const juce::String& storeAnswer (const juce::var& answer);

    // Hands the answer to the views as it is: it becomes the last answer, whose text jsonText makes
    // only when it is read (a list of 10,000 presets is megabytes of text). Returns the answer.
    juce::var keepAnswer (const juce::var& answer);

    // The text of the last answer (storeAnswer, keepAnswer, refreshDetailView), or what setJsonText set.
    const juce::String& jsonText();
    void setJsonText (const juce::String& text);

    // ---- the documents (LibraryDocuments.cpp) ----
    void buildTopLevelJsonObj (juce::Array<juce::var>& items, const juce::String& contentType, juce::var& result);
    void jsonAddSonoplateBasics (juce::DynamicObject* item, const BE_Sonoplate::Ptr& preset);

    // ---- the builders ----
    const juce::var& listProductsOnly (const juce::Array<BE_Product::Ptr>& products);
    const juce::var& listEffectsOnly (const juce::Array<BE_Effect::Ptr>& effects, const juce::StringArray& templateNames);
    const juce::var& listUserSonoplates (const PresetList& presets);
    const juce::var& listSonoplates (const PresetList& presets);
    // The same rows, each built from its preset when it is first read: a list of thousands of presets
    // costs what its first screen shows. The ids move into the rows.
    const juce::var& listSonoplates (appdatabase::request::ListedSonoplates&& listed);
    const juce::var& listSonoplatesGroupedByArtistShowWithProduct (const PresetGroupHeads& groups);
    const juce::var& listSonoplatesGroupedByProduct (const PresetGroupHeads& groups);
    const juce::var& listSonoplateGroups (const PresetGroupHeads& groups, bool byProduct);
    const juce::var& listBoardsOJ2();
    const juce::var& showSonoplate (bool send);

    juce::var listDocument;
    juce::var detailDocument;
    const juce::var emptyDocument;
    bool viewChosen = false;
    juce::String libraryCaption { "Artist Sonoplates" };
    juce::String templatesCaption { "Templates" };
    juce::String userCaption { "User SonoPlates" };
    juce::String boardsCaption { "Boards" };
    juce::String browseConfiguration;
    juce::SharedResourcePointer<DataModel> dataModel;
    SonoplateStorage* storage = nullptr;
    UserView currentView = templates;
    BrowseMode browseMode = BrowseMode::byProduct;
    bool visibleFavoriteButton = false;
    bool visibleBackButton = false;
    juce::String textContentFrame;
    double listYPos = 0.0;
    juce::MessageListener* sendToPedalListener = nullptr;
    juce::MessageListener* sonoplateSelectionListener = nullptr;
    juce::MessageListener* boardSelectionListener = nullptr;
    juce::Array<NavStack> navStacks;
    juce::Array<int> hiddenProductIds;
    juce::StringArray hiddenArtistIds;

private:
    NavStack& currentStack();
    void recordSelection (NavState& state, double y, bool skip) const;
    void clearSelection();
    void selectArtist (const juce::String& creatorId);
    void enterBrowseTree (bool onADetail);
    void selectFirstEffectOf (int productId);
    // The effects of the product and of the products that share its name.
    juce::Array<int> effectIdsOf (int productId);
    // Whether the product's presets are chosen by effect first (two or more effects).
    bool hasAnEffectLevel (int productId);
    // The effect a presets level reads: the selected one, or none for a product without an effect level.
    int effectToRead (int productId);
    // Whether the artist's products (the artist's namesakes' too) all share one name.
    bool productsOfOneName (const juce::String& creatorId);
    // The id a row of the products from index first on that share its name carries; none when every
    // one of them is hidden.
    int rowProductOf (const juce::Array<BE_Product::Ptr>& products, int first);
    const juce::var& descendOrListSonoplates (const PresetList& presets);
    const juce::var& descendOrListSonoplates (appdatabase::request::ListedSonoplates&& listed);
    juce::String selectedArtistId() const;
    int selectedProductId() const;
    int selectedEffectId() const;

    const juce::var& descend();
    const juce::var& showDetail();
    // Whether the back step would show another level than the one now shown.
    bool backLeadsElsewhere();
    // Whether the connected device's current slot holds the preset and it is the selected one.
    bool holdsPreset (const juce::String& id) const;
    void deliverSonoplateSelection (const juce::String& id);
    void deliverBoardSelection (const juce::String& id);
    void deliver (juce::MessageListener* listener, const juce::Message& message);

    const juce::var& showByProduct (ProductLevel level);
    const juce::var& showByArtist (ArtistLevel level);
    const juce::var& showFavourites (FavouritesLevel level);
    const juce::var& showUserPresets (UserLevel level);
    const juce::var& showBoards (BoardsLevel level);
    void setListFilter (ListFilter filter);

    const juce::var& listArtists();
    const juce::var& listBoardsGeneric();
    const juce::var& showBoardDetail();
    const juce::var& filterEffectsAndList (const juce::Array<BE_Effect::Ptr>& candidates, bool forArtist);

    bool isConnected() const;
    int connectedMidiId() const;
    int connectedContentProductId() const;
    int midiIdOfContentProduct (int cmsProductId) const;
    const productDefinitions::ProductDefinition* connectedDefinition (bool last) const;
    bool keepsHiddenProductRow (int productId, bool connectedMatches) const;
    bool isEffectDisabled (const juce::String& templateName) const;
    bool isMultiEffectProduct (int productId) const;

    // What the rows of one list share, made once for each product, effect, artist, template and model
    // the list holds rather than once a row: a list's rows are mostly of a few products and effects.
    struct RowParts;
    void jsonAddSonoplateBasics (juce::DynamicObject* item, const BE_Sonoplate& preset, RowParts& parts);
    // A listed preset's row until it is read, and what the rows of its list share.
    class ListedRow;
    class ListedRows;
    void addListedRowParts (juce::DynamicObject& row, const BE_Sonoplate& preset, RowParts& parts);

    bool delivering = false; // a listener's handleMessage is running
    bool keepingHeldPreset = false; // this step picked the preset the device holds: nothing is sent

    juce::String lastText;
    juce::var unwrittenAnswer; // kept by keepAnswer, not yet made into lastText
    bool textPending = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LibraryViewModel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryViewModel)
};
} // namespace Library
