/*
 * Runs end-to-end exports through testing::runExport and checks the written movies with
 * ffprobe-based probes and a decoder. The checks cover frame timing and count, resampling to 30
 * fps, audio copy versus AAC encoding, and refusal of bad outputs and non-finite geometry. They
 * also cover full-disk failure, cancellation (single and all-at-once), monotonic progress and
 * truncated sources. Each test writes into its own folder, named after the running test, so
 * listing that folder shows exactly what an export left behind. The tests that cancel or sample
 * progress rely on runExport calling whileExporting after the export has started, while it still
 * waits for the completion.
 */
#include "kit/media/ExportSession.h"

#include "kit/media/MediaError.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/testing/media/MediaProbe.h"
#include "tests/kit/media/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace kit {
namespace {

namespace fs = std::filesystem;
using testing::Fixture;
using testing::MediaFixtures;

// Puts every output of a test in a folder named after the current test, which create_directories
// leaves alone if it already exists. filesBeside can then treat anything else in that folder as
// debris from the export.
std::string outputPath(const std::string& name = "out.mov")
{
    fs::path folder = fs::path(MediaFixtures::directory()) /
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    return (folder / name).string();
}

// Returns the bare file names in the folder that holds path, in directory order, which is
// unspecified; callers that compare against a fixed list sort first or expect at most one entry.
// directory_iterator throws if that folder does not exist.
std::vector<std::string> filesBeside(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string describe(const testing::ExportOutcome& outcome)
{
    // Gives assertion messages the export's own error text, or "no error" when the outcome carries
    // none.
    return outcome.error ? outcome.error->description() : "no error";
}

// The rows of the 108 × 192 render that a 16:9 picture fitted into it covers.
Image landscapePicture(const Image& frame)
{
    // A 16:9 picture fitted to width 108 is 108 × 60.75, centred at y = (192 − 60.75) / 2 ≈ 65.6.
    // Rows 66 to 125 are therefore wholly picture, with no letterbox, which keeps readFrameNumber
    // away from the black bands.
    return detail::makeImage(detail::qimage(frame).copy(0, 66, 108, 60), 1);
}

TEST(ExportSessionTest, WritesOneFramePerFrameDurationShowingTheSourceFrames)
{
    testing::ExportRequest request;
    request.source = MediaFixtures::path(Fixture::landscape);
    request.output = outputPath();
    std::shared_ptr<ExportSession> session;
    // Passing &session keeps the session alive after runExport returns, so its final progress can
    // be read.
    auto outcome = testing::runExport(request, &session);
    ASSERT_EQ(outcome.status, ExportSessionStatus::completed) << describe(outcome);
    EXPECT_FALSE(outcome.error);
    // Progress must end at exactly 1, not merely near it.
    EXPECT_EQ(session->progress(), 1);

    // One video packet per output frame, stamped i/30 s, means the composition's 1/30 frame
    // duration drives the timing; 90 packets is three seconds.
    auto times = testing::packetTimes(request.output, "v");
    ASSERT_EQ(times.size(), 90u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], i / 30.0, 1e-6);
    QJsonObject probed = testing::probe(request.output);
    QJsonObject video = testing::streamOfType(probed, "video");
    EXPECT_EQ(video["width"].toInt(), 108);
    EXPECT_EQ(video["height"].toInt(), 192);
    EXPECT_EQ(video["color_space"].toString(), "bt709");
    // A movie without sound comes out silent, with no error.
    EXPECT_TRUE(testing::streamOfType(probed, "audio").isEmpty());
    auto movie = testing::decodeMovie(request.output);
    ASSERT_EQ(movie.frames.size(), 90u);
    // Every seventh frame is sampled; each must carry the number drawn into the matching source
    // frame, proving frames are neither shifted nor repeated.
    for (int i = 0; i < 90; i += 7)
        EXPECT_EQ(testing::readFrameNumber(landscapePicture(movie.frames[i])), i) << "frame " << i;
    // Only the finished movie remains: no temporary or partial file is left beside it.
    EXPECT_EQ(filesBeside(request.output), std::vector<std::string>{"out.mov"});
}

TEST(ExportSessionTest, OtherFrameRatesAreResampledByHoldingTheLatestSourceFrame)
{
    for (Fixture fixture : {Fixture::ntsc, Fixture::variableFrameRate}) {
        testing::MovieRecipe recipe = MediaFixtures::recipe(fixture);
        testing::ExportRequest request;
        request.source = MediaFixtures::path(fixture);
        request.output = outputPath("resampled-" + std::to_string(int(fixture)) + ".mov");
        auto outcome = testing::runExport(request);
        ASSERT_EQ(outcome.status, ExportSessionStatus::completed) << describe(outcome);

        double duration = URLAsset::make(request.source)->duration().seconds();
        // The output has one frame per started 1/30 s of source. The 1e-9 keeps an exact product
        // such as 3.0 × 30 = 90.0000000001 from rounding up to 91.
        size_t expectedCount = size_t(std::ceil(duration * 30 - 1e-9));
        auto movie = testing::decodeMovie(request.output);
        ASSERT_EQ(movie.frames.size(), expectedCount) << int(fixture);
        for (size_t k = 0; k < movie.frames.size(); k += 5) {
            MediaTime outputTime = MediaTime::make(int64_t(k), 30);
            int shown = 0;
            // Finds the last source frame whose presentation time is at or before the output
            // frame's time: the frame a hold-latest resampler must show. The check against
            // frameCount stops at the final source frame.
            while (shown + 1 < recipe.frameCount && recipe.frameTime(shown + 1) <= outputTime)
                ++shown;
            EXPECT_NEAR(movie.times[k], k / 30.0, 1e-6);
            EXPECT_EQ(testing::readFrameNumber(landscapePicture(movie.frames[k])), shown)
                << "fixture " << int(fixture) << " output frame " << k;
        }
    }
}

TEST(ExportSessionTest, AacSoundIsCopiedPacketForPacket)
{
    testing::ExportRequest request;
    request.source = MediaFixtures::path(Fixture::landscapeWithSound);
    request.output = outputPath();
    auto outcome = testing::runExport(request);
    ASSERT_EQ(outcome.status, ExportSessionStatus::completed) << describe(outcome);

    // ffprobe prints one line per audio packet with its MD5. Keeping the text from "MD5:" on drops
    // any prefix, so identical lists mean byte-identical packets in the same order.
    auto hashes = [](const std::string& path) {
        std::string listing = testing::commandOutput("ffprobe -v error -select_streams a:0 -show_data_hash md5 "
                                                     "-show_entries packet=data_hash -of csv=p=0 '" + path + "'");
        std::vector<std::string> packets;
        std::stringstream lines(listing);
        for (std::string line; std::getline(lines, line);)
            if (auto at = line.find("MD5:"); at != std::string::npos)
                packets.push_back(line.substr(at));
        return packets;
    };
    auto source = hashes(request.source);
    // Guards against passing trivially when both lists are empty.
    EXPECT_GT(source.size(), 100u);
    EXPECT_EQ(hashes(request.output), source);
    QJsonObject audio = testing::streamOfType(testing::probe(request.output), "audio");
    EXPECT_EQ(audio["codec_name"].toString(), "aac");
}

TEST(ExportSessionTest, SoundInAnotherFormatIsEncodedToAac)
{
    std::string source = outputPath("pcm-source.mov");
    // Builds a one-second source whose sound is 16-bit PCM at 22050 Hz, a format the export cannot
    // copy into AAC and must re-encode.
    testing::commandOutput("ffmpeg -v error -y -f lavfi -i testsrc=size=160x90:rate=30 -f lavfi -i "
                           "sine=frequency=300:sample_rate=22050 -t 1 -c:v libx264 -preset ultrafast -c:a pcm_s16le '" +
                           source + "'");
    // Confirms the source really is PCM, so the AAC checks below exercise encoding rather than
    // copying.
    ASSERT_EQ(testing::streamOfType(testing::probe(source), "audio")["codec_name"].toString(), "pcm_s16le");
    testing::ExportRequest request;
    request.source = source;
    request.output = outputPath();
    auto outcome = testing::runExport(request);
    ASSERT_EQ(outcome.status, ExportSessionStatus::completed) << describe(outcome);
    QJsonObject audio = testing::streamOfType(testing::probe(request.output), "audio");
    EXPECT_EQ(audio["codec_name"].toString(), "aac");
    // ffprobe reports sample_rate as a JSON string; the sample rate must survive encoding.
    EXPECT_EQ(audio["sample_rate"].toString(), "22050");
    EXPECT_NEAR(audio["duration"].toString().toDouble(), 1.0, 0.1);
}

TEST(ExportSessionTest, AnOutputFolderThatCannotBeWrittenFailsAndLeavesNothing)
{
    std::string folder = fs::path(outputPath()).parent_path().string();
    // A parent folder that does not exist is always tested; a folder without write permission is
    // added below only when the OS enforces it.
    std::vector<std::string> destinations = {folder + "/missing/out.mov"};
    fs::path readOnly = fs::path(folder) / "read-only";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    // A process that can still write there, as root can, would complete the export, so that
    // destination is tested only when access() reports it unwritable.
    if (::access(readOnly.c_str(), W_OK) != 0)
        destinations.push_back((readOnly / "out.mov").string());
    for (const auto& destination : destinations) {
        testing::ExportRequest request;
        request.source = MediaFixtures::path(Fixture::landscape);
        request.output = destination;
        auto outcome = testing::runExport(request);
        EXPECT_EQ(outcome.status, ExportSessionStatus::failed) << destination;
        ASSERT_TRUE(outcome.error) << destination;
        EXPECT_EQ(outcome.error->domain, mediaErrorDomain);
    }
    // Write permission is restored before the checks so the folder can be inspected and later
    // removed.
    fs::permissions(readOnly, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(readOnly));
    // A failed export must not create missing parent folders.
    EXPECT_FALSE(fs::exists(folder + "/missing"));
}

std::string contentsOf(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

// Each name points at something an export must not overwrite: a folder, a symlink to one, a FIFO,
// the source itself, or a symlink or hard link to the source.
TEST(ExportSessionTest, AnOutputThatIsNotAFileOrIsTheSourceIsRefusedAndLeftAlone)
{
    const fs::path folder = fs::path(outputPath()).parent_path();
    const fs::path source = folder / "source.mov";
    fs::copy_file(MediaFixtures::path(Fixture::landscape), source);
    const std::string original = contentsOf(source);
    fs::create_directory(folder / "folder");
    fs::create_directory_symlink(folder / "folder", folder / "link-to-folder");
    // Opening a FIFO for writing blocks until a reader appears, so this case passes only if the
    // path is refused before anything is opened.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink(source, folder / "link-to-source");
    fs::create_hard_link(source, folder / "hard-link-to-source");
    const std::vector<std::string> before = filesBeside(source.string());

    // Every refusal must be ioFailed and name the offending path in its message.
    for (const char* name : {"folder", "link-to-folder", "pipe", "source.mov", "link-to-source", "hard-link-to-source"}) {
        testing::ExportRequest request;
        request.source = source.string();
        request.output = (folder / name).string();
        auto outcome = testing::runExport(request);
        EXPECT_EQ(outcome.status, ExportSessionStatus::failed) << name;
        ASSERT_TRUE(outcome.error) << name;
        EXPECT_EQ(mediaErrorCode(*outcome.error), MediaErrorCode::ioFailed) << name << ": " << describe(outcome);
        EXPECT_NE(outcome.error->localizedDescription.find(name), std::string::npos) << describe(outcome);
    }
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder / "folder")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "link-to-folder")));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / "pipe")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "link-to-source")));
    EXPECT_EQ(contentsOf(source), original);
    // The source and its hard link must still share one file; a replaced name would drop the count
    // to 1.
    EXPECT_EQ(fs::hard_link_count(source), 2u);
    auto after = filesBeside(source.string());
    std::sort(after.begin(), after.end());
    auto expected = before;
    std::sort(expected.begin(), expected.end());
    // Sorting makes the comparison independent of directory order.
    EXPECT_EQ(after, expected) << "no temporary file was made";

    // A file that is neither is replaced, as any finished export replaces what it names.
    testing::ExportRequest request;
    request.source = source.string();
    request.output = (folder / "earlier.mov").string();
    // Leaves an ordinary file where the export will write, to show that plain files are
    // overwritten rather than refused.
    std::ofstream(request.output) << "an earlier export";
    EXPECT_EQ(testing::runExport(request).status, ExportSessionStatus::completed);
}

TEST(ExportSessionTest, GeometryThatIsNotFiniteOrFarOutOfRangeIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Builds a valid 40 × 20 red overlay at (4, 4) and then applies one change, so each case
    // differs from a good request in a single value.
    auto overlay = [](std::function<void(Layer&)> change) {
        auto layer = Layer::make();
        layer->setFrame({4, 4, 40, 20});
        layer->setBackgroundColor(Color::rgba(1, 0, 0));
        change(*layer);
        return layer;
    };
    struct Case {
        const char* name;
        std::function<void(testing::ExportRequest&)> change;
    };
    // Covers NaN, infinity, 1e300 and negative values in the render size, the layer transform,
    // overlay geometry and shadow, a sublayer, and an animated position. Each must be rejected as
    // invalidArgument.
    const std::vector<Case> cases = {
        {"a render of NaN × NaN", [&](auto& r) { r.render = {nan, nan}; }},
        {"an infinite render", [&](auto& r) { r.render = {inf, 192}; }},
        {"a render of 1e300", [&](auto& r) { r.render = {108, 1e300}; }},
        {"a negative render", [&](auto& r) { r.render = {-108, 192}; }},
        {"a render too large to encode", [&](auto& r) { r.render = {1e6, 192}; }},
        {"a transform of NaN", [&](auto& r) { r.transform = AffineTransform{nan, 0, 0, nan, 0, 0}; }},
        {"a transform far away", [&](auto& r) { r.transform = AffineTransform{1, 0, 0, 1, 1e300, 0}; }},
        {"an overlay at NaN", [&](auto& r) { r.overlays = {overlay([&](Layer& l) { l.setPosition({nan, 10}); })}; }},
        {"an overlay of infinite width",
         [&](auto& r) { r.overlays = {overlay([&](Layer& l) { l.setBounds({0, 0, inf, 20}); })}; }},
        {"an overlay 1e300 away",
         [&](auto& r) { r.overlays = {overlay([&](Layer& l) { l.setFrame({1e300, 0, 40, 20}); })}; }},
        {"an overlay scaled by 1e300", [&](auto& r) {
             r.overlays = {overlay([&](Layer& l) { l.setTransform(AffineTransform::scale(1e300, 1e300)); })};
         }},
        {"an overlay's shadow of infinite radius", [&](auto& r) {
             r.overlays = {overlay([&](Layer& l) {
                 l.setShadowOpacity(1);
                 l.setShadowRadius(inf);
             })};
         }},
        {"a sublayer 1e300 away", [&](auto& r) {
             r.overlays = {overlay([&](Layer& l) {
                 auto inner = Layer::make();
                 inner->setFrame({0, 0, 1e300, 1e300});
                 l.addSublayer(inner);
             })};
         }},
        {"an overlay moved to NaN by its animation", [&](auto& r) {
             r.overlays = {overlay([&](Layer& l) {
                 auto move = BasicAnimation::make("position");
                 move->fromValue = Point{10, 10};
                 move->toValue = Point{nan, 10};
                 // The animation starts at the composition's zero time, so the NaN is reached
                 // during the export rather than before it.
                 move->beginTime = animationBeginTimeAtZero;
                 move->duration = 1;
                 l.addAnimation(move, "move");
             })};
         }},
    };
    for (const Case& c : cases) {
        testing::ExportRequest request;
        request.source = MediaFixtures::path(Fixture::landscape);
        request.output = outputPath();
        c.change(request);
        auto outcome = testing::runExport(request);
        EXPECT_EQ(outcome.status, ExportSessionStatus::failed) << c.name;
        ASSERT_TRUE(outcome.error) << c.name;
        EXPECT_EQ(mediaErrorCode(*outcome.error), MediaErrorCode::invalidArgument)
            << c.name << ": " << describe(outcome);
        // Nothing may be written before the request is refused: the per-test folder must stay
        // empty.
        EXPECT_TRUE(filesBeside(request.output).empty()) << c.name;
    }
}

TEST(ExportSessionTest, AFullDiskFailsAndLeavesNoPartialMovie)
{
    testing::ExportRequest request;
    request.source = MediaFixtures::path(Fixture::landscape);
    request.output = outputPath();
    // A 360 × 640 render makes the movie outgrow the 4 KiB limit well before it completes.
    request.render = {360, 640};
    testing::ExportOutcome outcome;
    {
        // The limit applies only inside this block; the destructor restores it before any
        // assertion writes output.
        testing::ScopedFileSizeLimit fullDisk(4 * 1024);
        ASSERT_TRUE(fullDisk.applied());
        outcome = testing::runExport(request);
    }
    EXPECT_EQ(outcome.status, ExportSessionStatus::failed);
    ASSERT_TRUE(outcome.error);
    // With SIGXFSZ ignored, an oversized write fails with EFBIG, whose standard message is "File
    // too large", and that text must reach the error.
    EXPECT_NE(outcome.error->localizedDescription.find("File too large"), std::string::npos)
        << outcome.error->localizedDescription;
    EXPECT_TRUE(filesBeside(request.output).empty());
}

TEST(ExportSessionTest, ACancelledExportEndsCancelledWithoutAMovie)
{
    testing::ExportRequest request;
    request.source = MediaFixtures::path(Fixture::landscape);
    request.output = outputPath();
    // A 720 × 1280 render slows the export enough for the cancel to arrive mid-way.
    request.render = {720, 1280};
    request.whileExporting = [](ExportSession& session) {
        // Once the first frames are written (or the export has ended some other way).
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls until frames are being written, the export has ended on its own, or 30 s pass,
        // then cancels whatever state it is in.
        while (session.progress() == 0 && std::chrono::steady_clock::now() < deadline &&
               (session.status() == ExportSessionStatus::waiting || session.status() == ExportSessionStatus::exporting))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        session.cancelExport();
    };
    auto outcome = testing::runExport(request);
    EXPECT_EQ(outcome.status, ExportSessionStatus::cancelled);
    // Cancellation is not an error: the outcome carries none.
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(filesBeside(request.output).empty());
}

// The end of the program: every running export is cancelled and its thread has ended (its completion run)
// before the call returns, so nothing the thread uses can go while it still runs.
TEST(ExportSessionTest, CancellingAllExportsReturnsOnceEveryRunningExportHasEnded)
{
    // Ten hours of a picture every half hour: exported at 30 frames a second, it runs for minutes.
    const std::string movie = (std::filesystem::path(MediaFixtures::directory()) / "ten-hours.mp4").string();
    // The ffmpeg output is redirected into the captured text, so any output at all means the
    // source was not made. At 30 fps its 36000 s become 1,080,000 output frames, far more than
    // finish before the cancel.
    ASSERT_EQ(testing::commandOutput("ffmpeg -nostdin -v error -y -f lavfi -i color=s=640x360:r=1/1800:d=36000 "
                                     "-c:v libx264 '" + movie + "' 2>&1"),
              "");
    std::vector<testing::ExportRequest> requests(2);
    std::vector<std::shared_ptr<ExportSession>> sessions(2);
    std::vector<std::thread> exports;
    std::atomic<int> started = 0;
    std::vector<ExportSessionStatus> afterCancel;
    for (size_t i = 0; i < requests.size(); ++i) {
        requests[i].source = movie;
        requests[i].output = outputPath("out" + std::to_string(i) + ".mov");
        requests[i].render = {540, 960};
        // whileExporting runs on each export's own thread here, so the counter is atomic.
        requests[i].whileExporting = [&](ExportSession&) { ++started; };
    }
    // Both vectors are sized before the threads start, so the references the threads capture never
    // move and each thread writes only its own element.
    std::vector<testing::ExportOutcome> outcomes(2);
    for (size_t i = 0; i < requests.size(); ++i)
        exports.emplace_back([&, i] { outcomes[i] = testing::runExport(requests[i], &sessions[i]); });
    // runExport sets sessions[i] before the export starts and calls whileExporting after, so
    // started == 2 guarantees both pointers are set before they are dereferenced. Non-zero
    // progress shows both are really running.
    while (started < 2 || sessions[0]->progress() == 0 || sessions[1]->progress() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    ExportSession::cancelAllExportsAndWait();
    // Statuses are read before joining: they prove cancelAllExportsAndWait itself waited for both
    // exports to end.
    for (const auto& session : sessions)
        afterCancel.push_back(session->status());
    for (auto& thread : exports)
        thread.join();
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(afterCancel[i], ExportSessionStatus::cancelled);
        EXPECT_EQ(outcomes[i].status, ExportSessionStatus::cancelled);
        EXPECT_TRUE(filesBeside(requests[i].output).empty());
    }
}

TEST(ExportSessionTest, ProgressRisesWhileTheExportRuns)
{
    testing::ExportRequest request;
    request.source = MediaFixtures::path(Fixture::landscape);
    request.output = outputPath();
    request.render = {720, 1280};
    std::vector<double> readings;
    // Samples progress every 200 µs until the export leaves waiting/exporting, or 60 s pass.
    request.whileExporting = [&](ExportSession& session) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline &&
               (session.status() == ExportSessionStatus::waiting || session.status() == ExportSessionStatus::exporting)) {
            readings.push_back(session.progress());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    std::shared_ptr<ExportSession> session;
    auto outcome = testing::runExport(request, &session);
    ASSERT_EQ(outcome.status, ExportSessionStatus::completed) << describe(outcome);
    // Progress must never go backwards, and at least one reading must lie strictly between start
    // and end.
    EXPECT_TRUE(std::is_sorted(readings.begin(), readings.end()));
    EXPECT_TRUE(std::any_of(readings.begin(), readings.end(), [](double p) { return p > 0 && p < 1; }))
        << "no reading between the start and the end among " << readings.size();
    EXPECT_EQ(session->progress(), 1);
}

TEST(ExportSessionTest, AMovieCutShortFailsCleanly)
{
    // Its index promises three seconds; the data stops half way.
    testing::ExportRequest request;
    request.source = MediaFixtures::path(Fixture::truncatedData);
    request.output = outputPath();
    auto outcome = testing::runExport(request);
    EXPECT_EQ(outcome.status, ExportSessionStatus::failed);
    ASSERT_TRUE(outcome.error);
    // A source whose data ends before its index says must fail as damagedFile, not as a generic
    // failure.
    EXPECT_EQ(mediaErrorCode(*outcome.error), MediaErrorCode::damagedFile) << describe(outcome);
    EXPECT_TRUE(filesBeside(request.output).empty());
}

TEST(ExportSessionTest, OnlyTheHighestQualityPresetIsKnown)
{
    auto composition = MutableComposition::make();
    EXPECT_TRUE(ExportSession::make(composition, exportPresetHighestQuality));
    // An unknown preset name makes make return no session.
    EXPECT_FALSE(ExportSession::make(composition, "passthrough"));
}

} // namespace
} // namespace kit
