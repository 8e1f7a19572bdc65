// The instance lock whatever stands at its name: anything but a regular file of the user's own is
// replaced by one, without a link being followed or anything outside the name being touched, and the
// lock is taken on the new file. Two real starts are in AppSmokeTest.
#include "app/SingleInstanceLock.h"

#include "support/TempFolder.h"
#include "support/juce/CapturingLogger.h"

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr uid_t otherUser = 65534; // nobody

struct Entry
{
    bool exists = false;
    bool regular = false;
    uid_t owner = 0;
    nlink_t links = 0;
};

Entry entryAt (const juce::File& file)
{
    struct stat status = {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return {};
    return { true, S_ISREG (status.st_mode), status.st_uid, status.st_nlink };
}

// Whether a process holds a write lock on the file now at the name. An open file description's lock
// conflicts with the process's own record locks, so this process sees its own lock too.
bool lockedByAProcess (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool asked = ::fcntl (fd, F_OFD_GETLK, &probe) == 0;
    ::close (fd);
    return asked && probe.l_type != F_UNLCK;
}

class InstanceLock : public ::testing::Test
{
public: // the rows below make their entries through it
    testsupport::TempFolder folder { "sonoplate-instance-lock" };
    const juce::File base { juce::String (folder.path().string()) };
    const juce::File programFolder = base.getChildFile ("SonoPlate");
    const juce::File lock = programFolder.getChildFile (SingleInstanceLock::fileName);
    const juce::File outside = base.getChildFile ("outside");
};
} // namespace

TEST_F (InstanceLock, AnythingButAFileOfTheUsersOwnIsReplacedAndNothingElseIsTouched)
{
    const auto isRoot = ::geteuid() == 0;

    struct Row
    {
        const char* what;
        std::function<void (InstanceLock&)> make; // puts the thing at the lock's name
        bool replaced; // the start says it replaced what stood there
    };

    const auto makeOutsideFile = [] (InstanceLock& t)
    {
        ASSERT_TRUE (t.outside.getChildFile ("target").replaceWithText ("the user's"));
    };

    std::vector<Row> rows = {
        { "nothing", [] (InstanceLock&) {}, false },
        { "the lock file of an earlier start", [] (InstanceLock& t)
          { ASSERT_TRUE (t.lock.create().wasOk()); },
          false },
        { "a link to a file of the user's", [=] (InstanceLock& t)
          {
              makeOutsideFile (t);
              ASSERT_TRUE (t.outside.getChildFile ("target").createSymbolicLink (t.lock, false));
          },
          true },
        { "a link to nothing", [] (InstanceLock& t)
          { ASSERT_TRUE (t.base.getChildFile ("missing").createSymbolicLink (t.lock, false)); },
          true },
        { "a link to a folder", [=] (InstanceLock& t)
          {
              makeOutsideFile (t);
              ASSERT_TRUE (t.outside.createSymbolicLink (t.lock, false));
          },
          true },
        { "a folder holding a file and a link out", [=] (InstanceLock& t)
          {
              makeOutsideFile (t);
              ASSERT_TRUE (t.lock.createDirectory().wasOk());
              ASSERT_TRUE (t.lock.getChildFile ("inner").replaceWithText ("x"));
              ASSERT_TRUE (t.outside.getChildFile ("target").createSymbolicLink (t.lock.getChildFile ("out"), false));
          },
          true },
        { "a FIFO", [] (InstanceLock& t)
          { ASSERT_EQ (::mkfifo (t.lock.getFullPathName().toRawUTF8(), 0600), 0); },
          true },
        { "a second name of a file of the user's", [=] (InstanceLock& t)
          {
              makeOutsideFile (t);
              ASSERT_EQ (::link (t.outside.getChildFile ("target").getFullPathName().toRawUTF8(), t.lock.getFullPathName().toRawUTF8()), 0);
          },
          true },
    };

    // Only root can give a file to another user.
    if (isRoot)
    {
        rows.push_back ({ "a file of another user", [] (InstanceLock& t)
                          {
                              ASSERT_TRUE (t.lock.replaceWithText ("theirs"));
                              ASSERT_EQ (::chown (t.lock.getFullPathName().toRawUTF8(), otherUser, otherUser), 0);
                          },
                          true });
        rows.push_back ({ "a link to a file of another user", [=] (InstanceLock& t)
                          {
                              makeOutsideFile (t);
                              ASSERT_EQ (::chown (t.outside.getChildFile ("target").getFullPathName().toRawUTF8(), otherUser, otherUser), 0);
                              ASSERT_TRUE (t.outside.getChildFile ("target").createSymbolicLink (t.lock, false));
                          },
                          true });
    }

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        programFolder.deleteRecursively (false);
        outside.deleteRecursively (false);
        ASSERT_TRUE (programFolder.createDirectory().wasOk());
        ASSERT_TRUE (outside.createDirectory().wasOk());
        row.make (*this);
        if (::testing::Test::HasFatalFailure())
            return;

        testsupport::CapturingLogger log;
        {
            const SingleInstanceLock taken (lock);

            EXPECT_TRUE (taken.isHeld());
            EXPECT_FALSE (taken.heldByAnotherProcess());

            const auto now = entryAt (lock);
            EXPECT_TRUE (now.regular);
            EXPECT_EQ (now.owner, ::geteuid());
            EXPECT_EQ (now.links, 1u);
            EXPECT_TRUE (lockedByAProcess (lock));
        }

        EXPECT_EQ (row.replaced, log.getLines().joinIntoString ("\n").contains ("it is replaced")) << log.getLines().joinIntoString ("\n").toStdString();

        // What the name led to, or what was beside it, stays as it was.
        const auto target = outside.getChildFile ("target");
        if (target.existsAsFile())
        {
            EXPECT_EQ (target.loadFileAsString(), "the user's");
            EXPECT_EQ (entryAt (target).links, 1u);
        }
        EXPECT_TRUE (outside.isDirectory());
        EXPECT_EQ (programFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    }
}

TEST_F (InstanceLock, WithoutAFolderToWriteInTheProgramRunsWithoutTheLock)
{
    // The program's folder cannot be made: a file stands where it belongs.
    ASSERT_TRUE (programFolder.replaceWithText ("no folder"));
    testsupport::CapturingLogger log;

    const SingleInstanceLock taken (lock);

    EXPECT_FALSE (taken.isHeld());
    EXPECT_FALSE (taken.heldByAnotherProcess());
    EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("cannot be opened")) << log.getLines().joinIntoString ("\n").toStdString();
    EXPECT_EQ (programFolder.loadFileAsString(), "no folder");
}
