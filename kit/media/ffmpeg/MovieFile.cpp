/*
 * Writes a QuickTime movie through the mov muxer into a temporary file opened beside the
 * destination, using custom I/O callbacks that write and seek on its descriptor. Calls go in this
 * order: create, addStream and setDisplayMatrix, start, writePacket from any thread, then finish.
 * finish writes the trailer, syncs and closes the file, and renames it onto the destination.
 * abandon, which the destructor also runs, frees the muxer and the I/O context, closes the
 * descriptor, and unlinks the temporary file unless finish succeeded.
 */
#include "kit/media/ffmpeg/MovieFile.h"

#include "kit/media/ffmpeg/FFmpegError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace kit::ffmpeg {

namespace {

constexpr int ioBufferSize = 1 << 20;

std::string temporaryNameBeside(const std::string& destination)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    auto slash = destination.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
    char suffix[20];
    // Example: /movies/a.mov becomes /movies/.a.mov.<16 hex digits>.partial. The leading dot hides
    // the file, and 16 digits plus the terminator fit the 20-byte buffer.
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return folder + "." + name + "." + suffix + ".partial";
}

Error posixError(int errnoValue, std::string_view operation)
{
    return errorFromAVError(AVERROR(errnoValue), MediaStep::writing, operation);
}

} // namespace

Result<std::unique_ptr<MovieFile>> MovieFile::create(const std::string& destinationPath)
{
    quietLogs();
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temporary = temporaryNameBeside(destinationPath);
        // O_EXCL makes a name already taken by another file fail with EEXIST, which tries a fresh
        // name, at most 16 times.
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return posixError(errno, "Cannot create the movie file");
        std::unique_ptr<MovieFile> file(new MovieFile(destinationPath, std::move(temporary), fd));
        // On failure the file object is destroyed here, and its destructor unlinks the temporary
        // file just created.
        if (auto opened = file->openContainer(); !opened)
            return opened.error();
        return file;
    }
    return posixError(EEXIST, "Cannot create the movie file");
}

MovieFile::MovieFile(std::string destination, std::string temporary, int fd)
    : destinationPath_(std::move(destination)), temporaryPath_(std::move(temporary)), fd_(fd)
{
}

MovieFile::~MovieFile()
{
    abandon();
}

Result<void> MovieFile::openContainer()
{
    if (avformat_alloc_output_context2(&container_, nullptr, "mov", nullptr) < 0 || !container_)
        return mediaError(MediaErrorCode::encoderNotFound, "The QuickTime muxer is not available");
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
    io_ = avio_alloc_context(buffer, ioBufferSize, 1, this, nullptr, &MovieFile::writeBytes, &MovieFile::seekTo);
    if (!io_) {
        // avio_alloc_context did not take the buffer, so it is freed here.
        av_free(buffer);
        return errorFromAVError(AVERROR(ENOMEM), MediaStep::writing, "Cannot create the movie file");
    }
    container_->pb = io_;
    container_->flags |= AVFMT_FLAG_CUSTOM_IO;
    return {};
}

int MovieFile::writeBytes(void* opaque, uint8_t* bytes, int size)
{
    auto* self = static_cast<MovieFile*>(opaque);
    int remaining = size;
    while (remaining > 0) {
        // write may take fewer bytes than asked, so the loop continues from where it stopped;
        // EINTR retries the same call.
        ssize_t written = ::write(self->fd_, bytes, static_cast<size_t>(remaining));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so it is reported as ENOSPC; the code kept in
            // writeErrno_ is returned as an AVERROR.
            self->writeErrno_ = written < 0 ? errno : ENOSPC;
            return AVERROR(self->writeErrno_);
        }
        bytes += written;
        remaining -= static_cast<int>(written);
    }
    self->startWriteBackAfter(size);
    return size;
}

// The movie is synced to disk before it takes its name. Handing what is written to the disk as the export
// goes leaves that last sync only the movie's end to wait for. It is only a hint: where the file system
// does not take it, the last sync does it all.
void MovieFile::startWriteBackAfter(int bytes)
{
    // 8 MiB: with the 1 MiB I/O buffer, that is about one hint every eight full writes. Offsets 0,
    // 0 cover the whole file.
    constexpr int64_t writeBackStep = 8 << 20;
    unsyncedBytes_ += bytes;
    if (unsyncedBytes_ < writeBackStep)
        return;
    unsyncedBytes_ = 0;
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int64_t MovieFile::seekTo(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<MovieFile*>(opaque);
    if (whence == AVSEEK_SIZE) {
        off_t here = ::lseek(self->fd_, 0, SEEK_CUR);
        off_t end = ::lseek(self->fd_, 0, SEEK_END);
        ::lseek(self->fd_, here, SEEK_SET);
        return end < 0 ? AVERROR(errno) : end;
    }
    // AVSEEK_FORCE is masked off, leaving a SEEK_SET, SEEK_CUR or SEEK_END that lseek understands.
    off_t position = ::lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

bool MovieFile::needsGlobalHeader() const
{
    return container_->oformat->flags & AVFMT_GLOBALHEADER;
}

Result<int> MovieFile::addStream(const AVCodecContext* encoder)
{
    AVStream* stream = avformat_new_stream(container_, nullptr);
    if (!stream)
        return errorFromAVError(AVERROR(ENOMEM), MediaStep::writing, "Cannot add a track");
    if (int status = avcodec_parameters_from_context(stream->codecpar, encoder); status < 0)
        return errorFromAVError(status, MediaStep::writing, "Cannot add a track");
    // This time base is only a request: the muxer may choose another in avformat_write_header.
    // That is why writePacket rescales to the stream's time base as it stands at write time.
    stream->time_base = encoder->time_base;
    if (encoder->codec_type == AVMEDIA_TYPE_VIDEO)
        stream->avg_frame_rate = encoder->framerate;
    return stream->index;
}

Result<int> MovieFile::addStream(const AVCodecParameters* parameters, AVRational timeBase)
{
    AVStream* stream = avformat_new_stream(container_, nullptr);
    if (!stream)
        return errorFromAVError(AVERROR(ENOMEM), MediaStep::writing, "Cannot add a track");
    if (int status = avcodec_parameters_copy(stream->codecpar, parameters); status < 0)
        return errorFromAVError(status, MediaStep::writing, "Cannot add a track");
    // The source's tag may belong to another container; let the muxer choose its own.
    stream->codecpar->codec_tag = 0;
    stream->time_base = timeBase;
    return stream->index;
}

void MovieFile::setDisplayMatrix(int stream, const int32_t matrix[9])
{
    auto* side = reinterpret_cast<int32_t*>(
        av_stream_new_side_data(container_->streams[stream], AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
    KIT_ASSERT(side, "out of memory adding a display matrix");
    std::copy(matrix, matrix + 9, side);
}

Result<void> MovieFile::start()
{
    AVDictionary* options = nullptr;
    // Colour tags (colr) and a clean aperture-free header that every player reads.
    av_dict_set(&options, "movflags", "+write_colr", 0);
    int status = avformat_write_header(container_, &options);
    av_dict_free(&options);
    if (status < 0)
        return errorFromAVError(status, MediaStep::writing, "Cannot write the movie header");
    started_ = true;
    return {};
}

AVRational MovieFile::streamTimeBase(int stream) const
{
    return container_->streams[stream]->time_base;
}

Result<void> MovieFile::writePacket(AVPacket* packet, int stream, AVRational timeBase)
{
    // Every packet write and the trailer go under writeMutex_, so threads never use the muxer's
    // context at the same time.
    std::lock_guard lock(writeMutex_);
    packet->stream_index = stream;
    av_packet_rescale_ts(packet, timeBase, container_->streams[stream]->time_base);
    // av_interleaved_write_frame takes the packet's data and leaves the packet blank, so the
    // caller can reuse it.
    if (int status = av_interleaved_write_frame(container_, packet); status < 0)
        return errorFromAVError(status, MediaStep::writing, "Cannot write the movie");
    return {};
}

Result<void> MovieFile::finish()
{
    KIT_ASSERT(started_ && !finished_, "finish() of a movie that was not started");
    std::lock_guard lock(writeMutex_);
    if (int status = av_write_trailer(container_); status < 0)
        return errorFromAVError(status, MediaStep::writing, "Cannot finish the movie");
    // The trailer may still sit in the I/O buffer. After the flush, a write error from writeBytes
    // shows up in io_->error.
    avio_flush(io_);
    if (io_->error < 0)
        return errorFromAVError(io_->error, MediaStep::writing, "Cannot finish the movie");
    if (auto closed = closeFile(); !closed)
        return closed;
    // The temporary file is in the destination's folder, so the rename stays on one file system
    // and replaces any file already at the destination in one step.
    if (::rename(temporaryPath_.c_str(), destinationPath_.c_str()) != 0)
        return posixError(errno, "Cannot finish the movie");
    // This keeps abandon, run by the destructor, from unlinking the temporary path.
    finished_ = true;
    return {};
}

Result<void> MovieFile::closeFile()
{
    if (fd_ < 0)
        return {};
    // The movie must be on disk before it takes its final name.
    int syncStatus = ::fsync(fd_);
    int syncErrno = errno;
    int closeStatus = ::close(fd_);
    int closeErrno = errno;
    // The descriptor is cleared before either error is returned, so a second closeFile or abandon
    // never closes it again.
    fd_ = -1;
    // EINVAL means the file does not support syncing, which is not treated as a failure.
    if (syncStatus != 0 && syncErrno != EINVAL)
        return posixError(syncErrno, "Cannot finish the movie");
    if (closeStatus != 0)
        return posixError(closeErrno, "Cannot finish the movie");
    return {};
}

void MovieFile::abandon()
{
    if (container_) {
        avformat_free_context(container_);
        container_ = nullptr;
    }
    if (io_) {
        // avio_context_free does not free the buffer, so it is freed through io_ first.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!finished_ && !temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
}

} // namespace kit::ffmpeg
