/*
 * Builds the fixture movies that tests ask for by name and hands out their paths. A single
 * process-wide FixtureFolder writes each movie the first time it is requested, using the recipe
 * for that fixture, and keeps it in a folder shared by every process of the same build. Each movie
 * is written in a private scratch folder first and renamed into the shared folder. Later calls in
 * the same process return the remembered path. The truncated fixtures are cut from a whole movie,
 * and notAMovie is plain text.
 */
#include "kit/testing/media/MediaFixtures.h"

#include "kit/foundation/Assert.h"
#include "kit/testing/media/FixtureMovieWriter.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <unistd.h>

namespace kit::testing {

namespace {

namespace fs = std::filesystem;

// What each fixture holds: the recipe's defaults but for the fields named.
MovieRecipe recipeFor(Fixture fixture)
{
    // Every enumerator returns here, so the fatal call after the switch only catches values
    // outside the enumeration.
    switch (fixture) {
    case Fixture::landscape:
    case Fixture::truncated:
        return {};
    case Fixture::landscapeWithSound:
        return {.sound = true};
    case Fixture::portrait:
        return {.frameCount = 30, .rotation = 90};
    case Fixture::upsideDown:
        return {.frameCount = 30, .rotation = 180};
    case Fixture::portraitLeft:
        return {.frameCount = 30, .rotation = 270};
    case Fixture::ntsc:
        // 60000/1001 is 59.94 fps, and 120 frames last a little over two seconds.
        return {.frameRateNumerator = 60000, .frameRateDenominator = 1001, .frameCount = 120, .keyFrameInterval = 30};
    case Fixture::variableFrameRate:
        return {.variableFrameRate = true};
    case Fixture::hevc10:
        return {.frameCount = 45, .codec = FixtureCodec::hevc10};
    case Fixture::hdrPQ:
        return {.frameCount = 15, .codec = FixtureCodec::hevc10, .color = FixtureColor::pq};
    case Fixture::hdrHLG:
        return {.frameCount = 15, .codec = FixtureCodec::hevc10, .color = FixtureColor::hlg};
    case Fixture::oddSize:
        return {.width = 322, .height = 182, .frameCount = 30};
    case Fixture::soundOnly:
        return {.video = false, .sound = true};
    case Fixture::noFrames:
        return {.frameCount = 0};
    case Fixture::truncatedData:
        return {.moovFirst = true};
    case Fixture::notAMovie:
        return {.video = false};
    case Fixture::oversizedPictures:
        return {.width = 8200, .height = 8200, .frameCount = 1, .encoderThreads = 4};
    }
    KIT_FATAL("no recipe for fixture " + std::to_string(static_cast<int>(fixture)));
}

std::string nameOf(Fixture fixture)
{
    // The name depends only on the enumerator's value, so reordering the enumeration renames the
    // cached files, and a cache from an earlier build is cleared anyway.
    return "fixture-" + std::to_string(static_cast<int>(fixture)) + ".mov";
}

void keepFirstHalf(const fs::path& from, const fs::path& to)
{
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps bytes.size() / 2 bytes, rounded down. With the index at the end (truncated) the index
    // is lost. With the index first (truncatedData) the index survives and points past the data
    // that is left.
    std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
}

// Every test case of a test program runs in a process of its own, so the movies are kept for the
// processes of the same build: in a folder named after the program's path and build time. Each movie is
// written under a temporary name and renamed into place, so processes running at once never see half of one.
fs::path sharedFolder()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    // If the program's path can't be read, the build stamp is 0, so every such process shares one
    // folder.
    auto built = error ? 0 : fs::last_write_time(program, error).time_since_epoch().count();
    fs::path root = fs::temp_directory_path()
                    / ("tarvel-media-fixtures-" + std::to_string(getuid()) + "-"
                       + std::to_string(std::hash<std::string>{}(program.string())));
    std::string build = std::to_string(built);
    // Errors are collected in `error` rather than thrown, so a missing root folder simply leaves
    // nothing to clear.
    for (const auto& entry : fs::directory_iterator(root, error))
        if (entry.path().filename() != build)
            fs::remove_all(entry.path(), error); // movies of an earlier build of this program
    fs::create_directories(root / build);
    return root / build;
}

class FixtureFolder {
public:
    FixtureFolder()
    {
        // Silences FFmpeg's logging below fatal for the whole process.
        av_log_set_level(AV_LOG_FATAL);
        shared_ = sharedFolder();
        std::string pattern = (fs::temp_directory_path() / "tarvel-media-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, which is why `pattern` is passed as writable data
        // and then used as the path.
        KIT_ASSERT(mkdtemp(pattern.data()) != nullptr, "could not create the scratch folder");
        scratch_ = pattern;
    }
    ~FixtureFolder()
    {
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    const std::string& path(Fixture fixture)
    {
        // The lock covers the whole lookup and write, so two threads never write the same fixture.
        // The returned references stay valid because std::map never moves its entries and none are
        // removed.
        std::lock_guard lock(mutex_);
        auto found = paths_.find(fixture);
        if (found != paths_.end())
            return found->second;
        fs::path file = shared_ / nameOf(fixture);
        if (!fs::exists(file)) {
            fs::path partial = scratch_ / nameOf(fixture);
            write(fixture, partial);
            std::error_code error;
            // A failed rename is accepted as long as the movie is in the shared folder afterwards.
            fs::rename(partial, file, error);
            KIT_ASSERT(!error || fs::exists(file), "could not keep a fixture movie: " + error.message());
        }
        return paths_.emplace(fixture, file.string()).first->second;
    }

    std::string directory() const { return scratch_.string(); }

private:
    void write(Fixture fixture, const fs::path& file)
    {
        if (fixture == Fixture::notAMovie) {
            std::ofstream(file) << "These are the notes of a round, not a movie.\n";
            return;
        }
        if (fixture == Fixture::truncated || fixture == Fixture::truncatedData) {
            // The whole movie goes under another name in the scratch folder, so only the cut copy
            // reaches `file`.
            fs::path whole = scratch_ / ("whole-" + nameOf(fixture));
            writeOrDie(whole, recipeFor(fixture));
            keepFirstHalf(whole, file);
            return;
        }
        writeOrDie(file, recipeFor(fixture));
    }

    static void writeOrDie(const fs::path& file, const MovieRecipe& recipe)
    {
        auto written = writeFixtureMovie(file.string(), recipe);
        // error() is read only when the write failed.
        KIT_ASSERT(written.ok(), "could not write a fixture movie: "
                                     + (written.ok() ? std::string() : written.error().localizedDescription));
    }

    fs::path shared_;
    fs::path scratch_;
    std::mutex mutex_;
    std::map<Fixture, std::string> paths_;
};

FixtureFolder& folder()
{
    // Created on the first request from any thread. Its destructor removes the scratch folder when
    // the process ends, but not the shared movies.
    static FixtureFolder instance;
    return instance;
}

} // namespace

const std::string& MediaFixtures::path(Fixture fixture)
{
    return folder().path(fixture);
}

MovieRecipe MediaFixtures::recipe(Fixture fixture)
{
    return recipeFor(fixture);
}

std::string MediaFixtures::directory()
{
    return folder().directory();
}

} // namespace kit::testing

#if defined(__SANITIZE_ADDRESS__)
// x265 loses its frame filters' buffers when it closes; not ours to fix. Weak, so that the graphics
// runtime's list (which names x265 too) wins where both are linked.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libx265.so\n";
}
#endif
