// The import of the legacy preset file into the database at start-up, and the index maintenance that
// follows it at every start.
#include "storage/SonoplateStorage.h"

#include "products/ProductDefinitions.h"
#include "storage/BoundedProperties.h"
#include "storage/ContentSchema.h"

#include <cstring>
#include <map>

namespace
{
void logImport (const juce::String& text)
{
    juce::Logger::writeToLog ("Legacy presets: " + text);
}

// Whether the file holds exactly these bytes (read only when its size says it may).
bool holdsBytes (const juce::File& file, const juce::MemoryBlock& content)
{
    if (! file.existsAsFile() || file.getSize() != static_cast<juce::int64> (content.getSize()))
        return false;

    juce::MemoryBlock read;
    return file.loadFileAsData (read) && read.getSize() == content.getSize()
           && (content.isEmpty() || std::memcmp (read.getData(), content.getData(), content.getSize()) == 0);
}

// Writes the bytes to backup and reads them back: true only when it holds them.
bool writeBackup (const juce::MemoryBlock& content, const juce::File& backup, const checkedwrite::Options& writing)
{
    if (const auto written = checkedwrite::write (backup, content, writing); ! written)
    {
        logImport ("the backup cannot be written: " + written.message);
        return false;
    }

    return holdsBytes (backup, content);
}

// The record of the entry's product, when the import can place its presets: exactly one template and
// a content effect id to store. Otherwise null, and the reason is logged.
const productDefinitions::ProductDefinition* importableProduct (const UserSonoplate& entry)
{
    const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
    const auto* definition = table.findFirst (entry.modelId);
    const auto which = "entry \"" + entry.id + "\" of MIDI id " + juce::String (entry.modelId);

    if (definition == nullptr)
        logImport (which + " not imported: no such product");
    else if (definition->effectTemplates.size() != 1)
        logImport (which + " not imported: the product has " + juce::String ((int) definition->effectTemplates.size()) + " templates");
    else if (definition->cmsEffectIds.empty())
        logImport (which + " not imported: the product names no content effect");
    else
        return definition;

    return nullptr;
}
} // namespace

juce::File SonoplateStorage::legacyBackupFile (const juce::File& legacyFile)
{
    const auto backup = legacyFile.getSiblingFile (legacyFile.getFileName() + ".bak");
    return backup.exists() ? backup.getNonexistentSibling() : backup;
}

void SonoplateStorage::transferXMLsonoplatesToDb (const LegacyImportHooks& hooks)
{
    const auto legacy = SonoplateStorageXML::fileIn (cacheRoot);

    if (cacheRoot != juce::File() && cacheRoot.isDirectory() && legacy.existsAsFile())
    {
        // Bytes that read as no entry at all (not even the version) are no file of ours, or one damaged
        // by an earlier version: they stay where the user can find them. The file is read once, within
        // the caps, and what was read is what is backed up and imported: JUCE's reader never sees it. A
        // refused file stays as well.
        juce::String refusal;
        juce::MemoryBlock content;
        auto entries = boundedproperties::readFile (legacy, boundedproperties::legacyPresetLimits, refusal, &content);
        const bool unreadable = ! entries.has_value() || (entries->size() == 0 && ! content.isEmpty());

        // Entries the import cannot place (boards, taken ids) would be gone with the file: keep a copy. A
        // start whose import failed left one already; the next start does not add another.
        const auto usualBackup = legacy.getSiblingFile (legacy.getFileName() + ".bak");
        const bool backedUp = ! unreadable && holdsBytes (usualBackup, content);
        const auto backup = unreadable || backedUp ? usualBackup : legacyBackupFile (legacy);

        if (unreadable)
        {
            logImport (legacy.getFullPathName() + " holds no entry that can be read" + (refusal.isEmpty() ? juce::String() : " (" + refusal + ")") + "; it stays");
        }
        else if (! backedUp && ! writeBackup (content, backup, writing))
        {
            logImport ("no backup could be written to " + backup.getFullPathName() + "; the file stays for the next start");
        }
        else
        {
            bool imported = false;

            {
                SonoplateStorageXML file (legacy, std::move (*entries));
                auto& properties = file.getUserSettings();

                if (properties.getIntValue (SonoplateStorageXML::settingsKeyVersion) == 0)
                    properties.setValue (SonoplateStorageXML::settingsKeyVersion, "1");

                file.verifyUserSonoplates (hooks.expectedValueCount);

                std::map<juce::String, BE_Artist::Ptr> artists;
                database->getArtistMapSimple (artists);

                // One transaction: a user's save waits for it, and a preset that could not be stored
                // rolls every one back, so the file and the database never hold half an import.
                WriteTransaction transaction (*database);
                bool everyPresetSafe = transaction.isOpen();

                for (auto& entry : file.getUserSonoplates())
                {
                    if (! everyPresetSafe)
                        break;

                    const auto* definition = importableProduct (entry);

                    if (definition == nullptr)
                        continue;

                    const juce::String templateName (definition->effectTemplates.front());
                    const int effectId = definition->cmsEffectIds.front();
                    const auto creatorId = userAccount->getCreatorId();

                    if (hooks.validate != nullptr)
                    {
                        BE_Sonoplate::Ptr preset = new BE_Sonoplate();
                        preset->id = entry.id;
                        preset->name = entry.name;
                        preset->artistId = creatorId;
                        preset->productId = definition->cmsProductId;
                        preset->effectId = effectId;
                        preset->sonoplateEffectName = templateName;
                        preset->modelId = entry.modelId;
                        preset->data = juce::MemoryBlock (entry.data); // not assigned: an empty block would hand memcpy a null
                        preset->isUser = true;
                        preset->readPermission = true;

                        if (const auto artist = artists.find (creatorId); artist != artists.end())
                            preset->artist = artist->second;

                        hooks.validate (preset);
                    }

                    if (storeSonoplate (entry.name, entry.id, entry.data, entry.modelId, effectId, templateName, entry.description))
                        continue;

                    // A taken id is a preset the database holds already (an earlier, interrupted import).
                    if (database->getSonoplateById (entry.id) != nullptr)
                    {
                        logImport ("entry \"" + entry.id + "\" not stored: its id is taken");
                        continue;
                    }

                    logImport ("entry \"" + entry.id + "\" could not be stored; nothing is imported");
                    everyPresetSafe = false;
                }

                imported = everyPresetSafe && transaction.commit();

                if (! imported)
                {
                    transaction.rollBack();
                    logImport ("the presets could not be written to the database; the file stays for the next start");
                }
            } // closed here: pending changes are written

            if (imported)
                legacy.deleteFile();
        }
    }

    appdatabase::maintainContentIndices (*database);
}
