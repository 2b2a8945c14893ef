#include "kit/graphics/PictureDecoder.h"

#include "kit/graphics/HeifReader.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace kit::detail {

namespace {

Error unreadableError(const std::string& what, const std::string& reason)
{
    return imageError(unreadable, "The image " + what + " could not be read: " + reason);
}

Result<void> checkSize(QSize size, const std::string& what)
{
    if (isWithinPictureLimit(size.width(), size.height()))
        return Result<void>::success();
    return imageError(tooLarge, "The image " + what + " is " + std::to_string(size.width()) + " \u00d7 " +
                                    std::to_string(size.height()) + " pixels, larger than any camera takes");
}

// The largest size of the picture's shape within `budget` pixels.
QSize fittedSize(QSize size, int64_t budget)
{
    int64_t area = int64_t(size.width()) * size.height();
    if (budget <= 0 || area <= budget)
        return size;
    double factor = std::sqrt(static_cast<double>(budget) / static_cast<double>(area));
    auto side = [factor](int pixels) { return std::max(1, static_cast<int>(std::floor(pixels * factor))); };
    return {side(size.width()), side(size.height())};
}

// Qt refuses pictures over 128 MB; the header check has already refused what is beyond the limit, so Qt
// is let to allocate exactly a picture of the limit's size, and no more.
void allowPicturesUpToTheLimit()
{
    static const bool raised = [] {
        constexpr int64_t bytes = maximumPictureArea * 4;
        QImageReader::setAllocationLimit(static_cast<int>((bytes + (1 << 20) - 1) >> 20));
        return true;
    }();
    (void)raised;
}

Result<DecodedPicture> decodeHeif(const QByteArray& bytes, int64_t pixelBudget, const std::string& what)
{
    auto reader = HeifReader::open(bytes);
    if (!reader)
        return unreadableError(what, reader.error().localizedDescription);
    QSize size = reader.value().size();
    if (auto checked = checkSize(size, what); !checked)
        return checked.error();
    auto pixels = reader.value().read();
    if (!pixels)
        return unreadableError(what, pixels.error().localizedDescription);
    QSize kept = fittedSize(size, pixelBudget);
    if (kept == pixels.value().size())
        return DecodedPicture{std::move(pixels).value(), size};
    // libheif decodes only whole pictures: the full one lives only until it is scaled down.
    return DecodedPicture{pixels.value().scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), size};
}

Result<DecodedPicture> decodeWithQt(const QByteArray& bytes, int64_t pixelBudget, const std::string& what)
{
    allowPicturesUpToTheLimit();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size as stored; a quarter turn of EXIF orientation swaps it for the picture shown.
    QSize stored = reader.size();
    if (!stored.isValid()) {
        if (!reader.canRead())
            return unreadableError(what, reader.errorString().toStdString());
    } else {
        if (auto checked = checkSize(stored, what); !checked)
            return checked.error();
        QSize kept = fittedSize(stored, pixelBudget);
        // JPEG decodes straight at a fraction of its size; other formats are scaled after decoding.
        if (kept != stored)
            reader.setScaledSize(kept);
    }
    QImage pixels = reader.read();
    if (pixels.isNull())
        return unreadableError(what, reader.errorString().toStdString());
    bool quarterTurn = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize size = stored.isValid() ? (quarterTurn ? stored.transposed() : stored) : pixels.size();
    if (auto checked = checkSize(size, what); !checked)
        return checked.error();
    pixels.convertTo(QImage::Format_ARGB32_Premultiplied);
    return DecodedPicture{std::move(pixels), size};
}

} // namespace

Error imageError(ImageErrorCode code, std::string description) { return Error{"kit.image", code, std::move(description)}; }

bool startsLikeAPicture(const QByteArray& head)
{
    if (isHeif(head))
        return true;
    QBuffer buffer;
    buffer.setData(head);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

Result<DecodedPicture> decodePicture(const QByteArray& bytes, int64_t pixelBudget, const std::string& what)
{
    if (isHeif(bytes))
        return decodeHeif(bytes, pixelBudget, what);
    return decodeWithQt(bytes, pixelBudget, what);
}

} // namespace kit::detail
