/*
 * Tests saving movies and images into the photo library folder in the user's home, inside a
 * per-test harness with a virtual clock and local time forced to UTC. Each save goes through
 * performChanges with creation requests. perform waits on the harness until the completion, which
 * is expected off the main thread, has handed its result back to the main queue. The tests check
 * saved names and bytes, never overwriting, denied access, unreadable sources, a full disk, hard
 * links or clones on one file system, cleanup of interrupted saves, all-or-nothing change blocks,
 * JPEG versus PNG, the saved-photos album helper and how the folder is chosen.
 */
#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/graphics/GraphicsContext.h"
#include "kit/photos/AssetChangeRequest.h"
#include "kit/photos/PhotoLibrary.h"
#include "kit/photos/SavedPhotosAlbum.h"
#include "kit/testing/Harness.h"
#include "kit/testing/media/FixtureMovieWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

using namespace kit;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes, for comparing saved copies with their source.
std::string readBytes(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

// Local time is UTC for these tests, so that the virtual clock's 2026-01-01 00:00:00 names the files.
class UtcTimeZone {
public:
    // Records any previous TZ so the destructor can put it back; tzset makes the C library pick up
    // the change at once.
    UtcTimeZone()
    {
        if (const char* zone = std::getenv("TZ"))
            previous_ = zone;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcTimeZone()
    {
        // If there was no previous value, TZ is removed rather than set to empty, so the earlier
        // default zone returns.
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> previous_;
};

// A folder on another file system than the home (shared memory), for copies that cannot share blocks.
class OtherFileSystemFolder {
public:
    // mkdtemp replaces the X's in place; on failure path_ stays empty and made() reports false, so
    // tests can skip.
    OtherFileSystemFolder()
    {
        std::string pattern = "/dev/shm/tarvel-test-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~OtherFileSystemFolder()
    {
        // Removal errors are ignored so the destructor never throws.
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    bool made() const { return !path_.empty(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Same device and inode means both paths name one file, as two hard links do.
bool sameFile(const fs::path& a, const fs::path& b)
{
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Every extent of the file is shared with another file (a clone).
bool sharesAllItsBlocks(const fs::path& file)
{
    // Failing to open or to map the file gives false, as does a file with no extents.
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    if (descriptor < 0)
        return false;
    constexpr unsigned count = 64;
    std::vector<char> buffer(sizeof(fiemap) + count * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    // Maps the whole file and asks for at most 64 extents, the number the buffer is sized for.
    map->fm_length = ~0ULL;
    map->fm_extent_count = count;
    const bool mapped = ::ioctl(descriptor, FS_IOC_FIEMAP, map) == 0;
    ::close(descriptor);
    if (!mapped || map->fm_mapped_extents == 0)
        return false;
    // A single returned extent without the shared flag is enough to answer false.
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
        if (!(map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED))
            return false;
    }
    return true;
}

// The result of one performChanges: the success flag and error passed to its completion, and
// whether that completion ran off the test's main thread.
struct Outcome {
    bool success = false;
    std::optional<Error> error;
    bool onBackgroundThread = false;
};

class PhotoLibraryTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the zone is set before the harness starts and
    // restored only after it is gone, and library and movie can use harness.home().
    UtcTimeZone utc;
    Harness harness;
    fs::path library = fs::path(harness.home()) / "Pictures" / "Tarvel";
    fs::path movie = fs::path(harness.home()) / "export.mov";

    // Writes a small six-frame movie, 64 by 36, into the home as the source of most saves.
    void SetUp() override
    {
        kit::testing::MovieRecipe recipe;
        recipe.width = 64;
        recipe.height = 36;
        recipe.frameCount = 6;
        ASSERT_TRUE(kit::testing::writeFixtureMovie(movie.string(), recipe).ok());
    }

    Outcome perform(std::function<void()> changes)
    {
        // The completion runs on another thread and may outlive this call if the wait times out,
        // so the result lives in a shared slot the completion holds its own reference to; the slot
        // is only written on the main queue, where runUntil reads it.
        auto outcome = std::make_shared<std::optional<Outcome>>();
        const auto mainThread = std::this_thread::get_id();
        PhotoLibrary::shared().performChanges(std::move(changes), [outcome, mainThread](bool success, std::optional<Error> error) {
            Outcome result{success, std::move(error), std::this_thread::get_id() != mainThread};
            MainQueue::async([outcome, result] { *outcome = result; });
        });
        EXPECT_TRUE(harness.runUntil([&] { return outcome->has_value(); }));
        // A timeout yields a default Outcome, which reads as a failure.
        return outcome->value_or(Outcome{});
    }

    Outcome saveVideo(const fs::path& file)
    {
        URL url = URL::fileURLWithPath(file.string());
        return perform([url] { AssetChangeRequest::creationRequestForAssetFromVideo(url); });
    }

    // Sorted so that comparisons with expected lists do not depend on directory order; a missing
    // folder gives an empty list.
    std::vector<std::string> libraryContents() const
    {
        std::vector<std::string> names;
        if (fs::is_directory(library)) {
            for (const auto& entry : fs::directory_iterator(library))
                names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Stores the denied access setting in the standard user defaults, which the tests below expect
    // the authorization status to follow.
    void denyAccess() { UserDefaults::standard().set(PropertyList(std::string("denied")), PhotoLibrary::accessSettingKey); }
};

TEST_F(PhotoLibraryTest, AMovieIsCopiedIntoTheLibraryUnderTheTimeOfSaving)
{
    Outcome outcome = saveVideo(movie);
    EXPECT_TRUE(outcome.success);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(outcome.onBackgroundThread);
    // The file is named after the virtual clock's time of saving, in UTC, and keeps the source's
    // extension.
    EXPECT_EQ(libraryContents(), std::vector<std::string>{"Tarvel 2026-01-01 00.00.00.mov"});
    EXPECT_EQ(readBytes(library / "Tarvel 2026-01-01 00.00.00.mov"), readBytes(movie));
    // The save leaves the source in place.
    EXPECT_TRUE(fs::exists(movie)) << "the exported file stays where it was";
    EXPECT_EQ(PhotoLibrary::libraryFolder().path(), library.string());
}

TEST_F(PhotoLibraryTest, SavesNeverOverwriteOneAnother)
{
    fs::copy_file(movie, fs::path(harness.home()) / "Second.MP4");
    std::atomic<int> finished = 0;
    URL first = URL::fileURLWithPath(movie.string());
    URL second = URL::fileURLWithPath(harness.home() + "/Second.MP4");
    // Three saves started together all land in the same second: the second .mov gets the suffix "
    // 2", while the .MP4 source, with a different extension, needs none.
    for (const URL& url : {first, first, second}) {
        PhotoLibrary::shared().performChanges([url] { AssetChangeRequest::creationRequestForAssetFromVideo(url); },
                                              [&finished](bool success, std::optional<Error>) {
                                                  EXPECT_TRUE(success);
                                                  ++finished;
                                              });
    }
    ASSERT_TRUE(harness.runUntil([&] { return finished == 3; }));
    auto names = libraryContents();
    EXPECT_EQ(names, (std::vector<std::string>{"Tarvel 2026-01-01 00.00.00 2.mov", "Tarvel 2026-01-01 00.00.00.mov",
                                               "Tarvel 2026-01-01 00.00.00.mp4"}))
        << "the extension is the movie's own, in lower case";
    for (const auto& name : names)
        EXPECT_EQ(readBytes(library / name), readBytes(movie)) << name;

    // One virtual second later the name moves on instead of taking a suffix.
    harness.advance(1);
    EXPECT_TRUE(saveVideo(movie).success);
    EXPECT_TRUE(fs::exists(library / "Tarvel 2026-01-01 00.00.01.mov"));
}

TEST_F(PhotoLibraryTest, DeniedAccessSavesNothing)
{
    // Access is authorized until the setting says otherwise.
    EXPECT_EQ(PhotoLibrary::authorizationStatus(PhotoLibraryAccessLevel::addOnly), PhotoLibraryAuthorizationStatus::authorized);
    denyAccess();
    EXPECT_EQ(PhotoLibrary::authorizationStatus(PhotoLibraryAccessLevel::addOnly), PhotoLibraryAuthorizationStatus::denied);

    std::optional<PhotoLibraryAuthorizationStatus> answered;
    bool answeredOffMain = false;
    const auto mainThread = std::this_thread::get_id();
    // The answer arrives off the main thread and is passed to the main queue, where runUntil reads
    // it.
    PhotoLibrary::requestAuthorization(PhotoLibraryAccessLevel::addOnly, [&](PhotoLibraryAuthorizationStatus status) {
        answeredOffMain = std::this_thread::get_id() != mainThread;
        MainQueue::async([&answered, status] { answered = status; });
    });
    ASSERT_TRUE(harness.runUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(answered, PhotoLibraryAuthorizationStatus::denied);
    EXPECT_TRUE(answeredOffMain);

    // A denied save fails with the expected domain and code and does not even create the library
    // folder.
    Outcome outcome = saveVideo(movie);
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "PHPhotosErrorDomain");
    EXPECT_EQ(outcome.error->code, 3311);
    EXPECT_FALSE(fs::exists(library));
}

TEST_F(PhotoLibraryTest, ASourceThatIsNoReadableMovieFailsAndWritesNothing)
{
    fs::path home = harness.home();
    std::ofstream(home / "notes.mov") << "these are not frames";
    fs::create_directory(home / "folder.mov");
    std::ofstream(home / "empty.mov");
    // A missing file, a text file, a folder and an empty file all fail with the same code, and
    // each message names the file.
    for (const fs::path& source : {home / "missing.mov", home / "notes.mov", home / "folder.mov", home / "empty.mov"}) {
        Outcome outcome = saveVideo(source);
        EXPECT_FALSE(outcome.success) << source;
        ASSERT_TRUE(outcome.error) << source;
        EXPECT_EQ(outcome.error->code, 3302) << source;
        EXPECT_NE(outcome.error->localizedDescription.find(source.filename().string()), std::string::npos)
            << outcome.error->localizedDescription;
    }
    EXPECT_TRUE(libraryContents().empty());
}

// Where the library is on the movie's file system no byte is written (see below); a full disk counts
// where the movie comes from another one and is copied.
TEST_F(PhotoLibraryTest, AFullDiskFailsCleanlyAndLeavesNoPartialFile)
{
    OtherFileSystemFolder elsewhere;
    // Without a second file system the library would link or clone the movie and never hit the
    // size limit, so the test is skipped.
    if (!elsewhere.made())
        GTEST_SKIP() << "no second file system (/dev/shm) to copy from";
    const fs::path movie = elsewhere.path() / "export.mov";
    fs::copy_file(this->movie, movie);
    ASSERT_GT(fs::file_size(movie), 1024u);
    // Ignoring SIGXFSZ makes a write beyond the process's file size limit fail with an error
    // instead of ending the process.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // 512 bytes is below the movie's size, checked above to exceed 1024, so the copy cannot
    // finish.
    limited.rlim_cur = 512;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    Outcome outcome = saveVideo(movie);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The limit and the handler are restored before any check, so the second save below has room.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "PHPhotosErrorDomain");
    // A failed save leaves no file in the library, neither under its final name nor hidden.
    EXPECT_TRUE(libraryContents().empty()) << "not even a hidden temporary file";
    EXPECT_TRUE(saveVideo(movie).success) << "with room again, the same save works";
}

// An exported movie of gigabytes is not written a second time: on one file system the library's file is
// the same bytes, a second name of the exported file or a clone of it.
TEST_F(PhotoLibraryTest, OnOneFileSystemTheMovieIsPutInTheLibraryWithoutCopyingItsBytes)
{
    Outcome outcome = saveVideo(movie);
    ASSERT_TRUE(outcome.success);
    const fs::path saved = library / "Tarvel 2026-01-01 00.00.00.mov";
    // Either check passes: a hard link shares the inode, and a clone shares every extent.
    EXPECT_TRUE(sameFile(saved, movie) || sharesAllItsBlocks(saved)) << "neither a hard link nor a clone";
    EXPECT_EQ(readBytes(saved), readBytes(movie));
    EXPECT_EQ(libraryContents(), std::vector<std::string>{saved.filename().string()}) << "no hidden file is left";

    OtherFileSystemFolder elsewhere;
    // Without a second file system the copying path is not checked.
    if (!elsewhere.made())
        return;
    const fs::path other = elsewhere.path() / "export.mov";
    fs::copy_file(movie, other);
    ASSERT_TRUE(saveVideo(other).success);
    // It is still the same second, so the copy gets the " 2" name.
    EXPECT_EQ(readBytes(library / "Tarvel 2026-01-01 00.00.00 2.mov"), readBytes(movie)) << "copied from elsewhere";
}

// A save cut short by a crash leaves its hidden file; the next launch removes such files of the library's
// own names, and only those whose save is no longer under way.
TEST_F(PhotoLibraryTest, HiddenFilesOfInterruptedSavesAreRemovedAndNothingElse)
{
    fs::create_directories(library);
    const std::string underWay = ".Tarvel 2026-01-01 00.00.01.mov.copy-Run123";
    const std::vector<std::string> abandoned{".Tarvel 2026-01-01 00.00.00.mov.copy-Ab3xY9",
                                             ".Tarvel 2026-01-01 00.00.00 2.jpg.copy-000000"};
    // Everything listed here must survive; only the two abandoned files are expected to go.
    const std::vector<std::string> kept{
        underWay,                                  // a save under way in another instance (locked below)
        ".Tarvel 2026-01-01 00.00.02.mov.copy-AB", // not the pattern
        ".holiday.mov.copy-Ab3xY9",                // not a name of the library's own
        ".Tarvel notes.txt",
        "Tarvel 2026-01-01 00.00.00.mov", // a saved movie
    };
    for (const auto& name : abandoned)
        std::ofstream(library / name) << "half a movie";
    for (const auto& name : kept)
        std::ofstream(library / name) << "keep";
    const std::string folder = ".Tarvel 2026-01-01 00.00.04.mov.copy-Folder";
    fs::create_directory(library / folder);
    // An exclusive lock held through this descriptor marks the save as under way; flock locks
    // belong to the open file, so another open of the same name cannot take it while this one
    // holds it.
    const int saving = ::open((library / underWay).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(saving, LOCK_EX | LOCK_NB), 0);

    PhotoLibrary::removeLeftoversOfInterruptedSaves();
    // Removal runs on the global queue, so the test waits until that queue is idle before
    // releasing the lock and listing.
    ASSERT_TRUE(harness.runUntil([] { return GlobalQueue::isIdle(); }));
    ::close(saving);

    std::vector<std::string> expected = kept;
    // A directory with a matching name is kept too.
    expected.push_back(folder);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(libraryContents(), expected);
}

TEST_F(PhotoLibraryTest, ALibraryFolderThatCannotBeMadeFailsAndTouchesNothing)
{
    fs::create_directories(library.parent_path());
    // A regular file stands where the library folder would go, so the folder cannot be created.
    std::ofstream(library) << "a file where the folder should be";
    Outcome outcome = saveVideo(movie);
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 3114);
    // The blocking file is left as it was.
    EXPECT_EQ(readBytes(library), "a file where the folder should be");
}

TEST_F(PhotoLibraryTest, AChangeBlockSavesAllOfItsItemsOrNone)
{
    URL good = URL::fileURLWithPath(movie.string());
    URL missing = URL::fileURLWithPath(harness.home() + "/missing.mov");
    // The second request fails, so the first movie, already saved, must be removed again.
    Outcome outcome = perform([good, missing] {
        AssetChangeRequest::creationRequestForAssetFromVideo(good);
        AssetChangeRequest::creationRequestForAssetFromVideo(missing);
    });
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(libraryContents().empty()) << "the movie saved first is taken back";

    // A block that requests nothing succeeds.
    EXPECT_TRUE(perform([] {}).success) << "an empty block succeeds";
}

Image filled(Color color)
{
    // 30 by 20 points at scale 2 gives a 60 by 40 pixel image.
    GraphicsContext context({30, 20}, 2);
    context.fillRect({0, 0, 30, 20}, color);
    return context.image();
}

TEST_F(PhotoLibraryTest, ImagesAreSavedAsJPEGOrAsPNGWhenTheyHaveTransparency)
{
    // Opaque green is saved as JPEG and half-transparent black as PNG; saved in the same second,
    // their names differ only in extension and need no suffix.
    EXPECT_TRUE(perform([] { AssetChangeRequest::creationRequestForAsset(filled(Color::systemGreen())); }).success);
    EXPECT_TRUE(perform([] { AssetChangeRequest::creationRequestForAsset(filled(Color::black().withAlphaComponent(0.5))); }).success);
    EXPECT_EQ(libraryContents(), (std::vector<std::string>{"Tarvel 2026-01-01 00.00.00.jpg", "Tarvel 2026-01-01 00.00.00.png"}));

    auto photo = Image::fromFile((library / "Tarvel 2026-01-01 00.00.00.jpg").string());
    ASSERT_TRUE(photo.ok());
    EXPECT_EQ(photo.value().pixelWidth(), 60);
    EXPECT_EQ(photo.value().pixelHeight(), 40);
    auto translucent = Image::fromFile((library / "Tarvel 2026-01-01 00.00.00.png").string());
    ASSERT_TRUE(translucent.ok());
    // The alpha is read at an inner pixel, and 0.01 allows for rounding of the stored value.
    EXPECT_NEAR(translucent.value().pixel(3, 3).alpha, 0.5, 0.01);

    // An empty image fails and adds nothing to the two files.
    Outcome empty = perform([] { AssetChangeRequest::creationRequestForAsset(Image()); });
    EXPECT_FALSE(empty.success);
    EXPECT_EQ(libraryContents().size(), 2u);
}

TEST_F(PhotoLibraryTest, TheSavedPhotosAlbumAnswersOnTheMainQueue)
{
    std::optional<std::optional<Error>> answer;
    bool onMain = false;
    // The helper calls back on the main run loop's thread, with no error on success.
    imageWriteToSavedPhotosAlbum(filled(Color::white()), [&](std::optional<Error> error) {
        onMain = RunLoop::main().isMainThread();
        answer = error;
    });
    ASSERT_TRUE(harness.runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(*answer);
    EXPECT_EQ(libraryContents(), std::vector<std::string>{"Tarvel 2026-01-01 00.00.00.jpg"});

    // After denial the callback gets an error with the denied code, and the library keeps its
    // single file.
    denyAccess();
    answer.reset();
    imageWriteToSavedPhotosAlbum(filled(Color::white()), [&](std::optional<Error> error) { answer = error; });
    ASSERT_TRUE(harness.runUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer);
    EXPECT_EQ((*answer)->code, 3311);
    EXPECT_EQ(libraryContents().size(), 1u);
}

TEST_F(PhotoLibraryTest, TheLibraryFolderFollowsTheDesktopsPicturesFolder)
{
    // With the variable unset and no user-dirs file, the folder sits under Pictures in the home.
    fs::path home = harness.home();
    ::unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(PhotoLibrary::libraryFolder().path(), (home / "Pictures" / "Tarvel").string());

    fs::create_directories(home / ".config");
    // $HOME in the file is expanded to the harness home, and only the pictures entry is used.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                       << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       << "XDG_PICTURES_DIR=\"$HOME/Bilder und Fotos\"\n";
    EXPECT_EQ(PhotoLibrary::libraryFolder().path(), (home / "Bilder und Fotos" / "Tarvel").string());

    // Rewriting the file with an absolute path gives that path as it stands.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/photos\"\n";
    EXPECT_EQ(PhotoLibrary::libraryFolder().path(), "/srv/photos/Tarvel");

    ::setenv("XDG_PICTURES_DIR", (home / "Elsewhere").c_str(), 1);
    // Set after the file, the environment variable wins over it, even though the file still names
    // an absolute folder.
    EXPECT_EQ(PhotoLibrary::libraryFolder().path(), (home / "Elsewhere" / "Tarvel").string());
}

} // namespace
