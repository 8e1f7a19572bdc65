/*
 * Runs CacheStorage against a real temporary folder and checks what is on disk after each call. A
 * package travels in two stages: WriteXml puts checked text into a ".xml.tmp" file, and a commit
 * moves that file over the package, either singly or for six packages as one set. The set commit
 * relies on a journal, "packages.commit", and on ".old" copies; constructing another CacheStorage
 * on the same root plays the part of the next program start and triggers the roll-back. Later
 * tests pass in file openers that fail and a callback that hears each commit step, so that a
 * commit can be broken or killed at a chosen point.
 */
#include "StorageTestSupport.h"

#include "storage/CacheStorage.h"
#include "support/KilledChild.h"
#include "support/ScopedEnvironment.h"
#include "support/juce/FaultyFiles.h"
#include "support/juce/FolderEntries.h"

#include <optional>

namespace
{
using storagetest::asFile;

// Gives each test its own folder and a CacheStorage already built on it. Further instances built
// on root share the same files, which is how the tests imitate a restart.
class CacheFiles : public ::testing::Test
{
protected:
    // Must stay the first member: root and cache take their paths from it while they are
    // constructed, and it must outlive them on destruction.
    testsupport::TempFolder folder { "sonoplate-cache" };
    juce::File root = asFile (folder.path() / "SonoPlate");
    CacheStorage cache { asFile (folder.path() / "SonoPlate") };

    juce::File package (CacheStorage::XmlFileTypes type) const { return cache.getXmlFolder().getChildFile (CacheStorage::xmlFileName (type)); }
    // Swaps the last extension for the longer one, so "artists.xml" gives "artists.xml.tmp" in the
    // same folder as the package.
    juce::File temporary (CacheStorage::XmlFileTypes type) const { return package (type).withFileExtension (".xml.tmp"); }

    // Compares raw bytes, because loading as a string would decode the text and could hide a
    // changed line end or encoding. The load result is ignored, so an unreadable file shows up as
    // an empty block.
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
        // The result expected from WriteXml.
        bool written;
        // Separate from written, because refused text still leaves a temporary, with zero bytes.
        // Only empty text leaves no file at all.
        bool temporaryExists;
    };

    // Carries a CRLF, a double space, single quotes and a two-byte UTF-8 character. Text that was
    // parsed and written out again would probably lose one of them and fail the byte comparison.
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
        // Clears the file of the previous case. Otherwise a temporary left by "a document" could
        // satisfy the existence check of the case after it.
        cache.RemoveTmpXmlFile (CacheStorage::artists);

        EXPECT_EQ (c.written, cache.WriteXml (CacheStorage::artists, c.text));
        const auto tmp = temporary (CacheStorage::artists);
        EXPECT_EQ (c.temporaryExists, tmp.existsAsFile());

        if (c.written)
        {
            // The byte count leaves out the string's terminating null, so the file must hold the
            // text and nothing after it.
            EXPECT_EQ (juce::MemoryBlock (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8()), bytesOf (tmp));
        }
        else if (c.temporaryExists)
        {
            EXPECT_EQ (0, tmp.getSize());
        }
    }

    // Two of the cases were accepted, yet no package appeared: WriteXml on its own touches only
    // the temporary.
    EXPECT_FALSE (package (CacheStorage::artists).exists());
}

TEST_F (CacheFiles, ADisabledCacheNeitherWritesNorReads)
{
    // A plain file at the root path makes it impossible to create the XML and img folders below
    // it, which is what disables the cache.
    const auto notAFolder = asFile (folder.path() / "plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("in the way"));
    const CacheStorage disabled (notAFolder);

    EXPECT_FALSE (disabled.isEnabled());
    EXPECT_FALSE (disabled.WriteXml (CacheStorage::products, "<a/>"));

    // Starts with content so that the check shows ReadXml clearing its output, not just leaving it
    // alone when there is nothing to read.
    juce::String text = "stale";
    disabled.ReadXml (CacheStorage::products, text);
    EXPECT_EQ ("", text);
}

TEST_F (CacheFiles, CommitReplacesThePackageOnlyWhenTheBytesDiffer)
{
    const auto type = CacheStorage::sonoplates;
    // Reused through the whole test without a reset, so each commit has to set it itself. The
    // identical case proves this: it must turn the true of the first commit into false.
    bool changed = false;

    // No package yet: the temporary becomes the package.
    ASSERT_TRUE (cache.WriteXml (type, "<presets n='1'/>"));
    EXPECT_TRUE (cache.CommitTmpXmlFile (type, changed));
    EXPECT_TRUE (changed);
    EXPECT_FALSE (temporary (type).exists());
    EXPECT_EQ ("<presets n='1'/>", package (type).loadFileAsString());

    // Identical: the package stays, its modification time moves to now, the temporary goes.
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);
    // Back-dating is needed for the time check below. The package was written moments ago, so
    // without it the age would be under 60 seconds even if the commit never touched the time.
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
    // Here changed reports that the contents differ, not that the package was replaced: it is true
    // although the commit returned false. A caller must look at the return value first. The set
    // commit behaves differently and reports false when it fails.
    EXPECT_TRUE (changed);
    EXPECT_EQ ("<old/>", package (type).loadFileAsString());

    // A folder in the package's place cannot be replaced by a file.
    const auto blocked = CacheStorage::products;
    ASSERT_TRUE (package (blocked).createDirectory());
    // The file inside keeps the folder from being empty, so it cannot be removed by a plain
    // delete, and its text shows afterwards that the failed commit did not clear it away.
    ASSERT_TRUE (package (blocked).getChildFile ("inside").replaceWithText ("kept"));
    ASSERT_TRUE (cache.WriteXml (blocked, "<new/>"));
    EXPECT_FALSE (cache.CommitTmpXmlFile (blocked, changed));
    EXPECT_EQ ("kept", package (blocked).getChildFile ("inside").loadFileAsString());
}

TEST_F (CacheFiles, TheSixPackagesAreCommittedAsOneSet)
{
    // The types double as numbers from 0 to 5 in this test: they are compared with the blocked
    // position and written into the package texts, so each package has contents of its own.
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
            // Removes whatever the previous case left here, be it a file or the blocking folder. A
            // package that does not exist also counts as success.
            ASSERT_TRUE (package (type).deleteRecursively());

            if (type == c.blocked)
            {
                ASSERT_TRUE (package (type).createDirectory() && package (type).getChildFile ("inside").replaceWithText ("kept"));
            }
            else if (type != CacheStorage::productTypes)
            {
                ASSERT_TRUE (package (type).replaceWithText (old (type)));
            }

            // Each package gets a temporary, including the blocked one, so the obstacle is what
            // makes the commit fail and not a missing temporary.
            ASSERT_TRUE (cache.WriteXml (type, type == CacheStorage::selectTypes ? old (type) : fresh (type)));
        }

        bool changed = false;
        const auto committed = cache.CommitTmpXmlFiles (changed);
        EXPECT_EQ (committed, c.blocked < 0);
        // Unlike the single commit, a set that failed reports no change, because the packages
        // already replaced have been put back.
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
                // Product types had no package before the commit, so rolling back means deleting
                // the new file, not restoring an old one.
                EXPECT_FALSE (package (type).exists());
            }
            else
            {
                // After success the new text is expected, except for select types, whose temporary
                // held the old text. After a failure the old text is expected in each package that
                // was not blocked.
                EXPECT_EQ (committed && type != CacheStorage::selectTypes ? fresh (type) : old (type), package (type).loadFileAsString());
            }

            // The temporaries go before the files are counted below, as a failed commit may leave
            // them in place.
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
    // Each line holds a type number and whether an old package was kept aside. "0 1" means
    // products.xml.old must go back over products.xml, while "4 0" means producttypes.xml was new
    // and must be deleted. Effects is not listed, so its package is left alone.
    ASSERT_TRUE (cache.getXmlFolder().getChildFile ("packages.commit").replaceWithText ("0 1\n2 1\n4 0\n"));

    // The roll-back happens in the constructor. The fixture's own cache was built before the
    // journal existed and so did not act on it.
    const CacheStorage restarted (root);

    EXPECT_EQ ("<old p/>", package (CacheStorage::products).loadFileAsString());
    EXPECT_EQ ("<old e/>", package (CacheStorage::effects).loadFileAsString());
    EXPECT_EQ ("<old a/>", package (CacheStorage::artists).loadFileAsString());
    EXPECT_FALSE (package (CacheStorage::productTypes).exists());
    // Products, effects and artists are left. The kept copies and the journal must be gone, or a
    // later start would find a commit to undo again.
    EXPECT_EQ (cache.getXmlFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 3);
}

// ---- writes that fail, commits that cannot be written or are cut short ----

namespace
{
constexpr CacheStorage::XmlFileTypes allTypes[] = { CacheStorage::products, CacheStorage::effects, CacheStorage::artists, CacheStorage::sonoplates, CacheStorage::productTypes, CacheStorage::selectTypes };

// A well-formed package of the given size in bytes.
juce::String packageOfSize (int bytes, const juce::String& tag)
{
    const auto open = "<" + tag + ">";
    const auto close = "</" + tag + ">";
    return open + juce::String::repeatedString ("x", bytes - open.length() - close.length()) + close;
}

juce::String oldPackage (int type)
{
    return "<old n='" + juce::String (type) + "'/>";
}

// The 3000 characters of filling make it far longer than the old package, and a partly written one
// equals neither text, so setState reports it as "cut".
juce::String newPackage (int type)
{
    return "<new n='" + juce::String (type) + "'>" + juce::String::repeatedString ("y", 3000) + "</new>";
}

// The state of the six packages: "old", "new", "none", or "mixed" naming each.
juce::String setState (const CacheStorage& cache)
{
    juce::StringArray each;

    for (const auto type : allTypes)
    {
        const auto file = cache.getXmlFolder().getChildFile (CacheStorage::xmlFileName (type));
        const auto text = file.existsAsFile() ? file.loadFileAsString() : juce::String ("none");
        each.add (text == oldPackage (type) ? "old" : text == newPackage (type) ? "new"
                                                  : text == "none"              ? "none"
                                                                                : "cut");
    }

    const auto first = each[0];
    for (const auto& state : each)
        if (state != first)
            return each.joinIntoString (",");

    return first;
}

// Every file of the XML folder, hidden ones too.
juce::StringArray filesIn (const juce::File& folder)
{
    return testsupport::namesIn (folder, juce::File::findFiles);
}
} // namespace

// A 204,814-byte package whose write the disk cuts at 16,384 bytes, or refuses, or cannot sync: the
// temporary is the empty one or none, never a cut package that a commit would put in place.
TEST_F (CacheFiles, AWriteThatFailsNeverLeavesACutTemporary)
{
    const auto text = packageOfSize (204814, "a");
    // Limits the faults to this one file, so other files the cache opens behave normally.
    const auto name = CacheStorage::xmlFileName (CacheStorage::sonoplates) + ".tmp";

    const struct
    {
        testsupport::FileFault fault;
        juce::int64 afterBytes;
    } faults[] = {
        { testsupport::FileFault::keepOnlyFirst, 16384 },
        { testsupport::FileFault::keepOnlyFirst, 204813 },
        { testsupport::FileFault::refuseAfter, 16384 },
        { testsupport::FileFault::failSync, 0 },
        { testsupport::FileFault::cannotCreate, 0 },
        { testsupport::FileFault::vanishBeforeRename, 0 },
    };

    for (const auto& f : faults)
    {
        SCOPED_TRACE ((int) f.fault);
        testsupport::FaultyFiles files (f.fault, f.afterBytes, testsupport::FaultyFiles::named (name));
        // The braces hold the two hooks: the function that opens files, and the callback told of
        // each commit step. An empty one leaves the normal behaviour in place.
        const CacheStorage failing (root, { files.opener(), {} });

        EXPECT_FALSE (failing.WriteXml (CacheStorage::sonoplates, text));
        // Proves that the fault really struck. Without this, a write refused for some other reason
        // would pass the test.
        EXPECT_GE (files.getStrikes(), 1);

        const auto tmp = temporary (CacheStorage::sonoplates);
        EXPECT_TRUE (! tmp.exists() || tmp.getSize() == 0) << tmp.getSize();
        // No package was ever committed in this test, so the folder may hold the empty temporary
        // or nothing. Any helper file left by the failed write would show up here.
        EXPECT_EQ (filesIn (cache.getXmlFolder()), tmp.exists() ? juce::StringArray (name) : juce::StringArray());

        // The disk well again: the same write succeeds.
        files.set (testsupport::FileFault::none);
        EXPECT_TRUE (failing.WriteXml (CacheStorage::sonoplates, text));
        EXPECT_EQ (tmp.getSize(), 204814);
        failing.RemoveTmpXmlFile (CacheStorage::sonoplates);
    }
}

// The commit's journal, and each safety copy of an old package, exist before the first package moves:
// when one of them cannot be written the commit stops with every package as it was.
TEST_F (CacheFiles, AJournalOrSafetyCopyThatCannotBeWrittenMovesNoPackage)
{
    // Returns nothing because the ASSERT macros leave a function with a plain return. A failure in
    // here ends only the lambda, not the test that called it.
    const auto prepare = [this]
    {
        for (const auto type : allTypes)
        {
            ASSERT_TRUE (package (type).replaceWithText (oldPackage (type)));
            ASSERT_TRUE (cache.WriteXml (type, newPackage (type)));
        }
    };

    // The journal.
    for (const auto fault : { testsupport::FileFault::keepOnlyFirst, testsupport::FileFault::refuseAfter, testsupport::FileFault::failSync, testsupport::FileFault::cannotCreate })
    {
        SCOPED_TRACE ((int) fault);
        prepare();
        // A journal line such as "0 1" takes four bytes with its line end, so a limit of three
        // bytes cuts even the first line.
        testsupport::FaultyFiles files (fault, 3, testsupport::FaultyFiles::named ("packages.commit"));
        juce::StringArray steps;
        const CacheStorage failing (root, { files.opener(), [&steps] (const juce::String& step)
                                            { steps.add (step); } });

        // Starts as true so that the false expected below must come from the commit itself.
        bool changed = true;
        EXPECT_FALSE (failing.CommitTmpXmlFiles (changed));
        EXPECT_FALSE (changed);
        EXPECT_GE (files.getStrikes(), 1);
        // "journal written" is the first step a commit reports, so an empty list shows that it
        // stopped before that point.
        EXPECT_TRUE (steps.isEmpty()) << steps.joinIntoString (", ");
        EXPECT_EQ (setState (cache), "old");
        EXPECT_FALSE (cache.getXmlFolder().getChildFile ("packages.commit").exists());
    }

    // The safety copy of the third package: something stands at its second name, so neither a second
    // link nor a copy can be put there.
    prepare();
    const auto blocked = package (CacheStorage::artists).getSiblingFile ("artists.xml.old");
    ASSERT_TRUE (blocked.createDirectory() && blocked.getChildFile ("inside").replaceWithText ("kept"));
    juce::StringArray steps;
    const CacheStorage watched (root, { {}, [&steps] (const juce::String& step)
                                        { steps.add (step); } });

    bool changed = true;
    EXPECT_FALSE (watched.CommitTmpXmlFiles (changed));
    // The third copy fails, and no replacement appears in the list: all the copies are made before
    // any package is moved.
    EXPECT_EQ (steps, juce::StringArray ({ "journal written", "kept aside products.xml", "kept aside effects.xml" }));
    EXPECT_EQ (setState (cache), "old");
    EXPECT_EQ (blocked.getChildFile ("inside").loadFileAsString(), "kept");
    EXPECT_FALSE (cache.getXmlFolder().getChildFile ("packages.commit").exists());
    // The copy already made for products is taken away again along with the journal, so the next
    // start finds nothing to roll back.
    EXPECT_FALSE (package (CacheStorage::products).getSiblingFile ("products.xml.old").exists());
    ASSERT_TRUE (blocked.deleteRecursively());

    // With nothing in the way the same set goes in whole.
    EXPECT_TRUE (watched.CommitTmpXmlFiles (changed));
    EXPECT_TRUE (changed);
    EXPECT_EQ (setState (cache), "new");
}

// A journal that is empty, cut or not ours cannot say which packages are new: the roll-back says so
// and keeps every package, every kept copy and the journal, and no new set is committed over them.
TEST_F (CacheFiles, AJournalThatCannotBeReadWholeKeepsEveryFile)
{
    // In order: empty; cut within a line; complete but for the last line end, so possibly cut as
    // well; a type number outside 0 to 5; no numbers at all; and 8000 bytes, far more than six
    // packages could need.
    const juce::String journals[] = { "", "0 1\n2", "0 1\n2 1", "0 1\n2 1\n7 0\n", "garbage\n", juce::String::repeatedString ("0 1\n", 2000) };

    for (const auto& journal : journals)
    {
        SCOPED_TRACE ("journal: " + journal.substring (0, 20).quoted());
        ASSERT_TRUE (cache.getXmlFolder().deleteRecursively() && cache.getXmlFolder().createDirectory());

        // As a commit of three packages leaves it half-way: new, new, new, old, old, old.
        for (const auto type : allTypes)
        {
            const bool replaced = (int) type < 3;
            ASSERT_TRUE (package (type).replaceWithText (replaced ? newPackage (type) : oldPackage (type)));

            if (replaced)
            {
                ASSERT_TRUE (package (type).getSiblingFile (CacheStorage::xmlFileName (type) + ".old").replaceWithText (oldPackage (type)));
            }
        }

        // The null line ending makes JUCE write the text as it stands instead of converting "\n".
        // The cut cases depend on this, and so does the comparison with the original journal at
        // the end.
        ASSERT_TRUE (cache.getXmlFolder().getChildFile ("packages.commit").replaceWithText (journal, false, false, nullptr));
        const auto before = filesIn (cache.getXmlFolder());

        const CacheStorage restarted (root);
        EXPECT_EQ (filesIn (cache.getXmlFolder()), before);
        EXPECT_EQ (setState (cache), "new,new,new,old,old,old");

        for (const auto type : { CacheStorage::products, CacheStorage::effects, CacheStorage::artists })
            EXPECT_EQ (package (type).getSiblingFile (CacheStorage::xmlFileName (type) + ".old").loadFileAsString(), oldPackage (type));

        // The added space makes these texts differ from both the old and the new package, so a
        // package replaced by mistake would show as "cut". Writing temporaries still works; only
        // the set commit is refused.
        for (const auto type : allTypes)
            ASSERT_TRUE (restarted.WriteXml (type, newPackage (type) + " "));

        bool changed = true;
        EXPECT_FALSE (restarted.CommitTmpXmlFiles (changed));
        EXPECT_EQ (setState (cache), "new,new,new,old,old,old");
        EXPECT_EQ (cache.getXmlFolder().getChildFile ("packages.commit").loadFileAsString(), journal);
    }
}

// A process killed (SIGKILL) after any step of a set commit: the next start finds the whole old set or
// the whole new set, and nothing of the commit beside it.
TEST_F (CacheFiles, AProcessKilledAtAnyStepOfACommitLeavesOneWholeSet)
{
    // Product types had no package before; select types are sent the same again.
    const auto prepare = [this]
    {
        ASSERT_TRUE (cache.getXmlFolder().deleteRecursively() && cache.getXmlFolder().createDirectory());

        for (const auto type : allTypes)
        {
            if (type != CacheStorage::productTypes)
            {
                ASSERT_TRUE (package (type).replaceWithText (oldPackage (type)));
            }

            ASSERT_TRUE (cache.WriteXml (type, type == CacheStorage::selectTypes ? oldPackage (type) : newPackage (type)));
        }
    };

    // Spells out all six packages so that the result can be compared with the two whole sets
    // below. Select types reads "old" in both, because the same bytes were sent again.
    const auto state = [this]
    {
        juce::StringArray each;
        for (const auto type : allTypes)
            each.add (package (type).existsAsFile() ? (package (type).loadFileAsString() == oldPackage (type) ? "old" : package (type).loadFileAsString() == newPackage (type) ? "new"
                                                                                                                                                                               : "cut")
                                                    : "none");
        return each.joinIntoString (",");
    };

    const juce::String oldSet = "old,old,old,old,none,old";
    const juce::String newSet = "new,new,new,new,new,old";

    // The steps of a commit that runs to its end.
    prepare();
    ASSERT_EQ (state(), oldSet);
    juce::StringArray steps;
    {
        const CacheStorage watched (root, { {}, [&steps] (const juce::String& step)
                                            { steps.add (step); } });
        bool changed = false;
        ASSERT_TRUE (watched.CommitTmpXmlFiles (changed));
        ASSERT_EQ (state(), newSet);
    }
    // One step for the journal, four old packages kept aside, five replacements (those four plus
    // product types, which had nothing to keep) and two closing steps. Select types adds none, as
    // its bytes are unchanged.
    ASSERT_EQ (steps.size(), 1 + 4 + 5 + 2) << steps.joinIntoString (", ");

    // The first run supplies the names of the steps, so a step added to the commit is tested here
    // too, once the count above is adjusted.
    for (int k = 0; k < steps.size(); ++k)
    {
        SCOPED_TRACE ("killed after: " + steps[k]);
        prepare();
        const auto stopAt = steps[k];

        testsupport::KilledChild child ([this, stopAt] (int reportFd)
                                        {
                                            const CacheStorage doomed (root, { {}, [stopAt, reportFd] (const juce::String& step)
                                                                               {
                                                                                   // The child stops at the first step with this name,
                                                                                   // so step names must be unique within a commit for
                                                                                   // each position to be reached.
                                                                                   if (step != stopAt)
                                                                                       return;
                                                                                   // Tells the parent that the step is done. The child
                                                                                   // then goes no further, so the kill lands between
                                                                                   // this step and the next.
                                                                                   testsupport::KilledChild::report (reportFd);
                                                                                   // The loop is needed because pause returns once a
                                                                                   // signal handler has run.
                                                                                   for (;;)
                                                                                       pause();
                                                                               } });
                                            bool changed = false;
                                            doomed.CommitTmpXmlFiles (changed); });
        ASSERT_TRUE (child.killAfterReport (std::chrono::milliseconds (0)));

        // Must come before the state is read, since the constructor is what tidies up after the
        // killed commit.
        const CacheStorage restarted (root);
        const auto after = state();
        // Either set is accepted, because the outcome depends on how far the commit had got. What
        // must not appear is a mixture or a cut package.
        EXPECT_TRUE (after == oldSet || after == newSet) << after;

        // Only the packages and the temporaries the commit had not used yet, for the caller to remove.
        for (const auto& name : filesIn (cache.getXmlFolder()))
            EXPECT_TRUE (name.endsWith (".xml") || name.endsWith (".xml.tmp")) << name;
    }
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
    // The markers lie in the same folder as the packages, and it is their existence that counts:
    // create makes an empty file.
    const auto xml = cache.getXmlFolder();
    EXPECT_FALSE (cache.FlagIsSet (CacheStorage::forceOnline));

    // A folder with the right name must not count as a set flag.
    ASSERT_TRUE (xml.getChildFile ("force_online.flag").createDirectory());
    EXPECT_FALSE (cache.FlagIsSet (CacheStorage::forceOnline));

    ASSERT_TRUE (xml.getChildFile ("force_online.flag").deleteRecursively());
    ASSERT_TRUE (xml.getChildFile ("force_online.flag").create());
    EXPECT_TRUE (cache.FlagIsSet (CacheStorage::forceOnline));

    ASSERT_TRUE (xml.getChildFile ("force_init_from_xml.flag").create());
    EXPECT_TRUE (cache.FlagIsSet (CacheStorage::forceInitFromXml));

    // A number that belongs to no known flag is looked up under the file name "NA", so it reads as
    // unset until such a file exists.
    EXPECT_FALSE (cache.FlagIsSet (7));
    ASSERT_TRUE (xml.getChildFile ("NA").create());
    EXPECT_TRUE (cache.FlagIsSet (7));
}

TEST (CacheRoot, IsTheProgramsFolderInTheUsersDataFolder)
{
    testsupport::TempFolder home ("sonoplate-home");
    // Declared outside the block so that it can be checked after the environment variables have
    // been restored.
    juce::File root;

    {
        const testsupport::ScopedEnvironment homeFolder ("HOME", home.path().c_str());
        // With no XDG_DATA_HOME in effect, the data folder falls back to .local/share below HOME,
        // as the check below expects.
        const testsupport::ScopedEnvironment dataFolder ("XDG_DATA_HOME", nullptr);
        root = CacheStorage::getCacheStorageRoot();
    }

    EXPECT_EQ (asFile (home.path() / ".local" / "share" / "SonoPlate"), root);
    // No CacheStorage was constructed here, so it is getCacheStorageRoot itself that creates the
    // folder.
    EXPECT_TRUE (root.isDirectory());
}
} // namespace
