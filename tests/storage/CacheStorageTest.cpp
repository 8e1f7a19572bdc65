#include "StorageTestSupport.h"

#include "storage/CacheStorage.h"
#include "support/ScopedEnvironment.h"

#include <optional>

namespace
{
using storagetest::asFile;

class CacheFiles : public ::testing::Test
{
protected:
    testsupport::TempFolder folder { "sonoplate-cache" };
    juce::File root = asFile (folder.path() / "SonoPlate");
    CacheStorage cache { asFile (folder.path() / "SonoPlate") };

    juce::File package (CacheStorage::XmlFileTypes type) const { return cache.getXmlFolder().getChildFile (CacheStorage::xmlFileName (type)); }
    juce::File temporary (CacheStorage::XmlFileTypes type) const { return package (type).withFileExtension (".xml.tmp"); }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
};

TEST_F (CacheFiles, ConstructionMakesTheFoldersAndNamesThePackages)
{
    EXPECT_TRUE (cache.isEnabled());
    EXPECT_TRUE (root.getChildFile ("XML").isDirectory());
    EXPECT_TRUE (root.getChildFile ("img").isDirectory());

    const std::pair<CacheStorage::XmlFileTypes, const char*> names[] = {
        { CacheStorage::products, "products.xml" },
        { CacheStorage::effects, "effects.xml" },
        { CacheStorage::artists, "artists.xml" },
        { CacheStorage::sonoplates, "sonoplates.xml" },
        { CacheStorage::productTypes, "producttypes.xml" },
        { CacheStorage::selectTypes, "selecttypes.xml" },
    };

    for (const auto& [type, name] : names)
        EXPECT_EQ (name, CacheStorage::xmlFileName (type));
}

TEST_F (CacheFiles, WriteXmlWritesWellFormedTextExactly)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool written;
        bool temporaryExists;
    };

    const auto document = juce::String::fromUTF8 ("<?xml version=\"1.0\"?>\r\n<a  b='\xc3\xa4'/>\n");

    // clang-format off
    const Case cases[] = {
        { "empty text",       "",                                                           false, false },
        { "no XML",           "hello world",                                                false, true  },
        { "an element",       "<a/>",                                                       true,  true  },
        { "a document",       document,                                                     true,  true  },
        { "a DOCTYPE",        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",                  false, true  },
        { "deep nesting",     juce::String::repeatedString ("<a>", 65) + juce::String::repeatedString ("</a>", 65), false, true },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        cache.RemoveTmpXmlFile (CacheStorage::artists);

        EXPECT_EQ (c.written, cache.WriteXml (CacheStorage::artists, c.text));
        const auto tmp = temporary (CacheStorage::artists);
        EXPECT_EQ (c.temporaryExists, tmp.existsAsFile());

        if (c.written)
        {
            EXPECT_EQ (juce::MemoryBlock (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8()), bytesOf (tmp));
        }
        else if (c.temporaryExists)
        {
            EXPECT_EQ (0, tmp.getSize());
        }
    }

    EXPECT_FALSE (package (CacheStorage::artists).exists());
}

TEST_F (CacheFiles, ADisabledCacheNeitherWritesNorReads)
{
    const auto notAFolder = asFile (folder.path() / "plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("in the way"));
    const CacheStorage disabled (notAFolder);

    EXPECT_FALSE (disabled.isEnabled());
    EXPECT_FALSE (disabled.WriteXml (CacheStorage::products, "<a/>"));

    juce::String text = "stale";
    disabled.ReadXml (CacheStorage::products, text);
    EXPECT_EQ ("", text);
}

TEST_F (CacheFiles, CommitReplacesThePackageOnlyWhenTheBytesDiffer)
{
    const auto type = CacheStorage::sonoplates;
    bool changed = false;

    // No package yet: the temporary becomes the package.
    ASSERT_TRUE (cache.WriteXml (type, "<presets n='1'/>"));
    EXPECT_TRUE (cache.CommitTmpXmlFile (type, changed));
    EXPECT_TRUE (changed);
    EXPECT_FALSE (temporary (type).exists());
    EXPECT_EQ ("<presets n='1'/>", package (type).loadFileAsString());

    // Identical: the package stays, its modification time moves to now, the temporary goes.
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);
    ASSERT_TRUE (package (type).setLastModificationTime (past));
    ASSERT_TRUE (cache.WriteXml (type, "<presets n='1'/>"));
    EXPECT_TRUE (cache.CommitTmpXmlFile (type, changed));
    EXPECT_FALSE (changed);
    EXPECT_FALSE (temporary (type).exists());
    EXPECT_EQ ("<presets n='1'/>", package (type).loadFileAsString());
    EXPECT_LT (std::abs ((package (type).getLastModificationTime() - juce::Time::getCurrentTime()).inSeconds()), 60.0);

    // Equal size, last byte differs.
    ASSERT_TRUE (cache.WriteXml (type, "<presets n='2'/>"));
    EXPECT_TRUE (cache.CommitTmpXmlFile (type, changed));
    EXPECT_TRUE (changed);
    EXPECT_EQ ("<presets n='2'/>", package (type).loadFileAsString());

    // More than one chunk of comparison, differing only in the last chunk.
    const auto big = "<p>" + juce::String::repeatedString ("x", 9000) + "</p>";
    ASSERT_TRUE (cache.WriteXml (type, big));
    ASSERT_TRUE (cache.CommitTmpXmlFile (type, changed));
    ASSERT_TRUE (cache.WriteXml (type, big.replace ("x</p>", "y</p>")));
    EXPECT_TRUE (cache.CommitTmpXmlFile (type, changed));
    EXPECT_TRUE (changed);
    EXPECT_TRUE (package (type).loadFileAsString().endsWith ("y</p>"));
}

TEST_F (CacheFiles, AFailedRenameKeepsTheOldPackageAndSaysSo)
{
    const auto type = CacheStorage::effects;
    ASSERT_TRUE (package (type).replaceWithText ("<old/>"));

    // There is no temporary to rename.
    bool changed = false;
    EXPECT_FALSE (cache.CommitTmpXmlFile (type, changed));
    EXPECT_TRUE (changed);
    EXPECT_EQ ("<old/>", package (type).loadFileAsString());

    // A folder in the package's place cannot be replaced by a file.
    const auto blocked = CacheStorage::products;
    ASSERT_TRUE (package (blocked).createDirectory());
    ASSERT_TRUE (package (blocked).getChildFile ("inside").replaceWithText ("kept"));
    ASSERT_TRUE (cache.WriteXml (blocked, "<new/>"));
    EXPECT_FALSE (cache.CommitTmpXmlFile (blocked, changed));
    EXPECT_EQ ("kept", package (blocked).getChildFile ("inside").loadFileAsString());
}

TEST_F (CacheFiles, TheSixPackagesAreCommittedAsOneSet)
{
    constexpr CacheStorage::XmlFileTypes all[] = { CacheStorage::products, CacheStorage::effects, CacheStorage::artists, CacheStorage::sonoplates, CacheStorage::productTypes, CacheStorage::selectTypes };
    const auto old = [] (int type)
    { return "<old n='" + juce::String (type) + "'/>"; };
    const auto fresh = [] (int type)
    { return "<new n='" + juce::String (type) + "'/>"; };

    const struct
    {
        const char* name;
        int blocked; // a folder in this package's place, or -1
    } cases[] = { { "nothing in the way", -1 }, { "the first", 0 }, { "the third", 2 }, { "the last", 5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Product types had no package; select types send the same bytes again.
        for (const auto type : all)
        {
            ASSERT_TRUE (package (type).deleteRecursively());

            if (type == c.blocked)
            {
                ASSERT_TRUE (package (type).createDirectory() && package (type).getChildFile ("inside").replaceWithText ("kept"));
            }
            else if (type != CacheStorage::productTypes)
            {
                ASSERT_TRUE (package (type).replaceWithText (old (type)));
            }

            ASSERT_TRUE (cache.WriteXml (type, type == CacheStorage::selectTypes ? old (type) : fresh (type)));
        }

        bool changed = false;
        const auto committed = cache.CommitTmpXmlFiles (changed);
        EXPECT_EQ (committed, c.blocked < 0);
        EXPECT_EQ (changed, c.blocked < 0);

        for (const auto type : all)
        {
            SCOPED_TRACE (CacheStorage::xmlFileName (type));

            if (type == c.blocked)
            {
                EXPECT_EQ ("kept", package (type).getChildFile ("inside").loadFileAsString());
            }
            else if (type == CacheStorage::productTypes && ! committed)
            {
                EXPECT_FALSE (package (type).exists());
            }
            else
            {
                EXPECT_EQ (committed && type != CacheStorage::selectTypes ? fresh (type) : old (type), package (type).loadFileAsString());
            }

            cache.RemoveTmpXmlFile (type);
        }

        // Nothing of the commit stays behind: no journal, no kept package (and no product types after a failure).
        EXPECT_EQ (cache.getXmlFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), c.blocked < 0 ? 6 : 4);
    }
}

TEST_F (CacheFiles, ASetCommitThatACrashCutShortIsRolledBackAtTheNextStart)
{
    // As a crash leaves it after three replacements, before the journal was removed: products and
    // artists kept aside and replaced, product types (which had no package) written.
    ASSERT_TRUE (package (CacheStorage::products).replaceWithText ("<new p/>"));
    ASSERT_TRUE (package (CacheStorage::products).getSiblingFile ("products.xml.old").replaceWithText ("<old p/>"));
    ASSERT_TRUE (package (CacheStorage::effects).replaceWithText ("<old e/>"));
    ASSERT_TRUE (package (CacheStorage::artists).replaceWithText ("<new a/>"));
    ASSERT_TRUE (package (CacheStorage::artists).getSiblingFile ("artists.xml.old").replaceWithText ("<old a/>"));
    ASSERT_TRUE (package (CacheStorage::productTypes).replaceWithText ("<new t/>"));
    ASSERT_TRUE (cache.getXmlFolder().getChildFile ("packages.commit").replaceWithText ("0 1\n2 1\n4 0\n"));

    const CacheStorage restarted (root);

    EXPECT_EQ ("<old p/>", package (CacheStorage::products).loadFileAsString());
    EXPECT_EQ ("<old e/>", package (CacheStorage::effects).loadFileAsString());
    EXPECT_EQ ("<old a/>", package (CacheStorage::artists).loadFileAsString());
    EXPECT_FALSE (package (CacheStorage::productTypes).exists());
    EXPECT_EQ (cache.getXmlFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 3);
}

TEST_F (CacheFiles, ReadXmlAndRemove)
{
    juce::String text = "stale";
    cache.ReadXml (CacheStorage::productTypes, text);
    EXPECT_EQ ("", text);

    ASSERT_TRUE (package (CacheStorage::productTypes).replaceWithText (juce::String::fromUTF8 ("<t name='\xc3\xa4'/>")));
    cache.ReadXml (CacheStorage::productTypes, text);
    EXPECT_EQ (juce::String::fromUTF8 ("<t name='\xc3\xa4'/>"), text);

    ASSERT_TRUE (cache.WriteXml (CacheStorage::productTypes, "<t/>"));
    cache.RemoveTmpXmlFile (CacheStorage::productTypes);
    EXPECT_FALSE (temporary (CacheStorage::productTypes).exists());
    cache.RemoveTmpXmlFile (CacheStorage::productTypes); // a missing file is no error
}

TEST_F (CacheFiles, MarkerFilesAreFilesOnly)
{
    const auto xml = cache.getXmlFolder();
    EXPECT_FALSE (cache.FlagIsSet (CacheStorage::forceOnline));

    ASSERT_TRUE (xml.getChildFile ("force_online.flag").createDirectory());
    EXPECT_FALSE (cache.FlagIsSet (CacheStorage::forceOnline));

    ASSERT_TRUE (xml.getChildFile ("force_online.flag").deleteRecursively());
    ASSERT_TRUE (xml.getChildFile ("force_online.flag").create());
    EXPECT_TRUE (cache.FlagIsSet (CacheStorage::forceOnline));

    ASSERT_TRUE (xml.getChildFile ("force_init_from_xml.flag").create());
    EXPECT_TRUE (cache.FlagIsSet (CacheStorage::forceInitFromXml));

    EXPECT_FALSE (cache.FlagIsSet (7));
    ASSERT_TRUE (xml.getChildFile ("NA").create());
    EXPECT_TRUE (cache.FlagIsSet (7));
}

TEST (CacheRoot, IsTheProgramsFolderInTheUsersDataFolder)
{
    testsupport::TempFolder home ("sonoplate-home");
    juce::File root;

    {
        const testsupport::ScopedEnvironment homeFolder ("HOME", home.path().c_str());
        const testsupport::ScopedEnvironment dataFolder ("XDG_DATA_HOME", nullptr);
        root = CacheStorage::getCacheStorageRoot();
    }

    EXPECT_EQ (asFile (home.path() / ".local" / "share" / "SonoPlate"), root);
    EXPECT_TRUE (root.isDirectory());
}
} // namespace
