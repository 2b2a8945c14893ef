#pragma once

#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kit {

class MutableComposition;
struct VideoComposition;

namespace exporting {
class ExportPipeline;
}

inline constexpr const char* exportPresetHighestQuality = "highest quality";

enum class ExportSessionStatus { unknown, waiting, exporting, completed, failed, cancelled };
enum class FileType { quickTimeMovie };

// The x264 settings a preset stands for.
struct ExportVideoEncoding {
    std::string x264Preset;
    double crf = 0;
};

// Writes a composition as a movie file on threads of its own. Set the output and the video composition,
// then call `exportAsynchronously`; progress, status and error may be read from any thread meanwhile.
// The completion runs once, on a worker thread (move to the main queue before touching a screen).
// A movie appears at the output URL only when the export completes.
class ExportSession : public std::enable_shared_from_this<ExportSession> {
public:
    // None for a preset kit does not know.
    static std::shared_ptr<ExportSession> make(std::shared_ptr<MutableComposition> asset, const std::string& presetName);
    static std::optional<ExportVideoEncoding> encodingForPreset(const std::string& presetName);
    ~ExportSession();

    std::optional<URL> outputURL; // a file URL
    FileType outputFileType = FileType::quickTimeMovie;
    std::shared_ptr<VideoComposition> videoComposition;

    void exportAsynchronously(std::function<void()> completion);
    void cancelExport();
    // Cancels every export still running and returns once their threads have ended (their completions
    // run first; a cancelled export leaves no file behind). For the end of the program, whose exit would
    // otherwise free what those threads still use: the first export makes this the quit's stop of exports.
    static void cancelAllExportsAndWait();

    double progress() const;
    ExportSessionStatus status() const { return status_.load(); }
    std::optional<Error> error() const;
    const std::string& presetName() const { return presetName_; }

private:
    ExportSession(std::shared_ptr<MutableComposition> asset, std::string presetName, ExportVideoEncoding encoding);
    Result<void> exportNow();
    void finish(ExportSessionStatus status, std::optional<Error> error);
    void waitForWorker();

    std::shared_ptr<MutableComposition> asset_;
    std::string presetName_;
    ExportVideoEncoding encoding_;
    std::atomic<ExportSessionStatus> status_ = ExportSessionStatus::unknown;
    std::atomic<bool> cancelRequested_ = false;
    mutable std::mutex mutex_;
    std::optional<Error> error_;
    std::shared_ptr<exporting::ExportPipeline> pipeline_;
    double finalProgress_ = 0;
    std::mutex workerMutex_; // joining the worker
    std::thread worker_;
};

} // namespace kit
