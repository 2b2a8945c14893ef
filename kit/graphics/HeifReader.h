#pragma once

// HEIF and HEIC, the photos of many phones, which Qt cannot read on Linux: read with libheif.

#include "kit/foundation/Result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace kit::detail {

// Whether the bytes are a HEIF file libheif reads (its brand, from the first bytes).
bool isHeif(const QByteArray& bytes);

// One HEIF file's primary picture, its size known from the file's boxes before anything is decoded. The
// size and the pixels are those shown: the file's rotation and mirroring applied.
class HeifReader {
public:
    static Result<HeifReader> open(const QByteArray& bytes);

    QSize size() const { return size_; }
    // The whole picture in premultiplied ARGB32, held in libheif's own buffer (no second copy).
    Result<QImage> read() const;

private:
    struct Handle;
    HeifReader(std::shared_ptr<Handle> handle, QSize size) : handle_(std::move(handle)), size_(size) {}
    std::shared_ptr<Handle> handle_;
    QSize size_;
};

} // namespace kit::detail
