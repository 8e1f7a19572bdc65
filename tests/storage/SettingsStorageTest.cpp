#include "StorageTestSupport.h"

#include "storage/SettingsStorage.h"
#include "support/ChangingFile.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/CraftedProperties.h"
#include "support/juce/FaultyFiles.h"
#include "support/juce/RecordingMessageListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/stat.h>

namespace
{
using storagetest::asFile;

using testsupport::CapturingLogger;

class Settings : public ::testing::Test
{
protected:
    juce::File settingsFile() const { return root.getChildFile ("SonoPlate.Properties"); }
    juce::File refusedFile() const { return root.getChildFile ("SonoPlate.Properties.refused"); }

    std::unique_ptr<SettingsStorage> open (int delayMs = 3000) const { return std::make_unique<SettingsStorage> (root, delayMs); }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // As text, so that empty blocks compare too (juce::MemoryBlock's comparison hands memcmp a null).
    static std::string text (const juce::MemoryBlock& bytes)
    {
        return bytes.isEmpty() ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::TempFolder folder { "sonoplate-settings" };
    juce::File root = asFile (folder.path());
};

TEST_F (Settings, AFirstStartReadsTheDefaultsAndWritesNoFile)
{
    auto settings = open();
    const auto* user = settings->getUserSettings();

    EXPECT_EQ (360, user->getIntValue (SettingsStorage::settingsKeyUpdateRate));
    EXPECT_EQ (5, user->getIntValue (SettingsStorage::settingsKeyHttpTimeout));
    EXPECT_EQ (4, user->getIntValue (SettingsStorage::settingsKeyCurrentAppVersionOnMachineMajor));
    EXPECT_EQ (1, user->getIntValue (SettingsStorage::settingsKeyCurrentAppVersionOnMachineMinor));
    EXPECT_EQ (10, user->getIntValue (SettingsStorage::settingsKeyCurrentAppVersionOnMachineRevision));
    EXPECT_EQ (0, user->getIntValue (SettingsStorage::settingsKeyCurrentAppVersionOnMachineBuild));
    EXPECT_EQ ("SonoPlateService.svc", user->getValue (SettingsStorage::settingsKeyWebservice));
    EXPECT_EQ (SettingsStorage::defaultWebserver(), user->getValue (SettingsStorage::settingsKeyWebserver));
    EXPECT_TRUE (SettingsStorage::defaultLatestVersionUrl().startsWith ("https://"));
    EXPECT_EQ ("", user->getValue (SettingsStorage::settingsKeyAccountIdentifier));
    EXPECT_TRUE (user->getBoolValue (SettingsStorage::settingsKeyShowWhatsNewInThisVersionPopup));
    EXPECT_FALSE (user->getBoolValue (SettingsStorage::settingsKeyAppClosedWhileMaximized));
    EXPECT_FALSE (settings->getDefaults().containsKey (SettingsStorage::settingsKeyCid));
    EXPECT_EQ ("", user->getValue (SettingsStorage::settingsKeyCid));

    const auto page = juce::JSON::parse (user->getValue (SettingsStorage::settingsKeySettingsPageSettings));
    EXPECT_EQ ("All", page["AllGuitarOrBass"].toString());
    EXPECT_EQ ("ByProduct", page["ByArtistOrProduct"].toString());

    settings.reset();
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (Settings, StoredValuesReadBackAsTheirTypes)
{
    auto settings = open();
    const auto* user = settings->getUserSettings();

    settings->SetSetting (SettingsStorage::settingsKeyAppClosedWhileMaximized, "1");
    EXPECT_TRUE (user->getBoolValue (SettingsStorage::settingsKeyAppClosedWhileMaximized));
    settings->SetSetting (SettingsStorage::settingsKeyAppClosedWhileMaximized, "0");
    EXPECT_FALSE (user->getBoolValue (SettingsStorage::settingsKeyAppClosedWhileMaximized));

    settings->SetSetting (SettingsStorage::settingsKeySettingsPageSettings, "{\"AllGuitarOrBass\": \"Bass\"}");
    const auto page = juce::JSON::parse (user->getValue (SettingsStorage::settingsKeySettingsPageSettings));
    EXPECT_EQ ("Bass", page["AllGuitarOrBass"].toString());
    EXPECT_TRUE (page["ByArtistOrProduct"].isVoid());
}

TEST_F (Settings, ChangesWithinTheDelayAreSavedOnceAfterTheLast)
{
    constexpr int delayMs = 1000;
    std::unique_ptr<SettingsStorage> settings;
    juce::uint32 secondChange = 0;

    // The second change comes half a delay after the first; a machine that stalled past three quarters
    // of it (JUCE's timer thread may fire a restarted timer up to one of its ticks early) may have saved
    // the first change alone, rightly, and the attempt is made again.
    for (int attempt = 0;; ++attempt)
    {
        ASSERT_LT (attempt, 5) << "no attempt made the second change within the delay";
        settings.reset();
        ASSERT_TRUE (! settingsFile().exists() || settingsFile().deleteFile());
        settings = open (delayMs);

        settings->SetSetting (SettingsStorage::settingsKeyAppScreenSizeWidth, "800");
        const auto firstChange = juce::Time::getMillisecondCounter();
        testsupport::pumpUntil ([]
                                { return false; },
                                delayMs / 2);
        secondChange = juce::Time::getMillisecondCounter();
        if (secondChange - firstChange >= (juce::uint32) delayMs * 3 / 4)
            continue;

        ASSERT_FALSE (settingsFile().exists());
        settings->SetSetting (SettingsStorage::settingsKeyAppScreenSizeHeight, "600");
        break;
    }

    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return settingsFile().exists(); },
                                         "the save"));
    const auto savedAfter = juce::Time::getMillisecondCounter() - secondChange;

    // The first change alone would have been saved half a delay after the second; the save came about
    // a whole delay after it, and its one file already holds both values.
    EXPECT_GE (savedAfter, (juce::uint32) delayMs * 3 / 4);
    const auto saved = bytesOf (settingsFile());
    SettingsStorage reread (root, delayMs);
    EXPECT_EQ (800, reread.getUserSettings()->getIntValue (SettingsStorage::settingsKeyAppScreenSizeWidth));
    EXPECT_EQ (600, reread.getUserSettings()->getIntValue (SettingsStorage::settingsKeyAppScreenSizeHeight));

    // Nothing is left to save, so no later save comes.
    EXPECT_FALSE (settings->getUserSettings()->needsToBeSaved());
    EXPECT_EQ (saved, bytesOf (settingsFile()));
}

// A save the disk cannot take (refused, cut without a word, not synced, no file to be made) keeps the
// file as it was, says so, and leaves the change unsaved: the next save writes it.
TEST_F (Settings, ASaveThatFailsKeepsTheFileAndTheChangeForTheNextSave)
{
    for (const auto fault : { testsupport::FileFault::keepOnlyFirst, testsupport::FileFault::refuseAfter, testsupport::FileFault::failSync, testsupport::FileFault::cannotCreate, testsupport::FileFault::vanishBeforeRename })
    {
        SCOPED_TRACE ((int) fault);
        settingsFile().deleteFile();
        testsupport::FaultyFiles files;
        SettingsStorage settings (root, 3000, files.opener());
        settings.SetSetting (SettingsStorage::settingsKeyUpdateRate, "15");
        ASSERT_TRUE (settings.saveIfNeeded());
        const auto saved = text (bytesOf (settingsFile()));

        files.set (fault, 12);
        settings.SetSetting (SettingsStorage::settingsKeyUpdateRate, "30");
        CapturingLogger log;
        EXPECT_FALSE (settings.saveIfNeeded());
        EXPECT_GE (files.getStrikes(), 1);
        EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("Settings: not saved")) << log.getLines().joinIntoString ("\n");
        EXPECT_EQ (text (bytesOf (settingsFile())), saved);
        EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
        EXPECT_EQ (SettingsStorage (root).getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate), 15);

        files.set (testsupport::FileFault::none);
        EXPECT_TRUE (settings.saveIfNeeded());
        EXPECT_EQ (SettingsStorage (root).getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate), 30);
    }
}

TEST_F (Settings, ARestartKeepsOnlyTheStoredKeysInTheCompressedForm)
{
    {
        auto settings = open();
        settings->SetSetting (SettingsStorage::settingsKeyCid, "0123456789abcdef0123456789abcdef");
        settings->SetSetting (SettingsStorage::settingsKeyUpdateRate, "15");
    } // saved at destruction, before the delay

    ASSERT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (0, std::memcmp (bytesOf (settingsFile()).getData(), "CPRP", 4));

    auto settings = open();
    const auto& stored = settings->getUserSettings()->getAllProperties();
    EXPECT_EQ (2, stored.size());
    EXPECT_EQ ("0123456789abcdef0123456789abcdef", stored[SettingsStorage::settingsKeyCid]);
    EXPECT_EQ (15, settings->getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate));
    EXPECT_EQ (5, settings->getUserSettings()->getIntValue (SettingsStorage::settingsKeyHttpTimeout));
}

TEST_F (Settings, APasswordNeverReachesTheFile)
{
    CapturingLogger log;

    {
        auto settings = open();
        settings->SetSetting (SettingsStorage::settingsKeyAccountPassword, "hunter2-secret");
        EXPECT_EQ ("", settings->getUserSettings()->getValue (SettingsStorage::settingsKeyAccountPassword));
        settings->SetSetting (SettingsStorage::settingsKeyAccountIdentifier, "someone@example.com");
    }

    EXPECT_FALSE (log.getLines().joinIntoString ("\n").contains ("hunter2-secret"));
    EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("accountPassword"));

    // A file of an older release that holds one: kept, unread and unlogged, until it is removed on
    // purpose (the model does so once the credential store holds it).
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile older (settingsFile(), options);
        older.setValue (SettingsStorage::settingsKeyAccountPassword, "old-secret-value");
        older.setValue (SettingsStorage::settingsKeyAccountIdentifier, "someone@example.com");
        ASSERT_TRUE (older.save());
    }

    {
        auto settings = open();
        EXPECT_EQ ("old-secret-value", settings->getLegacyAccountPassword());
        EXPECT_EQ ("someone@example.com", settings->getUserSettings()->getValue (SettingsStorage::settingsKeyAccountIdentifier));
        EXPECT_FALSE (settings->getUserSettings()->needsToBeSaved());
    }

    ASSERT_TRUE (settingsFile().loadFileAsString().contains ("old-secret-value"));

    {
        auto settings = open();
        EXPECT_TRUE (settings->removeLegacyAccountPassword());
        EXPECT_FALSE (settings->getUserSettings()->needsToBeSaved());
    }

    SettingsStorage reread (root);
    EXPECT_FALSE (reread.getUserSettings()->getAllProperties().containsKey (SettingsStorage::settingsKeyAccountPassword));
    EXPECT_EQ ("", reread.getLegacyAccountPassword());
    EXPECT_EQ ("someone@example.com", reread.getUserSettings()->getValue (SettingsStorage::settingsKeyAccountIdentifier));
    EXPECT_FALSE (log.getLines().joinIntoString ("\n").contains ("old-secret-value"));
}

// A file that is not one the program writes is moved aside whole, where the user can still find it, and
// the defaults apply; an empty file holds nothing and stays.
TEST_F (Settings, AHostileFileGivesTheDefaultsAndIsMovedAside)
{
    juce::MemoryBlock valid;

    {
        auto settings = open();
        settings->SetSetting (SettingsStorage::settingsKeyUpdateRate, "15");
        settings->SetSetting (SettingsStorage::settingsKeyAccountIdentifier, juce::String::repeatedString ("long ", 2000));
    }

    valid = bytesOf (settingsFile());

    juce::MemoryBlock randomBytes (4096);
    juce::Random random (4711);
    random.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    juce::MemoryBlock compressedJunk ("CPRP", 4);
    compressedJunk.append (randomBytes.getData(), 512);

    juce::MemoryBlock plainJunk ("PROP", 4);
    const unsigned char hugeCount[] = { 0xff, 0xff, 0xff, 0x7f }; // little-endian 0x7fffffff
    plainJunk.append (hugeCount, 4);
    plainJunk.append ("key\0", 4);

    const juce::String otherRoot = "<?xml version=\"1.0\"?><SETTINGS><VALUE name=\"updateRate\" val=\"1\"/></SETTINGS>";

    const std::tuple<const char*, juce::MemoryBlock, bool> cases[] = {
        { "random bytes", randomBytes, true },
        { "truncated", juce::MemoryBlock (valid.getData(), valid.getSize() / 2), true },
        { "empty", juce::MemoryBlock(), false },
        { "XML of another root", juce::MemoryBlock (otherRoot.toRawUTF8(), otherRoot.getNumBytesAsUTF8()), true },
        { "compressed junk", compressedJunk, true },
        { "a count far beyond the data", plainJunk, true },
    };

    for (const auto& [what, bytes, movedAside] : cases)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.getData(), bytes.getSize()));

        // As an older release left it (an empty block leaves no file).
        if (settingsFile().exists())
        {
            ASSERT_EQ (0, ::chmod (settingsFile().getFullPathName().toRawUTF8(), 0644));
        }

        {
            auto settings = open();
            EXPECT_EQ (5, settings->getUserSettings()->getIntValue (SettingsStorage::settingsKeyHttpTimeout));
            EXPECT_EQ (360, settings->getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate));
            EXPECT_EQ ("SonoPlateService.svc", settings->getUserSettings()->getValue (SettingsStorage::settingsKeyWebservice));
        }

        EXPECT_EQ (text (bytes), text (bytesOf (movedAside ? refusedFile() : settingsFile())));
        EXPECT_EQ (refusedFile().exists(), movedAside);

        if (movedAside)
        {
            EXPECT_EQ (0600, storagetest::permissionsOf (refusedFile()));
        }

        refusedFile().deleteFile();
    }
}

// A refused file keeps no secret beside the settings: one that holds the password an older release kept
// there is removed, not moved aside, whether its name shows in the bytes or only once they are inflated.
TEST_F (Settings, ARefusedFileThatHoldsTheLegacyPasswordIsNotKept)
{
    const juce::String secret ("old-secret-value");
    const auto instruction = "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"" + SettingsStorage::settingsKeyAccountPassword + "\" val=\"" + secret
                             + "\"/><?pi data?>text</PROPERTIES>";

    juce::StringArray keys { SettingsStorage::settingsKeyAccountPassword }, values { secret };

    for (int i = 0; i < boundedproperties::settingsLimits.maximumEntries; ++i)
    {
        keys.add ("k" + juce::String (i));
        values.add ("1");
    }

    const auto overfull = boundedproperties::encode (keys, values);
    ASSERT_EQ (std::string::npos, text (overfull).find (SettingsStorage::settingsKeyAccountPassword.toStdString())); // only inflated

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "XML with an instruction before text", juce::MemoryBlock (instruction.toRawUTF8(), instruction.getNumBytesAsUTF8()) },
        { "compressed, one entry more than the settings may hold", overfull },
    };

    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.getData(), bytes.getSize()));
        CapturingLogger log;

        {
            auto settings = open();
            EXPECT_EQ ("", settings->getLegacyAccountPassword());
            EXPECT_EQ (0, settings->getUserSettings()->getAllProperties().size());
        }

        EXPECT_EQ (0, root.getNumberOfChildFiles (juce::File::findFilesAndDirectories));
        const auto lines = log.getLines().joinIntoString ("\n");
        EXPECT_TRUE (lines.contains ("SonoPlate.Properties refused (")) << lines;
        EXPECT_TRUE (lines.contains ("so it is removed")) << lines;
        EXPECT_FALSE (lines.contains (secret));
    }
}

// Crafted files that made JUCE's reader overflow the stack, hang or read gigabytes: each is refused by
// the caps or the safe parser before any of it is believed, moved aside with a log line, and the
// defaults apply.
TEST_F (Settings, CraftedFilesAreRefusedAndTheDefaultsApply)
{
    const auto xml = [] (const juce::String& text)
    { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    const juce::String rate ("<VALUE name=\"updateRate\" val=\"1\"/>");

    const auto nested = [&] (int depth)
    {
        return "<?xml version=\"1.0\"?><PROPERTIES>" + rate + juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth) + "</PROPERTIES>";
    };

    const auto instruction = xml ("<?xml version=\"1.0\"?><PROPERTIES><?pi data?>text</PROPERTIES>");
    ASSERT_EQ (61u, instruction.getSize());

    // One more entry than the settings may hold, as XML.
    juce::String values;

    for (int i = 0; i <= boundedproperties::settingsLimits.maximumEntries; ++i)
        values << "<VALUE name=\"k" << i << "\" val=\"1\"/>";

    // JUCE decodes an overlong sequence to fewer characters than its bytes and copies past its copy.
    juce::MemoryBlock overlong ("PROP\x01\0\0\0clientId\0", 16);
    overlong.append ("\xc0\xa2\xc0\xa2\xc0\xa2\xc0\xa2\xc0\xa2\xc0\xa2\0", 13);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "a million levels deep", xml (nested (1000000)) },
        { "overlong UTF-8 in a binary file", overlong },
        { "65 levels deep", xml (nested (64)) },
        { "an instruction before text", instruction },
        { "a DOCTYPE", xml ("<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY e \"1\">]><PROPERTIES><VALUE name=\"updateRate\" val=\"&e;\"/></PROPERTIES>") },
        // Read, it would be written back as bytes that are no UTF-8, and the next start would lose the file.
        { "a character reference beyond Unicode", xml ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"clientId\" val=\"&#99999999;\"/></PROPERTIES>") },
        // JUCE's reader writes such a value's XML out through a null pointer.
        { "a value whose XML has an element after text", xml ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"clientId\"><a>text<b><c/></b></a></VALUE></PROPERTIES>") },
        { "one key of 2 GiB, compressed", testsupport::compressedPropertiesWithLongKey (juce::int64 (2) << 30) },
        { "one key of 8 MiB in a small compressed file", testsupport::compressedPropertiesWithLongKey (juce::int64 (8) << 20) },
        // JUCE's reader searched every key so far for each entry: this file held the start for minutes.
        { "300,000 distinct keys in 650 kB", testsupport::compressedPropertiesWithDistinctKeys (300000) },
        { "one entry more than the settings may hold", testsupport::compressedPropertiesWithDistinctKeys (boundedproperties::settingsLimits.maximumEntries + 1) },
        { "one entry more than the settings may hold, as XML", xml ("<?xml version=\"1.0\"?><PROPERTIES>" + values + "</PROPERTIES>") },
    };

    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.getData(), bytes.getSize()));
        CapturingLogger log;

        {
            auto settings = open();
            EXPECT_EQ (360, settings->getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate));
            EXPECT_EQ (5, settings->getUserSettings()->getIntValue (SettingsStorage::settingsKeyHttpTimeout));
            EXPECT_EQ (0, settings->getUserSettings()->getAllProperties().size());
        }

        EXPECT_FALSE (settingsFile().exists());
        EXPECT_EQ (bytes.getSize(), (size_t) refusedFile().getSize());
        EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("SonoPlate.Properties refused"));
        refusedFile().deleteFile();
    }

    // The 64 levels a content record may have are still read, and as many entries as the settings may hold.
    const auto deepest = xml (nested (63));
    ASSERT_TRUE (settingsFile().replaceWithData (deepest.getData(), deepest.getSize()));
    EXPECT_EQ (1, open()->getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate));
    EXPECT_FALSE (refusedFile().exists());

    const auto fullest = testsupport::compressedPropertiesWithDistinctKeys (boundedproperties::settingsLimits.maximumEntries);
    ASSERT_TRUE (settingsFile().replaceWithData (fullest.getData(), fullest.getSize()));
    EXPECT_EQ (boundedproperties::settingsLimits.maximumEntries, open()->getUserSettings()->getAllProperties().size());
    EXPECT_FALSE (refusedFile().exists());
}

// The file is read once, and what was checked is what is used: a file that is another at each open (as
// one changed between two reads) gives the settings of its first reading, and no second reading of it
// goes unchecked.
TEST_F (Settings, TheFileIsReadOnceAndWhatWasCheckedIsUsed)
{
    const auto checked = boundedproperties::encode (juce::StringArray (SettingsStorage::settingsKeyUpdateRate), juce::StringArray ("15"));
    const auto refused = text (testsupport::compressedPropertiesWithDistinctKeys (boundedproperties::settingsLimits.maximumEntries + 1));

    testsupport::ChangingFile file (settingsFile().getFullPathName().toStdString(), { text (checked), refused, refused });
    const auto settings = open();

    EXPECT_EQ (1, file.getNumOpens());
    EXPECT_EQ (15, settings->getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate));
    EXPECT_EQ (1, settings->getUserSettings()->getAllProperties().size());
}

// The file holds the account's identifier and browse choices: only its owner may read it, whether it is
// new or one an older release wrote for everyone to read.
TEST_F (Settings, TheFileIsItsOwnersAlone)
{
    {
        auto settings = open (0);
        settings->SetSetting (SettingsStorage::settingsKeyUpdateRate, "15");
        ASSERT_TRUE (settingsFile().existsAsFile());
        EXPECT_EQ (0600, storagetest::permissionsOf (settingsFile()));
    }

    ASSERT_EQ (0, ::chmod (settingsFile().getFullPathName().toRawUTF8(), 0644));
    EXPECT_EQ (15, open()->getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate));
    EXPECT_EQ (0600, storagetest::permissionsOf (settingsFile()));

    {
        auto settings = open();
        settings->SetSetting (SettingsStorage::settingsKeyUpdateRate, "20");
    }

    EXPECT_EQ (0600, storagetest::permissionsOf (settingsFile()));
    EXPECT_EQ (20, open()->getUserSettings()->getIntValue (SettingsStorage::settingsKeyUpdateRate));
}
} // namespace
