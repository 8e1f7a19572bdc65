// The storage facade's operations on one preset at a time: store, update, select, favourite, the name
// check, and every preset.
#include "storage/SonoplateStorage.h"

#include "products/ProductDefinitions.h"
#include "storage/TimeText.h"
#include "templates/SharedConstants.h"

#include <utility>

namespace
{
// One less than the 32 hexadecimal digits of the ids made by createSonoplateId, so a preset stored
// under such an id never counts as a template.
constexpr int maxTemplateIdLength = 31;
} // namespace

juce::String SonoplateStorage::createSonoplateId()
{
    return juce::Uuid().toString();
}

// Goes by length alone: 1 to 31 characters make a template id, while an empty id or one of 32
// characters does not. The characters themselves are not looked at.
bool SonoplateStorage::isTemplateId (const juce::String& id)
{
    const int characters = id.length();
    return characters >= 1 && characters <= maxTemplateIdLength;
}

bool SonoplateStorage::storeSonoplate (const juce::String& name,
                                       juce::String& id,
                                       const juce::MemoryBlock& data,
                                       int midiId,
                                       int effectId,
                                       const juce::String& sonoplateEffectName,
                                       const juce::String& description)
{
    // id works both ways: an empty one is filled with a new id for the caller, and it keeps that
    // value even when the insert below fails.
    if (id.isEmpty())
        id = createSonoplateId();

    appdatabase::UserSonoplateRecord preset;
    preset.id = id;
    preset.creatorId = userAccount->getCreatorId();
    preset.effectId = effectId;
    // The product is derived from the MIDI id, while modelId keeps the MIDI id itself.
    preset.productId = ProductDefinitions::getCmsProductIdForMidiId (midiId);
    preset.modelId = midiId;
    preset.sonoplateEffectName = sonoplateEffectName;
    preset.name = name;
    preset.description = description;
    preset.data = juce::MemoryBlock (data); // copied by construction: assigning an empty block hands memcpy a null
    preset.version = 1;
    preset.isSynced = false;
    preset.created = appdatabase::currentUtcTimeText();
    // Copied instead of reading the clock again, so a new preset has exactly equal times.
    preset.updated = preset.created;

    return database->createUserSonoplate (preset).succeeded;
}

bool SonoplateStorage::updateSonoplate (const juce::String& id, const juce::String& name, const juce::MemoryBlock& data, const juce::String& description)
{
    // A content preset would be overwritten again by the next refresh, and its content lost to the user.
    if (const auto stored = database->getSonoplateById (id); stored == nullptr || ! stored->isUser)
    {
        juce::Logger::writeToLog ("Preset \"" + id + "\" not saved: " + (stored == nullptr ? "no such preset" : "it is not a user preset"));
        return false;
    }

    const auto result = database->updateSonoplate (id, name, description, data, false, appdatabase::currentUtcTimeText());
    // A statement that ran but matched no row is reported as not saved.
    const bool changed = result.succeeded && result.changedRows > 0;

    // The selection holds an object read before the update. Selecting the same id again reads the
    // row anew, so the selected preset shows the new name and data.
    if (changed && id.isNotEmpty())
        if (const auto selected = getSelectedSonoplate(); selected != nullptr && selected->id == id)
            setSelectedSonoplate (id);

    return changed;
}

void SonoplateStorage::setSelectedSonoplate (const juce::String& id)
{
    BE_Sonoplate::Ptr chosen;

    // Read without the lock: the reader resolves entities through the cache and takes its locks.
    if (id != ID_ALL_SELECTED_STRING)
        chosen = database->getSonoplateById (id);

    {
        // The lock covers the pointer swap only. For the "all" id chosen is still null here, so
        // the swap clears the selection.
        const juce::ScopedLock hold (selectedSonoplateLock);
        std::swap (selectedSonoplate, chosen);
    }

    // chosen now holds the previous selection, released here outside the lock.
}

bool SonoplateStorage::getSelectedSonoplateIsATemplate() const
{
    // Fetched once, so the null test and the id test look at the same preset.
    const auto selected = getSelectedSonoplate();
    return selected != nullptr && isTemplateId (selected->id);
}

// There is no check for a user preset here, unlike in the updates of content and description:
// presets that came with the content can be marked too.
bool SonoplateStorage::updateSonoplateFavorite (const juce::String& id, bool favourite)
{
    const auto result = database->updateSonoplateFavorite (id, favourite);
    return result.succeeded && result.changedRows > 0;
}

bool SonoplateStorage::updateSonoplateDescription (const juce::String& id, const juce::String& description)
{
    // In one transaction, so the row checked is the row written.
    WriteTransaction transaction (*database);
    if (const auto stored = database->getSonoplateById (id); stored == nullptr || ! stored->isUser)
    {
        juce::Logger::writeToLog ("Description of preset \"" + id + "\" not saved: " + (stored == nullptr ? "no such preset" : "it is not a user preset"));
        return false;
    }

    const auto result = database->updateSonoplateDescription (id, description);
    // The commit comes last and runs only if a row was changed; its own result decides the return
    // value. The early return above leaves the transaction uncommitted.
    return result.succeeded && result.changedRows > 0 && transaction.commit();
}

// Checked among the current account's creator id and for one MIDI id, so the same name may exist
// under another creator or device.
bool SonoplateStorage::sonoplateNameForMidiIdIsUnique (const juce::String& name, int midiId)
{
    return database->sonoplateNameForMidiIDIsUnique (userAccount->getCreatorId(), name, midiId);
}

juce::StringArray SonoplateStorage::getNumberedSonoplateNamesForMidiId (const juce::String& name, int midiId)
{
    // The second text keeps longer words out: for "Lead" it is "Lead (", which "Lead (2)" starts
    // with and "Leader" does not.
    return database->getSonoplateNamesForMidiIDStartingWith (userAccount->getCreatorId(), name, name + " (", midiId);
}

appdatabase::request::SonoplateList SonoplateStorage::getAllSonoplates()
{
    appdatabase::request::SonoplateList presets;
    database->getSonoplates (presets, {}, 0, {});
    return presets;
}
