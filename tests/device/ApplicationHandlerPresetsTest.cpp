// The application's handler on presets from the device: a preset read (33) stored as a new user preset
// or refreshing a stored user preset, and the device's own preset updates (34) with their answers.
#include "ApplicationHandlerTestSupport.h"

#include <sqlite3.h>

#include <climits>
#include <functional>

namespace
{
using namespace apphandlertest;

// Each test starts with product 258 connected and three presets picked out of the copied content
// database. Device messages enter through answerRead and sendUpdate, which hand them straight to
// the typed handlers; results are checked through the storage, the recorded answers and the
// recorded view calls.
class ApplicationHandlerPresets : public ApplicationHandlerFixture
{
protected:
    void SetUp() override
    {
        // The base set-up must run first: it copies the filled database into the cache folder, and
        // connectTo opens the model that reads it. The presets are picked last because
        // threePresetsOf queries that model.
        ApplicationHandlerFixture::SetUp();
        connectTo (board258);
        std::tie (a, b, other) = threePresetsOf (board258);
    }

    void answerRead (std::vector<dm::Sonoplate> records, std::uint32_t status = 0)
    {
        // The request behind the response is built on the spot and never sent by the handler, so
        // only the records and the status decide what happens.
        answerReadRequest<cmd::SonoplateReadRequest, cmd::SonoplateReadResponse> (std::move (records), status);
    }

    void sendUpdate (const dm::Sonoplate& preset, std::uint32_t sessionId = 3)
    {
        cmd::SonoplateUpdateRequest request (device, preset);
        // Replaces the session id the context gave, so that a test can compare an answer byte for
        // byte.
        request.sessionId = sessionId;
        dispatch (request);
    }

    std::vector<int> wordsOf (const juce::String& id)
    {
        // An unknown id gives an empty list, so a comparison with a preset's words fails instead
        // of reading through null.
        const auto p = stored (id);
        if (p == nullptr)
            return {};
        return dm::SonoplateData (static_cast<const unsigned char*> (p->data.getData()), static_cast<unsigned> (p->data.getSize()), true).data;
    }

    // a and b: two presets of one effect with different data; other: a preset of another effect.
    KnownPreset a, b, other;
};

std::vector<int> outOfRange (std::vector<int> words)
{
    // Only one value changes and the length stays right, so a refusal can come from the range
    // check alone. The list needs at least seven words, or at() throws.
    words.at (6) = INT_MAX;
    return words;
}

//==============================================================================
TEST_F (ApplicationHandlerPresets, AValidUnknownPresetReadFromTheDeviceIsStoredAsAUserPreset)
{
    // The artist is not the local one, yet a read preset is still stored as a user preset; the
    // device's own updates are stricter and get status 1 for an artist such as A9.
    answerRead ({ deviceRecord ("dev-1", "From the pedal", a.effectId, a.words, "a-anyone") });

    const auto p = stored ("dev-1");
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->name, "From the pedal");
    EXPECT_EQ (p->effectId, a.effectId);
    // The record carries only the effect id, so the template name has to be looked up for the
    // product.
    EXPECT_EQ (p->sonoplateEffectName, a.templateName);
    EXPECT_EQ (p->modelId, board258);
    EXPECT_EQ (p->description, "");
    EXPECT_TRUE (p->isUser);
    EXPECT_EQ (wordsOf ("dev-1"), a.words);
    EXPECT_EQ (views.libraryRefreshes, 1);
    EXPECT_TRUE (sent().empty()); // an answer is not answered
}

TEST_F (ApplicationHandlerPresets, AnUnknownPresetReadThatFailsAnyCheckIsNotStored)
{
    // Makes sure the changed word really breaks a's template; otherwise the "value out of range"
    // case below would be testing valid data.
    ASSERT_FALSE (ProductDefinitions::validateSonoplateData (board258, a.templateName.toStdString(), outOfRange (a.words)));
    auto shortWords = a.words;
    shortWords.pop_back();

    struct Case
    {
        const char* name;
        std::vector<dm::Sonoplate> records;
        std::uint32_t status = 0;
    };

    // The same kind of record that the test above sees stored, so in the cases using it the
    // status, the number of records or the empty id is the only reason for refusal.
    const auto valid = [&] (const juce::String& id)
    { return deviceRecord (id, "Name", a.effectId, a.words, "a-anyone"); };

    // clang-format off
    const Case cases[] = {
        { "wrong length", { deviceRecord ("dev-x", "Name", a.effectId, shortWords) } },
        { "value out of range", { deviceRecord ("dev-x", "Name", a.effectId, outOfRange (a.words)) } },
        { "failed answer", { valid ("dev-x") }, 1 },
        { "two records", { valid ("dev-y"), valid ("dev-x") } },
        { "empty name", { deviceRecord ("dev-x", "", a.effectId, a.words) } },
        { "effect 0", { deviceRecord ("dev-x", "Name", 0, a.words) } },
        { "effect of no template of the product", { deviceRecord ("dev-x", "Name", 999999, a.words) } },
        { "empty artist", { deviceRecord ("dev-x", "Name", a.effectId, a.words, "") } },
        { "no data", { deviceRecord ("dev-x", "Name", a.effectId, std::nullopt) } },
        { "empty data", { deviceRecord ("dev-x", "Name", a.effectId, std::vector<int> {}) } },
        { "name not UTF-8", { deviceRecord ("dev-x", juce::String::fromUTF8 ("\xff\xfe"), a.effectId, a.words) } },
        { "empty id", { valid ("") } },
        { "empty result", {} },
    };
    // clang-format on

    const auto before = model().storage.getAllSonoplates().size();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        answerRead (c.records, c.status);
        EXPECT_EQ (stored ("dev-x"), nullptr);
    }
    // Catches what the look-up of dev-x cannot see, such as dev-y from the two-record case or a
    // preset stored under the empty id.
    EXPECT_EQ (model().storage.getAllSonoplates().size(), before);
    EXPECT_EQ (views.libraryRefreshes, 0);
}

TEST_F (ApplicationHandlerPresets, APresetReadRefreshesOnlyAStoredUserPresetWithValidDataOfItsOwnTemplate)
{
    struct Case
    {
        const char* name;
        bool userPreset;
        std::function<dm::Sonoplate (const juce::String& id)> record;
        std::uint32_t status;
        bool updated;
    };

    // clang-format off
    const Case cases[] = {
        { "user preset", true, [&] (const juce::String& id)
          { return deviceRecord (id, "", b.effectId, b.words, ""); }, 0, true },
        { "factory preset", false, [&] (const juce::String& id)
          { return deviceRecord (id, "Name", b.effectId, b.words); }, 0, false },
        { "empty data", true, [&] (const juce::String& id)
          { return deviceRecord (id, "Name", b.effectId, std::vector<int> {}); }, 0, false },
        { "other template", true, [&] (const juce::String& id)
          { return deviceRecord (id, "Name", other.effectId, other.words); }, 0, false },
        { "invalid data", true, [&] (const juce::String& id)
          { return deviceRecord (id, "Name", b.effectId, outOfRange (b.words)); }, 0, false },
        { "failed answer", true, [&] (const juce::String& id)
          { return deviceRecord (id, "Name", b.effectId, b.words); }, 1, false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A user preset starts as a copy of a. Since b shares a's effect but has other words, a
        // refresh with b is valid and also visible; the factory case uses the stored server preset
        // a itself.
        const auto id = c.userPreset ? storeUserPreset (juce::String ("Mine ") + c.name, a, board258) : a.id;
        const auto name = stored (id)->name;
        const auto description = stored (id)->description;

        answerRead ({ c.record (id) }, c.status);

        // Only the first case ends with b's words, although its record has an empty name and
        // artist, which would bar it as a new preset.
        EXPECT_EQ (wordsOf (id), c.updated ? b.words : a.words);
        // The records carry "Name" or nothing as their name; neither may replace what the user
        // called the preset.
        EXPECT_EQ (stored (id)->name, name);
        EXPECT_EQ (stored (id)->description, description);
    }
}

//==============================================================================
TEST_F (ApplicationHandlerPresets, ANewLocalPresetFromTheDeviceIsStoredAndAnsweredWithStatus0)
{
    sendUpdate (deviceRecord ("dev-new", "Pedal made", a.effectId, a.words), 7);

    ASSERT_EQ (sent().size(), 1u);
    // Compares the whole answer, built for session 7, while the table below looks only at the
    // command id and status.
    EXPECT_EQ (testsupport::toHex (sent().front()), "8C 00 1C 00 00 04 01 00");
    const auto p = stored ("dev-new");
    ASSERT_NE (p, nullptr);
    EXPECT_TRUE (p->isUser);
    EXPECT_EQ (p->name, "Pedal made");
    EXPECT_EQ (wordsOf ("dev-new"), a.words);
    EXPECT_EQ (views.libraryRefreshes, 1);
}

TEST_F (ApplicationHandlerPresets, APresetUpdateFromTheDeviceIsAcceptedOnlyForALocalUserPresetItCouldStore)
{
    struct Case
    {
        const char* name;
        bool userPreset; // else a new id, or with factory the stored server preset
        bool factory;
        std::function<dm::Sonoplate (const juce::String& id)> record;
        std::uint32_t status;
        bool written;
    };

    // clang-format off
    const Case cases[] = {
        { "new preset of an artist", false, false, [&] (const juce::String& id)
          { return deviceRecord (id, "Name", a.effectId, a.words, "A9"); }, 1, false },
        { "new preset, invalid data", false, false, [&] (const juce::String& id)
          { return deviceRecord (id, "Name", a.effectId, outOfRange (a.words)); }, 1, false },
        { "new preset, empty name", false, false, [&] (const juce::String& id)
          { return deviceRecord (id, "", a.effectId, a.words); }, 1, false },
        { "user preset, empty name", true, false, [&] (const juce::String& id)
          { return deviceRecord (id, "", b.effectId, b.words); }, 0, true },
        { "user preset, artist", true, false, [&] (const juce::String& id)
          { return deviceRecord (id, "", b.effectId, b.words, "A9"); }, 1, false },
        { "user preset, other template", true, false, [&] (const juce::String& id)
          { return deviceRecord (id, "", other.effectId, other.words); }, 1, false },
        { "user preset, no data", true, false, [&] (const juce::String& id)
          { return deviceRecord (id, "", b.effectId, std::nullopt); }, 1, false },
        { "factory preset", false, true, [&] (const juce::String& id)
          { return deviceRecord (id, "", b.effectId, b.words); }, 1, false },
    };
    // clang-format on

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // onlyAnswer accepts exactly one sent message, so the answers of earlier cases have to go
        // first.
        recorder.clear();
        // The counter keeps ids and names distinct: the three new presets become dev-1 to dev-3,
        // the four user presets "Mine 4" to "Mine 7".
        const auto id = c.userPreset ? storeUserPreset ("Mine " + juce::String (++n), a, board258)
                        : c.factory  ? a.id
                                     : "dev-" + juce::String (++n);
        const auto before = stored (id);

        sendUpdate (c.record (id));

        const auto answer = onlyAnswer();
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (answer->commandId, 35u);
        EXPECT_EQ (answer->status, c.status);

        // A new id has no earlier data to compare, so only the presence of a row counts; a stored
        // preset must instead hold b's words if accepted and still a's if refused.
        if (before == nullptr)
        {
            EXPECT_EQ (stored (id) != nullptr, c.written);
            continue;
        }
        EXPECT_EQ (wordsOf (id), c.written ? b.words : a.words);
        EXPECT_EQ (stored (id)->name, before->name);
    }
}

TEST_F (ApplicationHandlerPresets, AFailingUpdateOfAUserPresetIsAnsweredWithStatus1)
{
    // Stored before the trigger exists, so that only the device's update runs into it.
    const auto id = storeUserPreset ("Mine", a, board258);

    // Every write of a preset row now fails, as on a closed or broken database.
    auto* handle = model().storage.database->getHandle();
    // A temporary trigger belongs to this database connection and vanishes with it, so it is
    // created on the handle the storage itself uses. RAISE (ABORT) undoes the statement and makes
    // it return an error.
    ASSERT_EQ (sqlite3_exec (handle, "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON sonoplate BEGIN SELECT RAISE (ABORT, 'refused'); END;", nullptr, nullptr, nullptr), SQLITE_OK);

    // The same kind of record gets status 0 in the table above, so the status 1 expected here
    // comes from the refused write alone.
    sendUpdate (deviceRecord (id, "", b.effectId, b.words));

    const auto answer = onlyAnswer();
    ASSERT_TRUE (answer.has_value());
    EXPECT_EQ (answer->status, 1u);
    EXPECT_EQ (wordsOf (id), a.words);
    EXPECT_EQ (views.libraryRefreshes, 0);
}
} // namespace
