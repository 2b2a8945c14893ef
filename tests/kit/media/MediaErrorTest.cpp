/*
 * Checks how failures become media error kinds. FFmpeg return codes map to a kind by their own
 * meaning when they have one and otherwise by the step that was under way, while an error of
 * another domain has no media kind even when its number matches. The rest feeds impossible
 * requests to compositions, the image generator, the decoder, the movie writer and export
 * sessions, and expects each to fail as invalidArgument without leaving a file behind; exportWith
 * builds a valid export and lets each case spoil one setting.
 */
#include "kit/media/MediaError.h"

#include "kit/media/Asset.h"
#include "kit/media/ExportSession.h"
#include "kit/media/ImageGenerator.h"
#include "kit/media/MovieWriter.h"
#include "kit/media/MutableComposition.h"
#include "kit/media/VideoComposition.h"
#include "kit/media/ffmpeg/FFmpegError.h"
#include "kit/media/ffmpeg/VideoDecoder.h"
#include "kit/testing/media/MediaFixtures.h"

extern "C" {
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>

namespace kit {
namespace {

using ffmpeg::MediaStep;
using testing::Fixture;
using testing::MediaFixtures;

TEST(MediaErrorTest, AnFFmpegFailureTakesItsKindFromItsCodeOrElseFromTheStepUnderWay)
{
    struct Case {
        int averror;
        MediaStep step;
        MediaErrorCode kind;
    };
    // The step decides only for general codes: EINVAL reads as a damaged file while reading, but
    // as a failed decode or encode during those steps, and AVERROR_BUG while writing is an I/O
    // failure.
    const Case cases[] = {
        {AVERROR(ENOENT), MediaStep::reading, MediaErrorCode::fileNotFound},
        {AVERROR(EACCES), MediaStep::writing, MediaErrorCode::permissionDenied},
        {AVERROR(ENOSPC), MediaStep::encoding, MediaErrorCode::diskFull},
        {AVERROR_INVALIDDATA, MediaStep::decoding, MediaErrorCode::damagedFile},
        {AVERROR_EXIT, MediaStep::decoding, MediaErrorCode::cancelled},
        {AVERROR_DECODER_NOT_FOUND, MediaStep::reading, MediaErrorCode::decoderNotFound},
        // Codes that say nothing of their own are the failure of what was being done.
        {AVERROR(EINVAL), MediaStep::reading, MediaErrorCode::damagedFile},
        {AVERROR(EINVAL), MediaStep::decoding, MediaErrorCode::decodeFailed},
        {AVERROR(EINVAL), MediaStep::encoding, MediaErrorCode::encodeFailed},
        {AVERROR_EXTERNAL, MediaStep::encoding, MediaErrorCode::encodeFailed},
        {AVERROR_BUG, MediaStep::writing, MediaErrorCode::ioFailed},
    };
    for (const Case& c : cases) {
        // The message passed in becomes the start of the description, followed by ": " and the
        // text for the code.
        Error error = ffmpeg::errorFromAVError(c.averror, c.step, "Cannot encode the video");
        EXPECT_EQ(mediaErrorCode(error), c.kind) << error.localizedDescription;
        EXPECT_EQ(error.domain, mediaErrorDomain);
        EXPECT_TRUE(error.localizedDescription.starts_with("Cannot encode the video: ")) << error.localizedDescription;
    }
}

TEST(MediaErrorTest, ErrorsOfOtherDomainsHaveNoMediaKind)
{
    // The number equals that of cancelled, so mediaErrorCode must check the domain before the
    // number.
    Error foreign{"NSCocoaErrorDomain", long(MediaErrorCode::cancelled), "The operation was cancelled"};
    EXPECT_EQ(mediaErrorCode(foreign), MediaErrorCode::unknown);
}

// An export of the landscape fixture that `spoil` makes impossible.
Result<void> exportWith(const std::function<void(ExportSession&)>& spoil)
{
    // Builds a composition holding the whole landscape video track at time zero and an export of
    // it at 108 by 192 and 30 frames a second; spoil then breaks one setting. A failed insertion
    // is returned as it is, and the export's outcome is read from session->error() once the
    // completion handler has run.
    auto asset = URLAsset::make(MediaFixtures::path(Fixture::landscape));
    auto composition = MutableComposition::make();
    auto video = composition->addMutableTrack(MediaType::video);
    if (auto inserted = video->insertTimeRange(asset->tracksWithMediaType(MediaType::video).front()->timeRange(),
                                               asset->tracksWithMediaType(MediaType::video).front(), MediaTime::zero());
        !inserted)
        return inserted.error();
    auto session = ExportSession::make(composition, exportPresetHighestQuality);
    session->outputURL = URL::fileURLWithPath(MediaFixtures::directory() + "/never-written.mov");
    session->videoComposition = VideoComposition::make();
    session->videoComposition->renderSize = {108, 192};
    session->videoComposition->frameDuration = MediaTime::make(1, 30);
    spoil(*session);
    std::promise<void> finished;
    session->exportAsynchronously([&] { finished.set_value(); });
    // Blocks until the completion handler fulfils the promise; the handler captures finished by
    // reference, so the wait must come before returning.
    finished.get_future().wait();
    if (auto error = session->error())
        return *error;
    return {};
}

TEST(MediaErrorTest, WhatACallerAsksThatCannotBeDoneIsAnInvalidArgument)
{
    auto asset = URLAsset::make(MediaFixtures::path(Fixture::landscape));
    auto track = asset->tracksWithMediaType(MediaType::video).front();
    // Each call inserts into a fresh composition, so only the track type and the range decide the
    // outcome.
    auto insertInto = [&](MediaType type, TimeRange range) {
        return MutableComposition::make()->addMutableTrack(type)->insertTimeRange(range, track, MediaTime::zero());
    };
    // The first insertion of the whole range is expected to work and its result is dropped; the
    // second covers the same span of the same track and must be refused.
    auto twice = [&] {
        auto composed = MutableComposition::make()->addMutableTrack(MediaType::video);
        (void)composed->insertTimeRange(track->timeRange(), track, MediaTime::zero());
        return composed->insertTimeRange(track->timeRange(), track, MediaTime::zero());
    };
    const std::string folder = MediaFixtures::directory();
    struct Case {
        const char* name;
        std::function<Result<void>()> attempt;
    };
    // Every attempt must fail as invalidArgument; the range case starts at 10 s, after the end of
    // the landscape track, and the export cases each change one setting of an otherwise valid
    // export.
    const std::vector<Case> cases = {
        {"a video track into a sound track", [&] { return insertInto(MediaType::audio, track->timeRange()); }},
        {"an invalid time range", [&] { return insertInto(MediaType::video, TimeRange::invalidRange()); }},
        {"a range past the media",
         [&] { return insertInto(MediaType::video, TimeRange::make(MediaTime::make(10, 1), MediaTime::make(1, 1))); }},
        {"a second range into one track", twice},
        {"an image at an invalid time", [&]() -> Result<void> {
             auto image = ImageGenerator::make(asset)->copyCGImage(MediaTime::invalidTime());
             return image ? Result<void>() : Result<void>(image.error());
         }},
        {"a decoder seek to an invalid time", [&]() -> Result<void> {
             auto decoder = ffmpeg::VideoDecoder::open(MediaFixtures::path(Fixture::landscape));
             // An open failure is returned as is, so only a failing seek to an invalid time is
             // expected to be an invalid argument.
             return decoder ? decoder.value()->seekToKeyFrame(MediaTime::invalidTime()) : decoder.error();
         }},
        {"a movie of an odd size", [&]() -> Result<void> {
             MovieVideoSettings settings;
             // A width of 63 is odd, and the writer must refuse it without creating the file; the
             // check after the loop confirms odd.mov does not exist.
             settings.width = 63;
             settings.height = 36;
             auto writer = MovieWriter::create(folder + "/odd.mov", settings);
             return writer ? Result<void>() : Result<void>(writer.error());
         }},
        {"an export without a video composition",
         [] { return exportWith([](ExportSession& session) { session.videoComposition = nullptr; }); }},
        {"an export to no file", [] {
             return exportWith([](ExportSession& session) {
                 // A web URL in place of a file URL; value() relies on the string parsing as a
                 // URL.
                 session.outputURL = URL::string("https://example.com/a.mov").value();
             });
         }},
        {"an export of an odd render size",
         [] { return exportWith([](ExportSession& session) { session.videoComposition->renderSize = {107, 191}; }); }},
        {"an export without a frame duration", [] {
             return exportWith([](ExportSession& session) {
                 session.videoComposition->frameDuration = MediaTime::invalidTime();
             });
         }},
    };
    for (const Case& c : cases) {
        Result<void> outcome = c.attempt();
        ASSERT_FALSE(outcome) << c.name;
        EXPECT_EQ(mediaErrorCode(outcome.error()), MediaErrorCode::invalidArgument)
            << c.name << ": " << outcome.error().description();
    }
    // Failed attempts must not create their output: neither the writer's file nor the export's
    // target may exist afterwards.
    EXPECT_FALSE(std::filesystem::exists(folder + "/odd.mov"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/never-written.mov"));
}

} // namespace
} // namespace kit
