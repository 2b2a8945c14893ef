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
#include <sys/resource.h>
#include <thread>

using namespace kit;
namespace fs = std::filesystem;

namespace {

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
    UtcTimeZone()
    {
        if (const char* zone = std::getenv("TZ"))
            previous_ = zone;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcTimeZone()
    {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> previous_;
};

struct Outcome {
    bool success = false;
    std::optional<Error> error;
    bool onBackgroundThread = false;
};

class PhotoLibraryTest : public ::testing::Test {
protected:
    UtcTimeZone utc;
    Harness harness;
    fs::path library = fs::path(harness.home()) / "Pictures" / "Tarvel";
    fs::path movie = fs::path(harness.home()) / "export.mov";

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
        auto outcome = std::make_shared<std::optional<Outcome>>();
        const auto mainThread = std::this_thread::get_id();
        PhotoLibrary::shared().performChanges(std::move(changes), [outcome, mainThread](bool success, std::optional<Error> error) {
            Outcome result{success, std::move(error), std::this_thread::get_id() != mainThread};
            MainQueue::async([outcome, result] { *outcome = result; });
        });
        EXPECT_TRUE(harness.runUntil([&] { return outcome->has_value(); }));
        return outcome->value_or(Outcome{});
    }

    Outcome saveVideo(const fs::path& file)
    {
        URL url = URL::fileURLWithPath(file.string());
        return perform([url] { AssetChangeRequest::creationRequestForAssetFromVideo(url); });
    }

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

    void denyAccess() { UserDefaults::standard().set(PropertyList(std::string("denied")), PhotoLibrary::accessSettingKey); }
};

TEST_F(PhotoLibraryTest, AMovieIsCopiedIntoTheLibraryUnderTheTimeOfSaving)
{
    Outcome outcome = saveVideo(movie);
    EXPECT_TRUE(outcome.success);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(outcome.onBackgroundThread);
    EXPECT_EQ(libraryContents(), std::vector<std::string>{"Tarvel 2026-01-01 00.00.00.mov"});
    EXPECT_EQ(readBytes(library / "Tarvel 2026-01-01 00.00.00.mov"), readBytes(movie));
    EXPECT_TRUE(fs::exists(movie)) << "the exported file stays where it was";
    EXPECT_EQ(PhotoLibrary::libraryFolder().path(), library.string());
}

TEST_F(PhotoLibraryTest, SavesNeverOverwriteOneAnother)
{
    fs::copy_file(movie, fs::path(harness.home()) / "Second.MP4");
    std::atomic<int> finished = 0;
    URL first = URL::fileURLWithPath(movie.string());
    URL second = URL::fileURLWithPath(harness.home() + "/Second.MP4");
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

    harness.advance(1);
    EXPECT_TRUE(saveVideo(movie).success);
    EXPECT_TRUE(fs::exists(library / "Tarvel 2026-01-01 00.00.01.mov"));
}

TEST_F(PhotoLibraryTest, DeniedAccessSavesNothing)
{
    EXPECT_EQ(PhotoLibrary::authorizationStatus(PhotoLibraryAccessLevel::addOnly), PhotoLibraryAuthorizationStatus::authorized);
    denyAccess();
    EXPECT_EQ(PhotoLibrary::authorizationStatus(PhotoLibraryAccessLevel::addOnly), PhotoLibraryAuthorizationStatus::denied);

    std::optional<PhotoLibraryAuthorizationStatus> answered;
    bool answeredOffMain = false;
    const auto mainThread = std::this_thread::get_id();
    PhotoLibrary::requestAuthorization(PhotoLibraryAccessLevel::addOnly, [&](PhotoLibraryAuthorizationStatus status) {
        answeredOffMain = std::this_thread::get_id() != mainThread;
        MainQueue::async([&answered, status] { answered = status; });
    });
    ASSERT_TRUE(harness.runUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(answered, PhotoLibraryAuthorizationStatus::denied);
    EXPECT_TRUE(answeredOffMain);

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

TEST_F(PhotoLibraryTest, AFullDiskFailsCleanlyAndLeavesNoPartialFile)
{
    ASSERT_GT(fs::file_size(movie), 1024u);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 512;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    Outcome outcome = saveVideo(movie);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "PHPhotosErrorDomain");
    EXPECT_TRUE(libraryContents().empty()) << "not even a hidden temporary file";
    EXPECT_TRUE(saveVideo(movie).success) << "with room again, the same save works";
}

TEST_F(PhotoLibraryTest, ALibraryFolderThatCannotBeMadeFailsAndTouchesNothing)
{
    fs::create_directories(library.parent_path());
    std::ofstream(library) << "a file where the folder should be";
    Outcome outcome = saveVideo(movie);
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 3114);
    EXPECT_EQ(readBytes(library), "a file where the folder should be");
}

TEST_F(PhotoLibraryTest, AChangeBlockSavesAllOfItsItemsOrNone)
{
    URL good = URL::fileURLWithPath(movie.string());
    URL missing = URL::fileURLWithPath(harness.home() + "/missing.mov");
    Outcome outcome = perform([good, missing] {
        AssetChangeRequest::creationRequestForAssetFromVideo(good);
        AssetChangeRequest::creationRequestForAssetFromVideo(missing);
    });
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(libraryContents().empty()) << "the movie saved first is taken back";

    EXPECT_TRUE(perform([] {}).success) << "an empty block succeeds";
}

Image filled(Color color)
{
    GraphicsContext context({30, 20}, 2);
    context.fillRect({0, 0, 30, 20}, color);
    return context.image();
}

TEST_F(PhotoLibraryTest, ImagesAreSavedAsJPEGOrAsPNGWhenTheyHaveTransparency)
{
    EXPECT_TRUE(perform([] { AssetChangeRequest::creationRequestForAsset(filled(Color::systemGreen())); }).success);
    EXPECT_TRUE(perform([] { AssetChangeRequest::creationRequestForAsset(filled(Color::black().withAlphaComponent(0.5))); }).success);
    EXPECT_EQ(libraryContents(), (std::vector<std::string>{"Tarvel 2026-01-01 00.00.00.jpg", "Tarvel 2026-01-01 00.00.00.png"}));

    auto photo = Image::fromFile((library / "Tarvel 2026-01-01 00.00.00.jpg").string());
    ASSERT_TRUE(photo.ok());
    EXPECT_EQ(photo.value().pixelWidth(), 60);
    EXPECT_EQ(photo.value().pixelHeight(), 40);
    auto translucent = Image::fromFile((library / "Tarvel 2026-01-01 00.00.00.png").string());
    ASSERT_TRUE(translucent.ok());
    EXPECT_NEAR(translucent.value().pixel(3, 3).alpha, 0.5, 0.01);

    Outcome empty = perform([] { AssetChangeRequest::creationRequestForAsset(Image()); });
    EXPECT_FALSE(empty.success);
    EXPECT_EQ(libraryContents().size(), 2u);
}

TEST_F(PhotoLibraryTest, TheSavedPhotosAlbumAnswersOnTheMainQueue)
{
    std::optional<std::optional<Error>> answer;
    bool onMain = false;
    imageWriteToSavedPhotosAlbum(filled(Color::white()), [&](std::optional<Error> error) {
        onMain = RunLoop::main().isMainThread();
        answer = error;
    });
    ASSERT_TRUE(harness.runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(*answer);
    EXPECT_EQ(libraryContents(), std::vector<std::string>{"Tarvel 2026-01-01 00.00.00.jpg"});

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
    fs::path home = harness.home();
    ::unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(PhotoLibrary::libraryFolder().path(), (home / "Pictures" / "Tarvel").string());

    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                       << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       << "XDG_PICTURES_DIR=\"$HOME/Bilder und Fotos\"\n";
    EXPECT_EQ(PhotoLibrary::libraryFolder().path(), (home / "Bilder und Fotos" / "Tarvel").string());

    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/photos\"\n";
    EXPECT_EQ(PhotoLibrary::libraryFolder().path(), "/srv/photos/Tarvel");

    ::setenv("XDG_PICTURES_DIR", (home / "Elsewhere").c_str(), 1);
    EXPECT_EQ(PhotoLibrary::libraryFolder().path(), (home / "Elsewhere" / "Tarvel").string());
}

} // namespace
