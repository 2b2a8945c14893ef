/*
 * Plays interleaved 16-bit samples on the default output device through a QAudioSink that lives on
 * a thread of its own. The producer pushes frames into SampleQueue under a mutex, and the sink
 * pulls whole frames from it on the sink thread. The queue counts the frames pulled, and
 * playedFrames turns that count into a play position by subtracting what the device's own buffer
 * holds. Sink and queue setup, start, stop and teardown all run on the sink thread through a
 * blocking queued call, so each returns only once the work is done.
 */
#include "kit/media/sound/QtAudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

namespace kit::detail {

namespace {

constexpr int bytesPerFrame = AudioOutput::channels * sizeof(int16_t);
// About a fifth of a second queued ahead of the device: enough to ride out a busy moment, short enough
// that a seek is heard at once.
constexpr double queuedSeconds = 0.2;

// What the sink pulls from: a short queue the sound thread fills. It counts the frames the sink took.
class SampleQueue final : public QIODevice {
public:
    // Capacity is fixed in bytes; push never lets the queue grow past it.
    explicit SampleQueue(size_t capacityFrames) : capacity_(capacityFrames * bytesPerFrame) {}

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        std::lock_guard lock(mutex_);
        return static_cast<qint64>(bytes_.size()) + QIODevice::bytesAvailable();
    }

    size_t push(const int16_t* samples, size_t frames)
    {
        std::lock_guard lock(mutex_);
        // Only whole frames that still fit are taken, and the caller must resend the rest. The min
        // keeps the subtraction from wrapping below zero.
        size_t room = (capacity_ - std::min(capacity_, bytes_.size())) / bytesPerFrame;
        size_t taken = std::min(room, frames);
        auto* bytes = reinterpret_cast<const char*>(samples);
        bytes_.insert(bytes_.end(), bytes, bytes + taken * bytesPerFrame);
        return taken;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        bytes_.clear();
        // Resetting the count together with the data makes playedFrames start from zero after
        // every start or stop.
        readFrames_ = 0;
    }
    int64_t readFrames() const { return readFrames_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        std::lock_guard lock(mutex_);
        // Rounded down to whole frames, so a frame is never split across two reads.
        size_t count = std::min(bytes_.size(), static_cast<size_t>(maxSize)) / bytesPerFrame * bytesPerFrame;
        std::copy_n(bytes_.begin(), count, data);
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count));
        readFrames_ += static_cast<int64_t>(count / bytesPerFrame);
        return static_cast<qint64>(count);
    }
    // The sink only reads from this queue; returning -1 reports any write as failed.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    mutable std::mutex mutex_;
    size_t capacity_;
    std::deque<char> bytes_;
    std::atomic<int64_t> readFrames_ = 0;
};

class QtAudioOutput final : public AudioOutput {
public:
    QtAudioOutput() { host_->moveToThread(&thread_); }
    ~QtAudioOutput() override
    {
        onSinkThread([this] {
            sink_.reset();
            queue_.reset();
        });
        // A thread that finishes deletes what was left to it.
        host_.release()->deleteLater();
        thread_.quit();
        thread_.wait();
    }

    // Opens the default device on the sink's own thread; false when there is none.
    bool open()
    {
        // The thread's event loop must be running before the blocking call, or the call would
        // never be served.
        thread_.start();
        bool opened = false;
        onSinkThread([&] {
            QAudioDevice device = QMediaDevices::defaultAudioOutput();
            if (device.isNull())
                return;
            QAudioFormat format;
            // Uses the device's preferred rate when it reports one, else 48000.
            format.setSampleRate(device.preferredFormat().sampleRate() > 0 ? device.preferredFormat().sampleRate()
                                                                           : 48000);
            format.setChannelCount(channels);
            format.setSampleFormat(QAudioFormat::Int16);
            if (!device.isFormatSupported(format))
                return;
            rate_ = format.sampleRate();
            // Room for 0.2 s of frames, e.g. 9600 frames at 48000 Hz.
            queue_ = std::make_unique<SampleQueue>(static_cast<size_t>(rate_ * queuedSeconds));
            queue_->open(QIODevice::ReadOnly);
            sink_ = std::make_unique<QAudioSink>(device, format);
            opened = true;
        });
        return opened;
    }

    int sampleRate() const override { return rate_; }

    void start() override
    {
        onSinkThread([this] {
            // Stopping and clearing before starting means a restarted sink never plays samples
            // queued before the restart.
            sink_->stop();
            queue_->clear();
            sink_->start(queue_.get());
            // Read after start, once the sink has settled its buffer size.
            deviceBufferFrames_ = sink_->bufferSize() / bytesPerFrame;
        });
    }

    void stop() override
    {
        onSinkThread([this] {
            sink_->stop();
            queue_->clear();
        });
    }

    // Runs on the caller's thread; only the queue's mutex orders it against the sink's reads. It
    // relies on open having succeeded, which makeQtAudioOutput ensures.
    size_t write(const int16_t* interleaved, size_t frames) override { return queue_->push(interleaved, frames); }

    // What the device took, less what still waits in its own buffer.
    int64_t playedFrames() const override
    {
        // Clamped at zero for the moment right after start, when fewer frames have been read than
        // the device buffer holds.
        return std::max<int64_t>(0, queue_->readFrames() - deviceBufferFrames_.load());
    }

private:
    template <class Work>
    void onSinkThread(Work&& work)
    {
        // Blocks the caller until the work has run on thread_; a call made from thread_ itself
        // would wait on itself forever.
        QMetaObject::invokeMethod(host_.get(), std::forward<Work>(work), Qt::BlockingQueuedConnection);
    }

    QThread thread_;
    std::unique_ptr<QObject> host_ = std::make_unique<QObject>();
    std::unique_ptr<SampleQueue> queue_;
    std::unique_ptr<QAudioSink> sink_;
    int rate_ = 48000;
    std::atomic<int64_t> deviceBufferFrames_ = 0;
};

} // namespace

std::unique_ptr<AudioOutput> makeQtAudioOutput()
{
    // Returns null without an application object, and also when open finds no device or no
    // supported format.
    if (!QCoreApplication::instance())
        return nullptr;
    auto output = std::make_unique<QtAudioOutput>();
    if (!output->open())
        return nullptr;
    return output;
}

} // namespace kit::detail
