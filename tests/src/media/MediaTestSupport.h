#pragma once

#include "kit/foundation/FileManager.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/Harness.h"
#include "kit/ui/ViewController.h"
#include "src/media/UploadContainerView.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel::testing {

// Lets the background loads finish and what they sent back to the main queue run, so that a test can say
// that nothing came.
inline bool settleLoads(kit::Harness& harness)
{
    bool idle = harness.runUntil([] { return kit::GlobalQueue::isIdle(); });
    harness.runPending();
    return idle;
}

// The names of the files in the temporary directory: the panel's copies (the loads' own folder aside).
inline std::vector<std::string> temporaryCopies()
{
    std::vector<std::string> names;
    std::filesystem::path folder = kit::FileManager::defaultManager().temporaryDirectory().path();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    }
    return names;
}

inline void removeTemporaryCopies()
{
    for (const auto& name : temporaryCopies())
        std::filesystem::remove(std::filesystem::path(kit::FileManager::defaultManager().temporaryDirectory().path()) / name);
}

// A panel on a plain screen of the harness's window, 331.5 × 223.8 points as the phone's media screen
// has it, collecting what it delivers.
struct PanelOnScreen {
    using Panel = UploadContainerView;

    PanelOnScreen(kit::Harness& harness, Panel::Kind kind, Panel::ClipboardMode clipboard,
                  std::optional<std::string> title = "Select an image or video\nof your 9-hole golf round",
                  Panel::CameraBox camera = Panel::CameraBox::excluded)
        : harness(harness), window(harness.makeWindow()), screen(window->rootViewController())
    {
        panel = Panel::make(screen, kind, camera, std::move(title), clipboard);
        panel->setFrame({29.25, 300, 331.5, 223.8});
        panel->onResult = [this](const Panel::Result& result) {
            results.push_back(result);
            onMainThread = onMainThread && kit::RunLoop::main().isMainThread();
        };
        panel->onRefusal = [this](const std::string& reason) { refusals.push_back(reason); };
        screen->view()->addSubview(panel);
        harness.runPending();
    }

    // Waits for the first result, or for every load to end without one.
    bool awaitResult()
    {
        harness.runUntil([this] { return !results.empty() || kit::GlobalQueue::isIdle(); });
        settleLoads(harness);
        return !results.empty();
    }
    std::optional<std::string> deliveredVideoName() const
    {
        if (results.size() != 1 || !results.front().video())
            return std::nullopt;
        return results.front().video()->lastPathComponent();
    }

    kit::Harness& harness;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::ViewController> screen;
    std::shared_ptr<Panel> panel;
    std::vector<Panel::Result> results;
    std::vector<std::string> refusals;
    bool onMainThread = true;
};

} // namespace tarvel::testing
