#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/export/BoundedQueue.h"
#include "kit/media/export/FramePlacement.h"
#include "kit/media/export/FramePool.h"
#include "kit/media/export/PictureRenderer.h"

#include <memory>
#include <thread>
#include <variant>
#include <vector>

namespace kit::exporting {

// Renders source pictures into output frames on several threads, for the conversions that cost more
// than a frame's time of one core (tone mapping, large rescales). Frame i goes to worker i mod n, so
// taking the results round the workers in turn gives them back in order.
class PictureWorkers {
public:
    PictureWorkers(int count, FramePlacement placement, int renderWidth, int renderHeight);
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
        Worker(FramePlacement placement, int renderWidth, int renderHeight)
            : renderer(placement, renderWidth, renderHeight)
        {
        }
        PictureRenderer renderer;
        BoundedQueue<Job> jobs{1};
        BoundedQueue<Outcome> results{1};
        std::thread thread;
    };
    void run(Worker& worker);

    FramePool pool_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

} // namespace kit::exporting
