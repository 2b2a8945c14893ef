#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/ffmpeg/FFmpeg.h"

#include <memory>
#include <mutex>
#include <string>

namespace kit::ffmpeg {

// A QuickTime movie being written. It goes to a hidden temporary file beside the destination and takes
// the destination's name only when `finish` succeeds, so a failed or abandoned export never leaves a
// partial movie that looks complete. Packets may be written from several threads.
class MovieFile {
public:
    static Result<std::unique_ptr<MovieFile>> create(const std::string& destinationPath);
    ~MovieFile(); // without a successful finish: the temporary file is removed

    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    bool needsGlobalHeader() const;
    // Streams are added before `start`. An encoder's stream takes the encoder's parameters; a copied
    // stream takes the source's.
    Result<int> addStream(const AVCodecContext* encoder);
    Result<int> addStream(const AVCodecParameters* parameters, AVRational timeBase);
    // Writes the track's display matrix (the picture's preferred transform).
    void setDisplayMatrix(int stream, const int32_t matrix[9]);

    Result<void> start();
    // Timestamps of `packet` are in `timeBase`; they are rescaled to the stream's here, once.
    Result<void> writePacket(AVPacket* packet, int stream, AVRational timeBase);
    Result<void> finish();
    // Gives up: closes and removes the temporary file. Safe to call more than once.
    void abandon();

    AVRational streamTimeBase(int stream) const;
    const std::string& temporaryPath() const { return temporaryPath_; }

private:
    MovieFile(std::string destination, std::string temporary, int fd);
    Result<void> openContainer();
    Result<void> closeFile();
    static int writeBytes(void* opaque, uint8_t* bytes, int size);
    static int64_t seekTo(void* opaque, int64_t offset, int whence);
    void startWriteBackAfter(int bytes);

    std::string destinationPath_;
    std::string temporaryPath_;
    int fd_ = -1;
    int writeErrno_ = 0;
    int64_t unsyncedBytes_ = 0; // written since the disk was last asked to take them
    AVFormatContext* container_ = nullptr;
    AVIOContext* io_ = nullptr;
    bool started_ = false;
    bool finished_ = false;
    std::mutex writeMutex_;
};

} // namespace kit::ffmpeg
