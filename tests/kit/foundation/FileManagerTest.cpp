/*
 * Exercises FileManager and its detail helpers on real folders. It covers the run's private
 * temporary folder under XDG_CACHE_HOME and the refusal of one that is not private, and the sweep
 * that removes folders of ended runs but keeps those held by an flock. It also covers copy, place,
 * write, read and directory operations. These include the modes they leave, refusal of non-regular
 * files, sparse files, failures part way, cancellation and error codes. Tests compare the sorted
 * names() listing to show nothing extra was left, and they wait for the global queue to go idle
 * after a sweep before checking.
 */
#include "TemporaryFolder.h"
#include "VirtualTimeFixture.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/FileCopy.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/TemporaryDirectory.h"
#include "kit/foundation/UUID.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

class FileManagerTest : public ::testing::Test {
protected:
    // Builds a file URL for a name inside the test folder.
    URL url(const std::string& name) const { return URL::fileURLWithPath((folder.path() / name).string()); }
    // Sorted, so comparisons do not depend on directory order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (auto& entry : fs::directory_iterator(folder.path()))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    testing::TemporaryFolder folder;
    // The process-wide manager, so its state is shared with the code under test.
    FileManager& files = FileManager::defaultManager();
};

// Polls every millisecond until the global queue is idle; the watchdog bounds how long this may
// hang.
void awaitBackgroundWork()
{
    testing::Watchdog watchdog(20);
    while (!GlobalQueue::isIdle())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Masks to permission bits, including setuid, setgid and sticky, so a stray setuid bit would show.
mode_t modeOf(const fs::path& path)
{
    struct stat status;
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST_F(FileManagerTest, TemporaryDirectoryIsAPrivateFolderOfThisRunInTheCacheHome)
{
    testing::ScopedEnvironment cache("XDG_CACHE_HOME", folder.path().string());
    auto directory = files.temporaryDirectory();
    const fs::path shared = folder.path() / "tarvel" / "tmp";
    EXPECT_EQ(fs::path(directory.path()).parent_path(), shared);
    EXPECT_TRUE(fs::path(directory.path()).filename().string().starts_with("run-"));
    // A second call returns the same folder.
    EXPECT_EQ(files.temporaryDirectory().path(), directory.path()) << "one folder for the whole run";
    EXPECT_TRUE(fs::is_directory(directory.path()));
    // Both the run's folder and the shared folder above it are owner-only.
    EXPECT_EQ(modeOf(directory.path()), 0700u);
    EXPECT_EQ(modeOf(shared), 0700u);

    auto movie = directory.appendingPathComponent(UUID().uuidString() + ".mov");
    ASSERT_TRUE(files.write(dataFromString("movie"), movie).ok());
    EXPECT_TRUE(files.fileExists(movie.path()));
}

TEST_F(FileManagerTest, ATemporaryFolderOthersCouldWriteInIsRefusedForAFreshPrivateOne)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    };
    std::vector<Case> cases{
        {"writable by everyone", [](const fs::path& p) { fs::permissions(p, fs::perms::all); }},
        {"writable by the group", [](const fs::path& p) { fs::permissions(p, fs::perms::owner_all | fs::perms::group_all); }},
        {"a link to another folder", [](const fs::path& p) {
             fs::create_directories(p.parent_path() / "elsewhere");
             fs::permissions(p.parent_path() / "elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(p.parent_path() / "elsewhere", p);
         }},
    };
    // Giving a folder to another user works only as root, so that case exists only there.
    if (::geteuid() == 0)
        cases.push_back({"owned by another user", [](const fs::path& p) { ASSERT_EQ(::chown(p.c_str(), 4242, 4242), 0); }});
    for (const auto& c : cases) {
        testing::TemporaryFolder cacheHome;
        testing::ScopedEnvironment cache("XDG_CACHE_HOME", cacheHome.path().string());
        const fs::path shared = cacheHome.path() / "tarvel" / "tmp";
        fs::create_directories(shared.parent_path());
        // The link case must not create the folder, because the symlink takes its name.
        if (std::string(c.what) != "a link to another folder")
            fs::create_directory(shared);
        c.spoil(shared);
        // Written into the spoiled folder, or through the link into its target.
        testing::writeFile(fs::path(shared) / "planted.mov", "someone else's");
        console::Capture console;

        const fs::path directory = files.temporaryDirectory().path();
        // Because the spoiled folder is refused, the fresh folder lies outside the cache home.
        EXPECT_FALSE(directory.string().starts_with(cacheHome.path().string())) << c.what;
        EXPECT_TRUE(fs::is_directory(directory)) << c.what;
        EXPECT_EQ(modeOf(directory), 0700u) << c.what;
        EXPECT_TRUE(fs::is_empty(directory)) << c.what;
        // Exactly one warning names the refused folder.
        ASSERT_EQ(console.lines().size(), 1u) << c.what;
        EXPECT_NE(console.lines().front().find(shared.string() + " is not used because it is not private"), std::string::npos);

        files.removeTemporaryItemsOfEndedRuns();
        awaitBackgroundWork();
        EXPECT_TRUE(fs::exists(shared / "planted.mov")) << c.what << ": nothing is removed from a folder of others";
        std::error_code ignored;
        // The fallback folder is outside the test folder, so each case removes its own; errors are
        // ignored.
        fs::remove_all(directory, ignored);
    }
}

// The folders a launch finds: one of an earlier run, one of another instance still running, and loose
// files from before runs had folders of their own.
TEST_F(FileManagerTest, ALaunchRemovesWhatEndedRunsLeftAndKeepsWhatRunningOnesUse)
{
    testing::ScopedEnvironment cache("XDG_CACHE_HOME", folder.path().string());
    const fs::path shared = folder.path() / "tarvel" / "tmp";
    // This run's own folder, created first, is expected to survive the sweep.
    const fs::path own = files.temporaryDirectory().path();
    testing::writeFile(own / "mine.mov", "this run's copy");
    fs::create_directories(shared / "run-ended1" / "Loads");
    testing::writeFile(shared / "run-ended1" / "old.mov", "an earlier run's copy");
    fs::create_directories(shared / "run-other1");
    testing::writeFile(shared / "run-other1" / "theirs.mov", "another instance's copy");
    // A loose file and a folder not named run-: both are expected to go.
    testing::writeFile(shared / "0F7A.mov", "left before runs had folders");
    fs::create_directories(shared / "Loads" / "x");
    // Another process's lock is held on another open file description, as this one is.
    const int otherInstance = ::open((shared / "run-other1").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(otherInstance, LOCK_EX | LOCK_NB), 0);

    files.removeTemporaryItemsOfEndedRuns();
    awaitBackgroundWork();
    ::close(otherInstance);

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(shared))
        left.push_back(entry.path().filename().string());
    // Only this run's folder and the one still locked remain.
    std::vector<std::string> kept{own.filename().string(), "run-other1"};
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    EXPECT_EQ(testing::readFile(own / "mine.mov"), "this run's copy");
    EXPECT_EQ(testing::readFile(shared / "run-other1" / "theirs.mov"), "another instance's copy");
}

// Where the cache folder's parent is writable by others, the way to an ended run's folder can be swapped
// for a link between the sweep's check and its removal: what was checked goes, the link's target stays.
TEST_F(FileManagerTest, ASweepRemovesWhatItCheckedNotWhatItsPathNamesLater)
{
    const fs::path cache = folder.path() / "cache";
    testing::ScopedEnvironment environment("XDG_CACHE_HOME", cache.string());
    const fs::path shared = detail::sharedTemporaryFolder();
    fs::create_directories(shared / "run-ended1");
    // Owner-only modes let the sweep accept the folders as private.
    fs::permissions(cache / "tarvel", fs::perms::owner_all);
    fs::permissions(shared, fs::perms::owner_all);
    writeFile(shared / "run-ended1" / "old.mov", "an ended run's copy");
    const fs::path target = folder.path() / "target";
    fs::create_directories(target / "tmp" / "run-ended1");
    writeFile(target / "tmp" / "run-ended1" / "precious.txt", "the user's");
    const fs::path moved = folder.path() / "moved";

    // The callback runs between the sweep's check and its removal. It swaps cache/tarvel for a
    // link to target, only once, even if called again.
    detail::removeEndedRunsTemporaryItems(shared, [&] {
        if (!fs::exists(moved)) {
            fs::rename(cache / "tarvel", moved);
            fs::create_directory_symlink(target, cache / "tarvel");
        }
    });

    EXPECT_EQ(readFile(target / "tmp" / "run-ended1" / "precious.txt"), "the user's");
    // The folder the sweep checked, now under moved, is gone, while the same path through the link
    // still holds the user's file.
    EXPECT_FALSE(fs::exists(moved / "tmp" / "run-ended1")) << "the folder that was checked is removed";
}

// A run that could not use the shared folder works in a locked folder of the system's temporary folder;
// one left by a run that ended goes at the next sweep, and a running one's stays.
TEST_F(FileManagerTest, FallbackFoldersOfEndedRunsAreSweptAndRunningOnesKept)
{
    const fs::path base = fs::temp_directory_path();
    std::string endedPattern = (base / "tarvel-run-XXXXXX").string(), runningPattern = endedPattern;
    // Two fallback folders made by mkdtemp with the tarvel-run- pattern in the system temporary
    // folder.
    const fs::path ended = ::mkdtemp(endedPattern.data()), running = ::mkdtemp(runningPattern.data());
    writeFile(ended / "old.mov", "an ended run's copy");
    writeFile(running / "theirs.mov", "a running instance's copy");
    const int lock = ::open(running.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    // The shared folder named here does not exist, so only the fallback folders are swept.
    detail::removeEndedRunsTemporaryItems(folder.path() / "none");
    ::close(lock);

    EXPECT_FALSE(fs::exists(ended));
    EXPECT_EQ(readFile(running / "theirs.mov"), "a running instance's copy");
    // The kept folder is outside the test folder, so it is removed here.
    fs::remove_all(running);
}

TEST_F(FileManagerTest, CopiesAreTheUsersAloneWhateverTheSourcesMode)
{
    // Setuid with all bits, world-writable and read-only sources all give a 0600 copy.
    for (mode_t mode : {mode_t(04777), mode_t(0666), mode_t(0400)}) {
        // Copies never overwrite, so each round removes the previous copy first.
        fs::remove(folder.path() / "copy.mov");
        writeFile(folder.path() / "source.mov", "movie bytes");
        ASSERT_EQ(::chmod((folder.path() / "source.mov").c_str(), mode), 0);
        ASSERT_TRUE(files.copyItem(url("source.mov"), url("copy.mov")).ok());
        EXPECT_EQ(modeOf(folder.path() / "copy.mov"), 0600u) << std::oct << mode;
        fs::remove(folder.path() / "source.mov");
    }
}

TEST_F(FileManagerTest, PipesDevicesAndFoldersAreRefusedWithoutBeingOpened)
{
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.mov").c_str(), 0600), 0);
    fs::create_directory(folder.path() / "folder.mov");
    // A link to a device node: the check must reject what the link reaches, not the link itself.
    fs::create_symlink("/dev/zero", folder.path() / "zero.mov");
    testing::Watchdog watchdog(20); // opening the pipe would wait for a writer for ever
    for (const char* name : {"pipe.mov", "folder.mov", "zero.mov"}) {
        EXPECT_FALSE(files.isRegularFile(url(name).path())) << name;
        auto copied = files.copyItem(url(name), url(std::string("copy of ") + name));
        ASSERT_FALSE(copied.ok()) << name;
        EXPECT_NE(copied.error().localizedDescription.find("is not a regular file"), std::string::npos) << name;
        EXPECT_FALSE(files.placeItem(url(name), url(std::string("placed ") + name)).ok()) << name;
        EXPECT_FALSE(files.contentsOfFile(url(name)).ok()) << name;
    }
    // Only the three sources remain; no copy or placement was created.
    EXPECT_EQ(names(), (std::vector<std::string>{"folder.mov", "pipe.mov", "zero.mov"}));
}

// A large file with holes, as a camera's movie padded out: its copy holds the same bytes, keeps its holes,
// and the source's data never passes through this process's memory.
TEST_F(FileManagerTest, CopiesAndPlacementsKeepEveryByteAndTheHoles)
{
    const fs::path source = folder.path() / "sparse.mov";
    {
        writeFile(source, "head");
        std::FILE* file = std::fopen(source.c_str(), "r+b");
        // Seeking 256 MiB past the start leaves a hole, giving a file 256 MiB + 4 bytes long.
        std::fseek(file, 256 << 20, SEEK_SET);
        std::fputs("tail", file);
        std::fclose(file);
    }
    ASSERT_TRUE(files.copyItem(url("sparse.mov"), url("copy.mov")).ok());
    ASSERT_TRUE(files.placeItem(url("sparse.mov"), url("placed.mov")).ok());
    for (const char* name : {"copy.mov", "placed.mov"}) {
        const fs::path made = folder.path() / name;
        ASSERT_EQ(fs::file_size(made), fs::file_size(source)) << name;
        struct stat status;
        ASSERT_EQ(::stat(made.c_str(), &status), 0);
        // st_blocks counts 512-byte units; under 16 MiB allocated means the hole was not filled.
        EXPECT_LT(status.st_blocks * 512, 16 << 20) << name << " keeps its holes";
        std::ifstream bytes(made, std::ios::binary);
        std::string head(4, '\0'), tail(4, '\0');
        bytes.read(head.data(), 4);
        bytes.seekg(-4, std::ios::end);
        bytes.read(tail.data(), 4);
        EXPECT_EQ(head, "head") << name;
        EXPECT_EQ(tail, "tail") << name;
    }
    // Placing onto copy.mov fails because the name is taken.
    EXPECT_FALSE(files.placeItem(url("sparse.mov"), url("copy.mov")).ok()) << "never over another file";
    EXPECT_EQ(names(), (std::vector<std::string>{"copy.mov", "placed.mov", "sparse.mov"}));
}

TEST_F(FileManagerTest, WriteReplacesWholeFilesAndReadsBack)
{
    ASSERT_TRUE(files.write(dataFromString("first"), url("a.bin")).ok());
    ASSERT_TRUE(files.write(dataFromString("second, longer"), url("a.bin")).ok());
    auto read = files.contentsOfFile(url("a.bin"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(stringFromData(read.value()), "second, longer");
    // The replaced file is the only entry, so the write left no temporary behind.
    EXPECT_EQ(names(), std::vector<std::string>{"a.bin"}) << "no temporary file is left behind";

    auto intoMissingFolder = files.write(dataFromString("x"), url("missing/a.bin"));
    ASSERT_FALSE(intoMissingFolder.ok());
    EXPECT_EQ(intoMissingFolder.error().domain, "NSCocoaErrorDomain");
    // Writing into a missing folder fails with code 4 in that domain.
    EXPECT_EQ(intoMissingFolder.error().code, 4);

    auto missing = files.contentsOfFile(url("nothing.bin"));
    ASSERT_FALSE(missing.ok());
    // Reading a missing file gives code 260 with the message below.
    EXPECT_EQ(missing.error().code, 260);
    EXPECT_EQ(missing.error().localizedDescription, "The file “nothing.bin” couldn’t be opened because there is no such file.");
}

TEST_F(FileManagerTest, CopyNeverOverwritesAndFailsWithoutSideEffects)
{
    writeFile(folder.path() / "source.MOV", "movie bytes");
    writeFile(folder.path() / "taken.mov", "keep me");

    // The name's case, including the .MOV extension, is kept as given.
    ASSERT_TRUE(files.copyItem(url("source.MOV"), url("copy.MOV")).ok());
    EXPECT_EQ(readFile(folder.path() / "copy.MOV"), "movie bytes");

    auto onto = files.copyItem(url("source.MOV"), url("taken.mov"));
    ASSERT_FALSE(onto.ok());
    // Copying onto an existing file gives code 516, and the existing file is unchanged.
    EXPECT_EQ(onto.error().code, 516);
    EXPECT_EQ(readFile(folder.path() / "taken.mov"), "keep me");

    auto fromMissing = files.copyItem(url("gone.mov"), url("new.mov"));
    ASSERT_FALSE(fromMissing.ok());
    EXPECT_EQ(fromMissing.error().code, 260);
    EXPECT_FALSE(files.copyItem(url("source.MOV"), url("no/such/folder.mov")).ok());
    fs::create_directory(folder.path() / "folder");
    EXPECT_FALSE(files.copyItem(url("folder"), url("folder copy")).ok());

    // Only the one successful copy was added.
    EXPECT_EQ(names(), (std::vector<std::string>{"copy.MOV", "folder", "source.MOV", "taken.mov"}));
}

TEST_F(FileManagerTest, CopyCutShortLeavesNoPartialFile)
{
    writeFile(folder.path() / "big.mov", std::string(64 * 1024, 'x'));
    // A file-size limit makes writes fail part way, as a full disk would.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // A 4096-byte limit stops the 64 KiB copy and write part way.
    limited.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    auto copy = files.copyItem(url("big.mov"), url("copy.mov"));
    auto write = files.write(Data(64 * 1024, 1), url("written.bin"));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(copy.ok());
    EXPECT_FALSE(write.ok());
    // Neither failed operation left a partial file.
    EXPECT_EQ(names(), std::vector<std::string>{"big.mov"});
}

// A source cut short after its size was read: the copy fails instead of ending early or padding with
// zeros, whether the kernel copies (a destination beside it) or reads and writes (another file system).
TEST_F(FileManagerTest, ACopyOfASourceThatShrankFails)
{
    const fs::path source = folder.path() / "source.mov";
    // The source holds 3 MiB.
    writeFile(source, std::string(3 << 20, 'x'));
    // A destination in /dev/shm lies on another file system, which takes the read-and-write path.
    for (const fs::path& destination : {folder.path() / "copy.mov", fs::path("/dev/shm") / ("tarvel-" + UUID().uuidString())}) {
        const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        const int to = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0) << destination;
        // As if the source had held another megabyte when the copy began.
        EXPECT_EQ(detail::copyContents(from, to, off_t(4 << 20)), ENODATA) << destination;
        // A callback that returns true cancels the copy with ECANCELED.
        EXPECT_EQ(detail::copyContents(from, ::dup(to), off_t(3 << 20), [] { return true; }), ECANCELED);
        ::close(from);
        ::close(to);
        fs::remove(destination);
    }
}

TEST_F(FileManagerTest, ACancelledCopyLeavesNothing)
{
    writeFile(folder.path() / "big.mov", std::string(1 << 20, 'x'));
    CopyCancellation cancellation;
    // Cancelled before the copy starts, so no copy file appears.
    cancellation.cancel();
    EXPECT_FALSE(files.copyItem(url("big.mov"), url("copy.mov"), cancellation).ok());
    EXPECT_EQ(names(), std::vector<std::string>{"big.mov"});
}

// A drop may name its file through a relative link; the placed name must reach the file itself.
TEST_F(FileManagerTest, APlacementThroughARelativeLinkNamesTheFile)
{
    fs::create_directory(folder.path() / "movies");
    fs::create_directory(folder.path() / "Loads");
    writeFile(folder.path() / "movies" / "round.mov", "the movie");
    // The link's target is relative to the link's own folder, not to the working directory.
    fs::create_symlink("round.mov", folder.path() / "movies" / "link.mov");
    ASSERT_TRUE(files.placeItem(url("movies/link.mov"), url("Loads/round.mov")).ok());
    // The placed item is the file's contents, not a copy of the link.
    EXPECT_FALSE(fs::is_symlink(folder.path() / "Loads" / "round.mov"));
    EXPECT_EQ(readFile(folder.path() / "Loads" / "round.mov"), "the movie");
}

TEST_F(FileManagerTest, DirectoriesAreCreatedListedAndRemoved)
{
    ASSERT_TRUE(files.createDirectory(url("a/b/c")).ok());
    // Creating a folder that already exists succeeds.
    EXPECT_TRUE(files.createDirectory(url("a/b/c")).ok()) << "an existing folder is fine";
    writeFile(folder.path() / "a" / "z.txt", "z");
    writeFile(folder.path() / "a" / "b" / "c" / "deep.txt", "deep");
    // Creating a folder over an existing file fails.
    EXPECT_FALSE(files.createDirectory(url("a/z.txt")).ok());

    auto contents = files.contentsOfDirectory(url("a"));
    ASSERT_TRUE(contents.ok());
    ASSERT_EQ(contents.value().size(), 2u);
    // The listing is sorted, and folders end with a slash.
    EXPECT_EQ(contents.value()[0].absoluteString(), url("a/b/").absoluteString());
    EXPECT_EQ(contents.value()[1].lastPathComponent(), "z.txt");
    EXPECT_FALSE(files.contentsOfDirectory(url("none")).ok());

    ASSERT_TRUE(files.removeItem(url("a")).ok());
    EXPECT_FALSE(files.fileExists((folder.path() / "a").string()));
    auto again = files.removeItem(url("a"));
    ASSERT_FALSE(again.ok());
    // Removing what is already gone fails with code 4.
    EXPECT_EQ(again.error().code, 4);
}

} // namespace
} // namespace kit
