#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/export/BandWorkers.h"
#include "kit/media/export/BoundedQueue.h"
#include "kit/media/export/FramePlacement.h"
#include "kit/media/export/FramePool.h"
#include "kit/media/export/PictureRenderer.h"

#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace kit::exporting {

// Renders source pictures into output frames. One worker renders on the caller's thread, its turning
// spread over the band threads; several render whole frames side by side, for the conversions that cost
// more than a frame's time of one core (tone mapping, rescales). Frame i goes to worker i mod n, so
// taking the results round the workers in turn gives them back in order.
class PictureWorkers {
public:
    PictureWorkers(int count, FramePlacement placement, int renderWidth, int renderHeight, BandWorkers& bands);
    ~PictureWorkers(); // stops the workers

    int count() const { return static_cast<int>(workers_.size()); }
    // False when the workers were stopped.
    bool render(int64_t index, ffmpeg::Frame source);
    // The rendered frame `index`, which must be the oldest not yet taken; none when stopped.
    std::optional<Result<ffmpeg::Frame>> take(int64_t index);
    void stop();

private:
    struct Job {
        ffmpeg::Frame source;
    };
    using Outcome = std::variant<ffmpeg::Frame, Error>;
    struct Worker {
        Worker(FramePlacement placement, int renderWidth, int renderHeight, BandWorkers& bands)
            : renderer(placement, renderWidth, renderHeight, bands)
        {
        }
        PictureRenderer renderer;
        BoundedQueue<Job> jobs{1};
        BoundedQueue<Outcome> results{1};
        std::thread thread;
    };
    void run(Worker& worker);
    Outcome renderWith(Worker& worker, ffmpeg::Frame source);
    bool onCallersThread() const { return workers_.size() == 1; }

    FramePool pool_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::optional<Outcome> rendered_; // on the caller's thread: the frame waiting to be taken
    bool stopped_ = false;
};

} // namespace kit::exporting
