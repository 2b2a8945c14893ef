#pragma once

#include "kit/graphics/Image.h"
#include "kit/media/MediaTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class PlayerItem;
class PlayerFramePump;
class PlayerSound;
class URL;
class Timer;
struct PumpedFrame;

enum class PlayerTimeControlStatus { paused, waitingToPlayAtSpecifiedRate, playing };

// Plays an item's video on the kit clock: its time is the clock's time since playback started, times
// the rate, so a virtual clock moves it exactly. Frames are decoded ahead on the player's own thread;
// `currentFrame()` is the frame shown at the current time. At the end it pauses there and posts
// `PlayerItem::didPlayToEndTimeNotification`. At rate 1 it plays the item's sound through the audio
// output (AudioOutput.h), and its time then follows the sound's clock, so picture and sound stay
// together; without an output device, or once the sound has played out, the kit clock leads.
//
// Main thread only. Completions and observers are called on the main queue.
class Player : public std::enable_shared_from_this<Player> {
public:
    struct TimeObserverState;
    using TimeObserver = std::shared_ptr<TimeObserverState>;
    using SeekCompletion = std::function<void(bool finished)>;

    static std::shared_ptr<Player> make();
    static std::shared_ptr<Player> make(std::shared_ptr<PlayerItem> item);
    static std::shared_ptr<Player> make(const std::string& path);
    static std::shared_ptr<Player> make(const URL& url);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
    // Pauses at zero on the new item.
    void replaceCurrentItem(std::shared_ptr<PlayerItem> item);

    void play() { setRate(1); }
    void pause() { setRate(0); }
    float rate() const { return rate_; }
    void setRate(float rate);
    // Waiting: asked to play, but the frame to start from (after a seek, or without an item) is not there.
    PlayerTimeControlStatus timeControlStatus() const { return status_; }
    MediaTime currentTime() const;

    // The time moves at once (clamped to the item); the completion runs with true when the frame is
    // there, or with false when a later seek replaced this one. Zero tolerances: the exact frame.
    void seek(MediaTime time, MediaTime toleranceBefore, MediaTime toleranceAfter, SeekCompletion completion = {});
    void seek(MediaTime time, SeekCompletion completion = {});

    // Calls `block` with the current time every `interval` of playback, and once whenever the time jumps
    // or playback starts or stops.
    TimeObserver addPeriodicTimeObserver(MediaTime interval, std::function<void(MediaTime)> block);
    void removeTimeObserver(const TimeObserver& observer);

    // The frame shown at the current time, upright; empty before the first frame is decoded.
    Image currentFrame();

private:
    struct PendingSeek {
        uint64_t generation;
        SeekCompletion completion;
    };

    Player() = default;
    void startSeek(MediaTime time, MediaTime before, MediaTime after, SeekCompletion completion);
    void seekFinished(uint64_t generation, std::optional<PumpedFrame> frame);
    void beginPlaying();
    void stopClock(PlayerTimeControlStatus status);
    void reachEnd();
    void startTimers();
    void stopTimers();
    void notifyObserversSoon();
    void startObserverTimer(const TimeObserver& observer);
    MediaTime duration() const;

    std::shared_ptr<PlayerItem> item_;
    std::unique_ptr<PlayerFramePump> pump_;
    std::unique_ptr<PlayerSound> sound_;
    bool soundPlaying_ = false;
    float rate_ = 0;
    PlayerTimeControlStatus status_ = PlayerTimeControlStatus::paused;
    MediaTime anchorTime_ = MediaTime::zero(); // the time when the clock last started, or the time itself
    double anchorClock_ = 0;
    uint64_t generation_ = 0;
    std::optional<PendingSeek> pendingSeek_;
    Image displayedImage_;
    std::vector<TimeObserver> observers_;
    std::shared_ptr<Timer> endTimer_;
};

} // namespace kit
