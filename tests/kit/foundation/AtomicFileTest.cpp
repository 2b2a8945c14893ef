/*
 * Checks that removeAbandonedTemporaryFiles deletes a file's ".tmp-" siblings that no flock holds.
 * It keeps one whose lock is held, as during a write in progress, and leaves other files'
 * temporaries and the target itself untouched.
 */
#include "TemporaryFolder.h"

#include "kit/foundation/AtomicFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kit {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

TEST(AtomicFileTest, TheSweepRemovesWhatACrashedWriteLeftAndKeepsAWriteUnderWay)
{
    testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "defaults.plist";
    writeFile(file, "whole");
    writeFile(folder.path() / "defaults.plist.tmp-Ab3xY9", "cut short");
    writeFile(folder.path() / "defaults.plist.tmp-Run123", "being written");
    writeFile(folder.path() / "other.plist.tmp-Ab3xY9", "another file's");
    // This lock, held through the sweep, marks the file as a write in progress.
    const int underWay = ::open((folder.path() / "defaults.plist.tmp-Run123").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(underWay, 0);
    // A non-blocking exclusive lock; if it were not taken, the case would test nothing.
    ASSERT_EQ(::flock(underWay, LOCK_EX | LOCK_NB), 0);

    removeAbandonedTemporaryFiles(file);
    ::close(underWay);

    EXPECT_FALSE(fs::exists(folder.path() / "defaults.plist.tmp-Ab3xY9")) << "a crash's leftover goes";
    EXPECT_TRUE(fs::exists(folder.path() / "defaults.plist.tmp-Run123")) << "a write under way keeps its file";
    EXPECT_TRUE(fs::exists(folder.path() / "other.plist.tmp-Ab3xY9")) << "another file's write is not this one's";
    EXPECT_EQ(readFile(file), "whole");
}

} // namespace
} // namespace kit
