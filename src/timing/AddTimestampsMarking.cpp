/*
 * Handles the marking stage of the timestamp screen. Each tap records the player's current time as
 * the end of the current hole and adds a dot to the trimmer; undo removes the last dot and time.
 * currentHole counts up to selectedHoles + 1, when the button reads Continue and the next tap
 * pushes a FinalVideoViewController carrying the times, screenshots and video. Frame stepping
 * seeks by 50 frames at the asset's video rate. Marks and undos run after short main-queue delays.
 */
#include "src/timing/AddTimestampsViewController.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/Describe.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Animation.h"
#include "kit/media/PlayerItem.h"
#include "kit/ui/NavigationController.h"
#include "src/export/FinalVideoViewController.h"

namespace tarvel {

namespace {

constexpr double pulseHalf = 0.875;
constexpr double pulseScale = 1.04;
constexpr double markDelay = 0.01;
constexpr double undoMarkerDelay = 0.01;
constexpr double undoTimeDelay = 0.1;
constexpr int framesPerStep = 50;
// A video track that gives no usable rate (none, or a nominal rate of 0) steps as if at this rate.
constexpr double fallbackFrameRate = 30;
constexpr int32_t stepTimescale = 600;

// Each half of the pulse lasts 0.875 s with ease-in-out timing, and the group below chains a grow
// and a shrink into one 1.75 s cycle.
std::shared_ptr<kit::BasicAnimation> scaleAnimation(double from, double to, double beginTime)
{
    auto animation = kit::BasicAnimation::make("transform.scale");
    animation->fromValue = from;
    animation->toValue = to;
    animation->duration = pulseHalf;
    animation->beginTime = beginTime;
    animation->timingFunction = kit::TimingFunction::easeInEaseOut();
    return animation;
}

double frameRateOf(const kit::Asset& asset)
{
    auto tracks = asset.tracksWithMediaType(kit::MediaType::video);
    if (tracks.empty())
        return fallbackFrameRate;
    double rate = tracks.front()->nominalFrameRate();
    return rate > 0 ? rate : fallbackFrameRate;
}

} // namespace

void AddTimestampsViewController::startPulseAnimation(kit::Button& button)
{
    auto group = kit::AnimationGroup::make();
    // The second animation begins at pulseHalf, when the first ends, so each cycle grows the
    // button to 104% and returns it to 100%, repeating without end.
    group->animations = {scaleAnimation(1.0, pulseScale, 0), scaleAnimation(pulseScale, 1.0, pulseHalf)};
    group->duration = 2 * pulseHalf;
    group->repeatCount = kit::infiniteRepeat;
    button.layer().addAnimation(group, "scale");
}

// The first touch ends the pulse for the life of the screen.
void AddTimestampsViewController::stopAnimating() { addTimeButton->layer().removeAnimationForKey("scale"); }

void AddTimestampsViewController::saveTime()
{
    // Once every hole is marked, a tap never adds a mark; it moves on only if the title already
    // reads Continue.
    if (continueIfAllMarked())
        return;
    auto self = sharedSelf();
    // The player time is read when the delayed mark runs, 0.01 s after the tap, not at the tap
    // itself.
    kit::MainQueue::asyncAfter(markDelay, [self] { self->markHoleEnd(); });
}

bool AddTimestampsViewController::continueIfAllMarked()
{
    if (currentHole != selectedHoles + 1)
        return false;
    if (addTimeButton->currentTitle() == "Continue")
        handOff();
    return true;
}

// A second tap within the mark's delay finds the holes as they were at the tap, so the mark looks again
// when it runs.
void AddTimestampsViewController::markHoleEnd()
{
    if (!trimmer || continueIfAllMarked())
        return;
    // Dot, time and counter advance together on each mark.
    trimmer->addDot();
    timestamps.push_back(player->currentTime().seconds());
    currentHole += 1;
    updateMarkTitle();
}

void AddTimestampsViewController::updateMarkTitle()
{
    // Example: with selectedHoles 3, the third mark makes currentHole 4, and the title becomes
    // Continue.
    addTimeButton->setTitle(currentHole == selectedHoles + 1 ? "Continue"
                                                             : "Mark End of Hole " + std::to_string(currentHole));
}

// The marker goes first, the time and the title a moment later.
void AddTimestampsViewController::undoButtonTapped()
{
    // With no dot shown there is nothing to undo.
    if (!trimmer || trimmer->dots.empty())
        return;
    auto self = sharedSelf();
    // The dot goes after 0.01 s, and the time and title 0.1 s after that, both on the main queue.
    kit::MainQueue::asyncAfter(undoMarkerDelay, [self] {
        self->trimmer->removeLastDot();
        kit::MainQueue::asyncAfter(undoTimeDelay, [self] { self->undoLastMark(); });
    });
}

void AddTimestampsViewController::undoLastMark()
{
    // With no times left, the counter resets to hole 1; otherwise it steps back by one but never
    // below 1.
    if (timestamps.empty()) {
        currentHole = 1;
    } else {
        timestamps.pop_back();
        currentHole = std::max(1, currentHole - 1);
    }
    updateMarkTitle();
}

void AddTimestampsViewController::skipBackward5Frames() { stepFrames(-framesPerStep); }

void AddTimestampsViewController::skipForward5Frames() { stepFrames(framesPerStep); }

void AddTimestampsViewController::stepFrames(int frames)
{
    const auto& item = player->currentItem();
    if (!item)
        return;
    // Example: 50 frames on a 25 fps track is 2 seconds; on a track reporting 0 fps it is 50/30,
    // about 1.67 seconds.
    double seconds = frames / frameRateOf(*item->asset());
    // A timescale of 600 gives whole ticks per frame at 24, 25, 30 and 60 fps.
    kit::MediaTime step = kit::MediaTime::makeWithSeconds(seconds, stepTimescale);
    player->seek(kit::add(player->currentTime(), step), kit::MediaTime::zero(), kit::MediaTime::zero());
}

void AddTimestampsViewController::skipButtonTapped()
{
    // Skipping prints whatever times are marked so far and hands them off as they are.
    kit::console::print("timestamps: " + kit::describe(timestamps));
    handOff();
}

void AddTimestampsViewController::handOff()
{
    auto* navigation = navigationController();
    // Without a navigation controller there is nothing to push onto, so the call does nothing.
    if (!navigation)
        return;
    auto next = std::make_shared<FinalVideoViewController>();
    next->videoURL = videoURL;
    next->timestamps = timestamps;
    next->screenshotsWhite = screenshotsWhite;
    next->screenshotsBlack = screenshotsBlack;
    next->selectedHoles = selectedHoles;
    navigation->pushViewController(next, true);
}

} // namespace tarvel
