// The preset readers: statements that select the 22 preset columns and turn each row into a preset
// entity, with its artist, product and effect attached from the entity lookup.
#pragma once

#include "entities/BusinessEntities.h"
#include "storage/ContentRows.h"
#include "storage/QueryBase.h"
#include "storage/RequestFilters.h"

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace appdatabase::request
{
using SonoplateList = juce::Array<BE_Sonoplate::Ptr>;

// A preset of a plain list before its row is shown: its id and what the list itself tests of it. A list
// of thousands of presets reads only these; a row reads its preset when it is first shown.
struct ListedSonoplate
{
    juce::String id;
    int productId = 0;
    int modelId = 0;
};

using ListedSonoplates = std::vector<ListedSonoplate>;

ListedSonoplates listedOf (const SonoplateList& presets);

// Keys in juce::String order (code points, case-sensitive); each list keeps the order of its rows. The
// grouped readers read the presets without their data (listSelectClause).
using SonoplateGroups = std::map<juce::String, juce::Array<BE_Sonoplate::Ptr>>;

// What a level of groups shows of a group: its first preset, which stands for it, and how many presets
// it holds. A reader of heads reads no other preset of the group.
struct SonoplateGroupHead
{
    BE_Sonoplate::Ptr first;
    int size = 0;
};

// Keys as SonoplateGroups'.
using SonoplateGroupHeads = std::map<juce::String, SonoplateGroupHead>;

// The head of each group.
SonoplateGroupHeads headsOf (const SonoplateGroups& groups);

// more's groups after into's, as SonoplateGroups' lists are appended: a group already there keeps its
// first preset and counts more's presets too.
void appendHeads (SonoplateGroupHeads& into, const SonoplateGroupHeads& more);

class SonoplateQueryBase : public QueryBase
{
public:
    // The 22 preset columns every preset reader selects, in the order the row mapping reads them.
    static const juce::String presetColumns;
    static const juce::String presetColumnsWithoutData; // the same with NULL for the data
    static const juce::String defaultSelectClause; // "SELECT " presetColumns " FROM sonoplate  "
    // The same without the data: the readers of the library's lists, which never show it, so that a
    // level neither copies nor sorts the bytes of each preset it lists.
    static const juce::String listSelectClause;
    // The columns a preset list's row shows, tests or orders by, in the same places, with NULL for the
    // texts and times no list row reads (its description, video and sound links, cloud id, times): the
    // readers of the plain lists (a selection's presets, the favourites), whose presets only ever become
    // rows, sort and copy no more. The favourites' index holds exactly these.
    static const juce::String presetRowColumns;

    // Prepares selectClause followed directly by tail.
    SonoplateQueryBase (DBalSqlite3& layer, const juce::String& selectClause, const juce::String& tail);

    // Appends the preset to the list under key, creating the list on first use.
    static void addSonoplateToArrayMap (SonoplateGroups& groups, const juce::String& key, BE_Sonoplate::Ptr preset);

    // The editable-only test of the templates view: with editableOnly off every preset passes; on, only
    // a readable preset of the templates artist "1210" whose artist, effect and product are all there
    // and editable.
    static bool evaluateFilters (const BE_Sonoplate::Ptr& preset, const RequestFilters& filters);

    // Attaches artist, product and effect through QueryBase::_cache; each stays null when the lookup
    // lacks it or none is installed. Takes the lookup's read lock per look-up, so the caller holds no
    // statement meanwhile.
    static void joinEntities (BE_Sonoplate& preset);

    static inline const juce::String templatesArtistId { "1210" };

protected:
    // joinEntities for the rows of one read: the rows come sorted, so an id mostly repeats the row
    // before's, and then the entity looked up for that row is taken again without a look-up.
    class EntityJoiner
    {
    public:
        void join (BE_Sonoplate& preset);

    private:
        const BE_Sonoplate* previous = nullptr; // joined through previousLookup, still alive in the read
        const EntityLookup* previousLookup = nullptr;
    };

    // A new entity from the statement's current row, artist, product and effect not yet attached.
    // The caller holds the Execution and has just stepped to a row; repeated and previous (the entity
    // of the row before, or null) belong to the same read.
    BE_Sonoplate::Ptr newSonoplateFromRow (RepeatedColumns& repeated, const BE_Sonoplate* previous) const;

    // Binds with bind, reads every row into a new entity, resets and releases the statement, and then
    // attaches the related entities.
    template <typename Bind>
    SonoplateList readSonoplates (Bind&& bind)
    {
        RepeatedColumns repeated (*this);
        const BE_Sonoplate* previous = nullptr;
        auto rows = readRows (bind, [this, &repeated, &previous]
                              {
                                  auto preset = newSonoplateFromRow (repeated, previous);
                                  previous = preset.get();
                                  return preset; });
        SonoplateList presets;
        presets.ensureStorageAllocated ((int) rows.size());
        EntityJoiner joiner;

        for (auto& preset : rows)
        {
            joiner.join (*preset);
            presets.add (std::move (preset));
        }

        return presets;
    }

    // The presets that pass evaluateFilters, in order, into out (emptied first).
    static void keepPassing (SonoplateList& out, const SonoplateList& presets, const RequestFilters& filters);

    // What readSonoplates then keepPassing give, as listed presets: a statement of presetRowColumns read
    // for the id, product and model alone. Editable-only tests the entities, so it reads whole presets.
    template <typename Bind>
    ListedSonoplates readListed (Bind&& bind, const RequestFilters& filters)
    {
        if (filters.editableOnly)
        {
            SonoplateList passing;
            keepPassing (passing, readSonoplates (bind), filters);
            return listedOf (passing);
        }

        return readRows (bind, [this]
                         { return ListedSonoplate { columnString (0), columnInt (3), columnInt (4) }; });
    }

    /*  What a level of effects needs of a list: the template name of its first preset that passes
        evaluateFilters, or nothing. The statement selects creatorId, effectId, productId, readPermission
        and sonoplateEffectName of the list's presets in its order, bound by bind with editable-only (the
        list then holds only the templates' artist's presets, which alone can pass) and a limit of rows
        (1 without editable-only: its first row answers; -1 with it). */
    template <typename Bind>
    std::optional<juce::String> readFirstPassingEffectName (Bind&& bind, const RequestFilters& filters)
    {
        if (! filters.editableOnly)
        {
            std::optional<juce::String> name;
            const Execution execution (*this);
            bind (false, 1);
            readFirst (execution, [this, &name]
                       { name = columnString (4); });
            return name;
        }

        return firstPassingEffectName (readRows ([&]
                                                 { bind (true, -1); },
                                                 [this]
                                                 { return newSonoplateWithFilterColumns(); }),
                                       filters);
    }

    // A preset of the five columns above, for evaluateFilters.
    BE_Sonoplate::Ptr newSonoplateWithFilterColumns() const;
    static std::optional<juce::String> firstPassingEffectName (const std::vector<BE_Sonoplate::Ptr>& rows, const RequestFilters& filters);

    // The statement of readFirstPassingEffectName over the presets each of the branches selects (of the
    // sonoplate table joined to its product row; one effect each), in name order, then by the columns of
    // ties, then as stored: the matching rows are found in an index and only the first one (or the
    // templates' presets) read.
    static juce::String firstEffectNameSql (const juce::StringArray& branches, const juce::StringArray& ties, int editableOnlyParameter, int limitParameter);

    enum class GroupBy
    {
        product,
        effect,
        artist
    };

    // Groups the presets that pass evaluateFilters by the name of their product, effect or artist into
    // groups (cleared first); a preset without that entity has no key and is left out.
    static void group (SonoplateGroups& groups, const SonoplateList& presets, GroupBy key, const RequestFilters& filters);

    /*  The heads by artist name of a statement of the preset columns (without data) and a group size after
        them, bound by bind: without editable only each row is a head or part of one (the first row of a
        name stands for it, the sizes of its rows add up); with it, the rows are the templates, grouped
        and tested here. */
    void readHeadsByArtist (SonoplateGroupHeads& out, const std::function<void()>& bind, const RequestFilters& filters);
};

// Presets that have a product row and an artist row (user presets need none: a logged-in user has no
// artist row of their own), ordered by artist, product and preset name.
// An empty creatorId or id selects every one; modelId has no effect (any model is always bound).
class GetSonoplates : public SonoplateQueryBase
{
public:
    explicit GetSonoplates (DBalSqlite3& layer);
    void operator() (SonoplateList& out, const juce::String& creatorId, int modelId, const juce::String& id);
};

class GetSonoplatesForArtistGroupedByProduct : public SonoplateQueryBase
{
public:
    explicit GetSonoplatesForArtistGroupedByProduct (DBalSqlite3& layer);
    void operator() (SonoplateGroups& out, const juce::String& creatorId, const StandardFilters& standard, const RequestFilters& filters);
};

class GetSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect : public SonoplateQueryBase
{
public:
    explicit GetSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (DBalSqlite3& layer);
    void operator() (SonoplateGroups& out, const juce::String& creatorId, int productId, const StandardFilters& standard, const RequestFilters& filters);
};

// What the readers of an artist's presets of one product and effect bind.
struct ArtistAndProductSelection
{
    juce::String creatorId; // ?1
    int productId = 0; // ?2
    int effectId = 0; // ?3
    int twinEffectId = 0; // ?4, asked for together with effectId
    bool allEffects = false; // ?6: every effect's presets (no effect selected)
    StandardFilters standard; // ?7 to ?10
    bool userPresets = false; // ?12: the user's own presets, or else content presets
};

// The presets of an artist, product and effect (or its twin) that pass the standard filters, ordered by
// product and preset name: one condition and order after each reader's own select clause, so that its
// readers differ only in what they read of each row.
class ArtistAndProductQuery : public SonoplateQueryBase
{
protected:
    ArtistAndProductQuery (DBalSqlite3& layer, const juce::String& selectClause);
    ArtistAndProductQuery (DBalSqlite3& layer, const juce::String& selectClause, const juce::String& tail);

    // The selection on the sonoplate table joined to its product row, with the condition on the effect.
    static juce::String conditions (const char* effectCondition);

    void bindSelection (const ArtistAndProductSelection& selection);

    // Every row as a preset entity, and the presets that pass evaluateFilters into out (emptied first).
    void readPassing (SonoplateList& out, const ArtistAndProductSelection& selection, const RequestFilters& filters);
};

// The presets that pass evaluateFilters too.
class GetSonoplatesForArtistAndProduct : public ArtistAndProductQuery
{
public:
    explicit GetSonoplatesForArtistAndProduct (DBalSqlite3& layer);
    void operator() (SonoplateList& out, const ArtistAndProductSelection& selection, const RequestFilters& filters);
};

// The same presets without their data, which reads as an empty block: what a list shows of them, without
// copying and sorting the bytes of each preset's data.
class GetSonoplatesWithoutDataForArtistAndProduct : public ArtistAndProductQuery
{
public:
    explicit GetSonoplatesWithoutDataForArtistAndProduct (DBalSqlite3& layer);
    void operator() (SonoplateList& out, const ArtistAndProductSelection& selection, const RequestFilters& filters);
};

// The template name of the first preset GetSonoplatesForArtistAndProduct lists, nothing when it lists
// none: what a level of effects needs of each effect, without reading presets.
class GetFirstSonoplateEffectNameForArtistAndProduct : public ArtistAndProductQuery
{
public:
    explicit GetFirstSonoplateEffectNameForArtistAndProduct (DBalSqlite3& layer);
    std::optional<juce::String> operator() (const ArtistAndProductSelection& selection, const RequestFilters& filters);
};

class GetSonoplatesForEffectAndProduct : public SonoplateQueryBase
{
public:
    explicit GetSonoplatesForEffectAndProduct (DBalSqlite3& layer);
    void operator() (SonoplateList& out, int effectId, int productId, const juce::String& segment, bool allSegments, bool favouritesOnly);
};

class GetSonoplatesForEffectAndProductAndArtist : public SonoplateQueryBase
{
public:
    explicit GetSonoplatesForEffectAndProductAndArtist (DBalSqlite3& layer);
    void operator() (SonoplateList& out,
                     int effectId,
                     int productId,
                     const juce::String& creatorId,
                     const juce::String& segment,
                     bool allSegments,
                     bool favouritesOnly);
};

// The template name of the first preset of GetSonoplatesForEffectAndProduct, or (of an artist) of
// GetSonoplatesForEffectAndProductAndArtist, that passes evaluateFilters (nothing when none does): what a
// level of effects needs of each effect. Without an artist the creator id is not asked for.
class GetFirstSonoplateEffectNameForEffect : public SonoplateQueryBase
{
public:
    GetFirstSonoplateEffectNameForEffect (DBalSqlite3& layer, bool ofAnArtist);
    std::optional<juce::String> operator() (int effectId,
                                            int productId,
                                            const juce::String& creatorId,
                                            const juce::String& segment,
                                            bool allSegments,
                                            bool favouritesOnly,
                                            const RequestFilters& filters);
};

// The heads of the product's groups by artist.
class GetSonoplatesForProductGroupedByArtist : public SonoplateQueryBase
{
public:
    explicit GetSonoplatesForProductGroupedByArtist (DBalSqlite3& layer);
    void operator() (SonoplateGroupHeads& out, int productId, const StandardFilters& standard, const RequestFilters& filters);
};

class GetUserSonoplatesForProductAndSonoplateEffect : public SonoplateQueryBase
{
public:
    explicit GetUserSonoplatesForProductAndSonoplateEffect (DBalSqlite3& layer);
    void operator() (SonoplateList& out, int productId, const juce::String& sonoplateEffectName);
};

// The heads of the effect's groups by artist (and of its twin's).
class GetSonoplatesForEffectGroupedByArtist : public SonoplateQueryBase
{
public:
    explicit GetSonoplatesForEffectGroupedByArtist (DBalSqlite3& layer);
    void operator() (SonoplateGroupHeads& out, int effectId, int twinEffectId, int productId, const StandardFilters& standard, const RequestFilters& filters);
};

class GetSonoplateById : public SonoplateQueryBase
{
public:
    explicit GetSonoplateById (DBalSqlite3& layer);
    BE_Sonoplate::Ptr operator() (const juce::String& id); // null when no row has that id
};

// With allArtists, every preset that is no user preset; user presets only under their own creator.
// One branch per kind of selection, so that each reads through the index of what is selected. The
// presets come without their data, as the library lists them.
// One statement of GetSelectedSonoplates: the presets of one kind of selection.
class SelectedSonoplatesBranch : public SonoplateQueryBase
{
public:
    SelectedSonoplatesBranch (DBalSqlite3& layer, const juce::String& sql);
    SonoplateList read (const SelectionParameters& selection, const StandardFilters& standard);
    ListedSonoplates readListed (const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters);

private:
    void bindSelection (const SelectionParameters& selection, const StandardFilters& standard);
};

// Its own statement reads the presets of nothing selected; the branches, those of an artist, of a
// product and of an effect.
class GetSelectedSonoplates : public SelectedSonoplatesBranch
{
public:
    using Branch = SelectedSonoplatesBranch;

    explicit GetSelectedSonoplates (DBalSqlite3& layer);
    void operator() (SonoplateList& out, const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters);
    // The same presets, listed.
    ListedSonoplates listed (const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters);

    Branch ofAnArtist, ofAProduct, ofAnEffect;

private:
    Branch& branchFor (const SelectionParameters& selection);
};

// The rows of a table by the rank of their names in SQLite's order of the name column: 0 for NULL, which
// comes first, then 1, 2 … for each distinct name in turn, so that names that tie share a rank.
class NameRanks : public QueryBase
{
public:
    // sql selects the key and the name, ordered by the name.
    NameRanks (DBalSqlite3& layer, const char* sql);

    // Keyed by the key's collated form, a mark for its type (1 text, numbers as their text; 2 blob) and then
    // its bytes; a key met twice keeps its first rank.
    class Ranks
    {
    public:
        const int* find (std::string_view key) const;

    private:
        friend class NameRanks;
        std::vector<std::pair<std::string, int>> byKey;
    };

    Ranks operator()();

    // The collated form of an integer key.
    static std::string keyOf (sqlite3_int64 value);
};

// GetSelectedSonoplates with nothing selected and favourites only (the favourites view): the same rows
// in the same order, read through the favourites' own index by a statement of one branch.
class GetFavouriteSonoplates : public SonoplateQueryBase
{
public:
    explicit GetFavouriteSonoplates (DBalSqlite3& layer);
    void operator() (SonoplateList& out, const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters);

    /*  The same presets, listed. SQLite's sort of every favourite by its product's and artist's names
        cost most of the step with thousands of them: the favourites are read from their index alone and
        ordered here by the ranks of those names (the same order), their joins tested the same way. */
    ListedSonoplates listed (const SelectionParameters& selection, const StandardFilters& standard, const RequestFilters& filters);

    class Rows : public QueryBase
    {
    public:
        explicit Rows (DBalSqlite3& layer);
        ListedSonoplates operator() (const SelectionParameters& selection, const StandardFilters& standard, NameRanks& products, NameRanks& artists);
    };

    Rows rows;
    NameRanks productRanks, artistRanks;
};
} // namespace appdatabase::request
