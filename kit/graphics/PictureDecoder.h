#pragma once

// The one place kit turns encoded pictures into pixels: files, the clipboard and drops all come here.

#include "kit/foundation/Result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <string>

namespace kit::detail {

// No phone or camera takes photos above 200 megapixels; a quarter more leaves room for any sensor. A
// larger picture is a file made to exhaust memory (a few kilobytes can claim gigapixels), so it is refused
// from its header, before anything is decoded.
inline constexpr int64_t maximumPictureArea = 250'000'000;
// Panoramas are long, but none this long; Qt's painting holds coordinates below it.
inline constexpr int maximumPictureSide = 32767;

// What kit keeps decoded of a picture: more than any screen shows (4096 × 4096, 64 MB). A larger one is
// held at this size beside its encoded bytes, and decoded in full only to be drawn at its own size.
inline constexpr int64_t keptPictureArea = int64_t(4096) * 4096;

constexpr bool isWithinPictureLimit(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= maximumPictureSide && height <= maximumPictureSide &&
           width * height <= maximumPictureArea;
}

// The codes of kit.image's errors.
enum ImageErrorCode : long { fileNotFound = 1, unreadable = 2, encodingFailed = 3, writeFailed = 4, tooLarge = 5 };
Error imageError(ImageErrorCode code, std::string description);

struct DecodedPicture {
    QImage pixels; // premultiplied ARGB32, upright (EXIF orientation, HEIF rotation and mirroring applied)
    QSize size;    // the picture's own size, upright; larger than the pixels' when decoded scaled down
};

// What of a file tells whether it holds a picture: every format kit reads says so in its first bytes.
inline constexpr size_t pictureSignatureLength = 64 * 1024;
// Whether the first bytes of a file are those of a picture kit reads: a movie of gigabytes picked where a
// picture may be is then never read whole.
bool startsLikeAPicture(const QByteArray& head);

// Decodes at most `pixelBudget` pixels (0: the whole picture), scaled down to fit where the picture is
// larger; `what` names the picture in errors ("“IMG_0001.HEIC”", "data").
Result<DecodedPicture> decodePicture(const QByteArray& bytes, int64_t pixelBudget, const std::string& what);

} // namespace kit::detail
