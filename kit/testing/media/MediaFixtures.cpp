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

MovieRecipe recipeFor(Fixture fixture)
{
    MovieRecipe recipe;
    switch (fixture) {
    case Fixture::landscape:
    case Fixture::truncated:
        break;
    case Fixture::landscapeWithSound:
        recipe.sound = true;
        break;
    case Fixture::portrait:
        recipe.rotation = 90;
        recipe.frameCount = 30;
        break;
    case Fixture::upsideDown:
        recipe.rotation = 180;
        recipe.frameCount = 30;
        break;
    case Fixture::portraitLeft:
        recipe.rotation = 270;
        recipe.frameCount = 30;
        break;
    case Fixture::ntsc:
        recipe.frameRateNumerator = 60000;
        recipe.frameRateDenominator = 1001;
        recipe.frameCount = 120;
        recipe.keyFrameInterval = 30;
        break;
    case Fixture::variableFrameRate:
        recipe.variableFrameRate = true;
        break;
    case Fixture::hevc10:
        recipe.codec = FixtureCodec::hevc10;
        recipe.frameCount = 45;
        break;
    case Fixture::hdrPQ:
        recipe.codec = FixtureCodec::hevc10;
        recipe.color = FixtureColor::pq;
        recipe.frameCount = 15;
        break;
    case Fixture::hdrHLG:
        recipe.codec = FixtureCodec::hevc10;
        recipe.color = FixtureColor::hlg;
        recipe.frameCount = 15;
        break;
    case Fixture::oddSize:
        recipe.width = 322;
        recipe.height = 182;
        recipe.frameCount = 30;
        break;
    case Fixture::soundOnly:
        recipe.video = false;
        recipe.sound = true;
        break;
    case Fixture::noFrames:
        recipe.frameCount = 0;
        break;
    case Fixture::truncatedData:
        recipe.moovFirst = true;
        break;
    case Fixture::notAMovie:
        recipe.video = false;
        break;
    case Fixture::oversizedPictures:
        recipe.width = 8200;
        recipe.height = 8200;
        recipe.frameCount = 1;
        recipe.encoderThreads = 4;
        break;
    }
    return recipe;
}

std::string nameOf(Fixture fixture)
{
    return "fixture-" + std::to_string(static_cast<int>(fixture)) + ".mov";
}

void keepFirstHalf(const fs::path& from, const fs::path& to)
{
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
}

// Every test case of a test program runs in a process of its own, so the movies are kept for the
// processes of the same build: in a folder named after the program's path and build time. Each movie is
// written under a temporary name and renamed into place, so processes running at once never see half of one.
fs::path sharedFolder()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    auto built = error ? 0 : fs::last_write_time(program, error).time_since_epoch().count();
    fs::path root = fs::temp_directory_path()
                    / ("tarvel-media-fixtures-" + std::to_string(getuid()) + "-"
                       + std::to_string(std::hash<std::string>{}(program.string())));
    std::string build = std::to_string(built);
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
        av_log_set_level(AV_LOG_FATAL);
        shared_ = sharedFolder();
        std::string pattern = (fs::temp_directory_path() / "tarvel-media-XXXXXX").string();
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
        std::lock_guard lock(mutex_);
        auto found = paths_.find(fixture);
        if (found != paths_.end())
            return found->second;
        fs::path file = shared_ / nameOf(fixture);
        if (!fs::exists(file)) {
            fs::path partial = scratch_ / nameOf(fixture);
            write(fixture, partial);
            std::error_code error;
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
