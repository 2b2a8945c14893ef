#pragma once

#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"
#include "src/export/OverlayGeometry.h"
#include "src/export/OverlaySchedule.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class AssetTrack;
class ExportSession;
class URLAsset;
} // namespace kit

namespace tarvel {

inline constexpr const char* videoEditingErrorDomain = "VideoEditing";

enum class VideoEditingError {
    failedToLoadVideoTrack = 0,
    failedToCreateCompositionTrack = 1,
    couldNotCreateExportSession = 2,
    unknown = 3,
};

kit::Error videoEditingError(VideoEditingError code);

// The frame rate of the movie: the source's own (whole frames per second) at the highest resolution,
// 30 otherwise. A source rate that is not a usable number falls back to 30.
int exportFrameRate(int resolutionIndex, double nominalFrameRate);

// The picked video, opened for the export: its first video track, or error 0 when it has none.
struct ExportSource {
    std::shared_ptr<kit::URLAsset> asset;
    std::shared_ptr<const kit::AssetTrack> videoTrack;
};
kit::Result<ExportSource> openVideoForExport(const kit::URL& videoURL);

struct OverlayExportRequest {
    ExportSource source;
    std::vector<ScheduleEntry> schedule; // unsorted
    kit::Size renderSize;
    OverlayFractions fractions;
    int frameRate = 30;
    std::optional<kit::URL> outputURL;
};

// Composes the whole video into the render with the overlay layer whose contents switch at the
// schedule's times, and makes the export session for it (not started).
kit::Result<std::shared_ptr<kit::ExportSession>> makeOverlayExportSession(const OverlayExportRequest& request);

// Starts the export. The completion runs on the export's worker thread with the movie's URL, or with
// the export's error (error 3 when a failed or cancelled export has none).
void startOverlayExport(const std::shared_ptr<kit::ExportSession>& session,
                        std::function<void(kit::Result<kit::URL>)> completion);

} // namespace tarvel
