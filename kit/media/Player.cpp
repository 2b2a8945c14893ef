/*
 * Plays a `PlayerItem` by holding an anchor pair, the media time `anchorTime_` at the clock
 * reading `anchorClock_`. The current time while playing is the anchor plus clock time elapsed ×
 * rate, replaced by the sound's own clock when that is close. Seeks are numbered: each one bumps
 * `generation_` and records a pending seek. The frame pump answers on the main queue, and
 * `seekFinished` drops answers for older numbers before it shows the frame and resumes playing
 * when the rate is positive. While playing, one timer ends playback at the item's end and one
 * repeating timer per observer reports the time; stopping the clock re-anchors and cancels them
 * all.
 */
#include "kit/media/Player.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"
#include "kit/media/Asset.h"
#include "kit/media/PlayerFramePump.h"
#include "kit/media/PlayerItem.h"
#include "kit/media/PlayerSound.h"

#include <algorithm>

namespace kit {

namespace {

// Fine enough for the clock's readings, and a multiple of 600, the timescale the app's own times use,
// so that sums of the two stay exact.
constexpr int32_t playbackTimescale = 600'000'000;
// A sound clock this far behind the kit clock has stalled (a device that stopped taking samples); the
// picture then goes on without it.
constexpr double soundLagLimit = 0.5;

// Readings are seconds, so anchor differences are elapsed seconds.
double clockNow()
{
    return Clock::current().mediaTime();
}

// Only a `URLAsset` has a path; any other asset gives an empty string, which leaves the player
// without sound.
std::string pathOf(const Asset& asset)
{
    auto* movie = dynamic_cast<const URLAsset*>(&asset);
    return movie ? movie->path() : std::string();
}

} // namespace

// `timer` is set only while playing and reset when the clock stops.
struct Player::TimeObserverState {
    MediaTime interval;
    std::function<void(MediaTime)> block;
    std::shared_ptr<Timer> timer;
};

std::shared_ptr<Player> Player::make()
{
    return std::shared_ptr<Player>(new Player());
}

std::shared_ptr<Player> Player::make(std::shared_ptr<PlayerItem> item)
{
    auto player = make();
    player->replaceCurrentItem(std::move(item));
    return player;
}

std::shared_ptr<Player> Player::make(const std::string& path)
{
    return make(PlayerItem::make(URLAsset::make(path)));
}

std::shared_ptr<Player> Player::make(const URL& url)
{
    return make(PlayerItem::make(URLAsset::make(url)));
}

// Timer callbacks hold only weak pointers, but the timers are invalidated here so they stop
// firing.
Player::~Player()
{
    stopTimers();
    for (const auto& observer : observers_)
        if (observer->timer)
            observer->timer->invalidate();
}

MediaTime Player::duration() const
{
    return item_ ? item_->duration() : MediaTime::zero();
}

void Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    // With a positive rate the player keeps waiting, so the seek to zero below resumes playback
    // when it finishes.
    stopClock(rate_ > 0 ? PlayerTimeControlStatus::waitingToPlayAtSpecifiedRate : PlayerTimeControlStatus::paused);
    pump_.reset();
    sound_.reset();
    item_ = std::move(item);
    displayedImage_ = Image();
    anchorTime_ = MediaTime::zero();
    if (!item_)
        return;
    const Asset& asset = *item_->asset();
    auto video = asset.tracksWithMediaType(MediaType::video);
    if (!video.empty()) {
        // The pump's reply is posted to the main queue and holds a weak pointer, so a player
        // destroyed meanwhile ignores it. `weak_from_this` needs the `shared_ptr` that every
        // `make` creates.
        std::weak_ptr<Player> weakSelf = weak_from_this();
        pump_ = std::make_unique<PlayerFramePump>(pathOf(asset), video.front(),
                                                  [weakSelf](PlayerFramePump::SeekResult result) {
                                                      MainQueue::async([weakSelf, result = std::move(result)]() mutable {
                                                          if (auto self = weakSelf.lock())
                                                              self->seekFinished(result.generation, std::move(result.frame));
                                                      });
                                                  });
    }
    auto sound = asset.tracksWithMediaType(MediaType::audio);
    // Sound needs a file path, so assets without one play silently.
    if (!sound.empty() && !pathOf(asset).empty())
        sound_ = PlayerSound::make(pathOf(asset), sound.front()->streamIndex());
    // Seeks exactly to zero to load the first frame; until it finishes, `pendingSeek_` keeps
    // playback from starting.
    startSeek(MediaTime::zero(), MediaTime::zero(), MediaTime::zero(), {});
}

MediaTime Player::currentTime() const
{
    if (status_ != PlayerTimeControlStatus::playing)
        return anchorTime_;
    // Negative clock differences count as zero. A sound clock lagging less than `soundLagLimit`
    // wins: elapsed 2.0 with played 1.8 gives 1.8, but played 1.2 lags 0.8 and 2.0 is used. Sound
    // plays only at rate 1, so its seconds need no scaling.
    double elapsed = std::max(0.0, clockNow() - anchorClock_) * rate_;
    if (soundPlaying_) {
        auto played = sound_->playedSeconds();
        if (played && elapsed - *played < soundLagLimit)
            elapsed = *played;
    }
    // Both terms share the fine timescale so the sum stays exact, and the result is clamped to the
    // item's end.
    MediaTime now = add(anchorTime_.convertScale(playbackTimescale), MediaTime::makeWithSeconds(elapsed, playbackTimescale));
    return minimum(now, duration());
}

void Player::setRate(float rate)
{
    if (rate == rate_)
        return;
    // Any non-positive rate pauses and is stored as 0.
    if (rate <= 0) {
        stopClock(PlayerTimeControlStatus::paused);
        rate_ = 0;
        notifyObserversSoon();
        return;
    }
    // Stopping first re-anchors, so time already played at the old rate is kept when the new rate
    // starts.
    bool wasRunning = status_ == PlayerTimeControlStatus::playing;
    if (wasRunning)
        stopClock(PlayerTimeControlStatus::waitingToPlayAtSpecifiedRate);
    rate_ = rate;
    // Without an item, or during a seek, the rate is only recorded; `seekFinished` starts playback
    // later.
    if (item_ && !pendingSeek_)
        beginPlaying();
    else
        status_ = PlayerTimeControlStatus::waitingToPlayAtSpecifiedRate;
}

void Player::seek(MediaTime time, SeekCompletion completion)
{
    // Infinite tolerances let the pump stop at any nearby frame.
    seek(time, MediaTime::positiveInfinityTime(), MediaTime::positiveInfinityTime(), std::move(completion));
}

void Player::seek(MediaTime time, MediaTime toleranceBefore, MediaTime toleranceAfter, SeekCompletion completion)
{
    // The completion is always called asynchronously, even on refusal, so callers see one order of
    // events.
    if (!item_ || !time.isNumeric()) {
        if (completion)
            MainQueue::async([completion] { completion(false); });
        return;
    }
    // Clamps the target to 0 through the duration.
    startSeek(maximum(MediaTime::zero(), minimum(time, duration())), toleranceBefore, toleranceAfter,
              std::move(completion));
}

void Player::startSeek(MediaTime time, MediaTime before, MediaTime after, SeekCompletion completion)
{
    // A seek that is replaced reports `false`, asynchronously.
    if (pendingSeek_ && pendingSeek_->completion)
        MainQueue::async([replaced = std::move(pendingSeek_->completion)] { replaced(false); });
    if (status_ == PlayerTimeControlStatus::playing)
        stopClock(PlayerTimeControlStatus::waitingToPlayAtSpecifiedRate);
    anchorTime_ = time;
    // The new number makes any answer still due for an earlier seek stale.
    pendingSeek_ = PendingSeek{++generation_, std::move(completion)};
    if (pump_) {
        pump_->seek(generation_, time, before, after);
        return;
    }
    // Without a pump no frame is loaded; the seek still finishes asynchronously, with no frame.
    std::weak_ptr<Player> weakSelf = weak_from_this();
    MainQueue::async([weakSelf, generation = generation_] {
        if (auto self = weakSelf.lock())
            self->seekFinished(generation, std::nullopt);
    });
}

void Player::seekFinished(uint64_t generation, std::optional<PumpedFrame> frame)
{
    // Answers for replaced seeks, or when no seek is pending, are dropped.
    if (!pendingSeek_ || generation != pendingSeek_->generation)
        return;
    if (frame) {
        displayedImage_ = frame->image;
    }
    SeekCompletion completion = std::move(pendingSeek_->completion);
    pendingSeek_.reset();
    // A positive rate set during the seek starts playback now.
    if (rate_ > 0)
        beginPlaying();
    notifyObserversSoon();
    // Called directly, since this already runs on the main queue.
    if (completion)
        completion(true);
}

void Player::beginPlaying()
{
    status_ = PlayerTimeControlStatus::playing;
    anchorClock_ = clockNow();
    // Sound at other rates would need stretching; those play silently.
    if (sound_ && rate_ == 1) {
        sound_->start(anchorTime_);
        soundPlaying_ = true;
    }
    startTimers();
    notifyObserversSoon();
}

void Player::stopClock(PlayerTimeControlStatus status)
{
    // `currentTime` reads `status_`, so the elapsed time is frozen into the anchor before the
    // status changes.
    if (status_ == PlayerTimeControlStatus::playing)
        anchorTime_ = currentTime();
    if (soundPlaying_)
        sound_->stop();
    soundPlaying_ = false;
    status_ = status;
    stopTimers();
}

void Player::reachEnd()
{
    stopClock(PlayerTimeControlStatus::paused);
    // Pins the time at the end, because the clock may overshoot it slightly.
    anchorTime_ = duration();
    rate_ = 0;
    notifyObserversSoon();
    if (item_)
        NotificationCenter::defaultCenter().post(PlayerItem::didPlayToEndTimeNotification, {{"item", item_}});
}

void Player::startTimers()
{
    stopTimers();
    // The wall time left at this rate: duration 10 s, anchor 4 s and rate 2 give 3 s.
    double remaining = std::max(0.0, subtract(duration(), anchorTime_).seconds() / rate_);
    std::weak_ptr<Player> weakSelf = weak_from_this();
    endTimer_ = Timer::scheduledTimer(remaining, false, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock())
            self->reachEnd();
    });
    for (const auto& observer : observers_)
        startObserverTimer(observer);
}

void Player::startObserverTimer(const TimeObserver& observer)
{
    std::weak_ptr<Player> weakSelf = weak_from_this();
    std::weak_ptr<TimeObserverState> weakObserver = observer;
    // Observer intervals are media time, so 1 s at rate 2 fires every 0.5 s of wall time.
    double interval = observer->interval.seconds() / rate_;
    observer->timer = Timer::scheduledTimer(interval, true, [weakSelf, weakObserver](Timer&) {
        auto self = weakSelf.lock();
        auto observer = weakObserver.lock();
        if (self && observer)
            observer->block(self->currentTime());
    });
}

void Player::stopTimers()
{
    if (endTimer_)
        endTimer_->invalidate();
    endTimer_.reset();
    for (const auto& observer : observers_) {
        if (observer->timer)
            observer->timer->invalidate();
        observer->timer.reset();
    }
}

void Player::notifyObserversSoon()
{
    std::weak_ptr<Player> weakSelf = weak_from_this();
    for (const auto& observer : observers_) {
        std::weak_ptr<TimeObserverState> weakObserver = observer;
        // One asynchronous report per observer, with the time read when it runs.
        MainQueue::async([weakSelf, weakObserver] {
            auto self = weakSelf.lock();
            auto observer = weakObserver.lock();
            if (self && observer)
                observer->block(self->currentTime());
        });
    }
}

Player::TimeObserver Player::addPeriodicTimeObserver(MediaTime interval, std::function<void(MediaTime)> block)
{
    KIT_ASSERT(interval.isNumeric() && interval > MediaTime::zero(), "a periodic observer needs a positive interval");
    auto observer = std::make_shared<TimeObserverState>(TimeObserverState{interval, std::move(block), nullptr});
    observers_.push_back(observer);
    // When not playing, `startTimers` creates the timer at the next start.
    if (status_ == PlayerTimeControlStatus::playing)
        startObserverTimer(observer);
    return observer;
}

void Player::removeTimeObserver(const TimeObserver& observer)
{
    auto found = std::find(observers_.begin(), observers_.end(), observer);
    if (found == observers_.end())
        return;
    // Invalidated before erasing, so its callback no longer fires.
    if ((*found)->timer)
        (*found)->timer->invalidate();
    observers_.erase(found);
}

Image Player::currentFrame()
{
    // During a seek the frame already shown is kept; otherwise the pump is asked for the frame of
    // the current generation at the current time.
    if (pump_ && !pendingSeek_) {
        if (auto frame = pump_->takeFrame(generation_, currentTime())) {
            displayedImage_ = frame->image;
        }
    }
    return displayedImage_;
}

} // namespace kit
