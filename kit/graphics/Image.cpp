/*
 * Loads, encodes and compares images, and answers an image's size, scale and pixels. Reads from a
 * file or from bytes go through `readImage`, which keeps a picture whole or, when the decoder
 * hands back fewer pixels than the picture has, keeps the smaller pixels beside the encoded bytes.
 * Size, pixel lookups, encoding and equality all check `encodedSource` first, so such a picture
 * reports and encodes at its own full size while only its smaller copy stays in memory. Encoding
 * to PNG or JPEG decodes those bytes again, in full, for that one call.
 */
#include "kit/graphics/Image.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/URL.h"
#include "kit/graphics/ImageData.h"
#include "kit/graphics/PictureDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

using detail::imageError;
using enum detail::ImageErrorCode;

// Only the file's last component is shown, in curly quotes: "/photos/trip/a.png" gives “a.png”.
std::string quoted(const std::string& path)
{
    return "\u201c" + QFileInfo(QString::fromStdString(path)).fileName().toStdString() + "\u201d";
}

// A picture larger than kit keeps decoded is held scaled down, beside its encoded bytes.
Result<Image> readImage(QByteArray bytes, const std::string& what)
{
    auto decoded = detail::decodePicture(bytes, detail::keptPictureArea, what);
    if (!decoded)
        return decoded.error();
    // A picture small enough comes back at its own size and is held whole at scale 1; any other
    // comes back with fewer pixels than `size`, and the bytes are kept so that the full picture
    // can still be encoded.
    if (decoded.value().pixels.size() == decoded.value().size)
        return detail::makeImage(std::move(decoded.value().pixels), 1);
    auto data = std::make_shared<detail::ImageData>();
    data->pixels = std::move(decoded.value().pixels);
    data->encodedSource = std::make_shared<const QByteArray>(std::move(bytes));
    data->encodedPixelSize = decoded.value().size;
    return Image(std::move(data));
}

Result<std::vector<uint8_t>> encode(const QImage& pixels, const char* format, int quality)
{
    // A null image would make the writer fail; this gives a clearer message first.
    if (pixels.isNull())
        return imageError(encodingFailed, "An empty image has no encoded data.");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // PNG passes -1, Qt's default quality; JPEG passes a percentage.
    writer.setQuality(quality);
    if (!writer.write(pixels))
        return imageError(encodingFailed, "The image could not be encoded: " + writer.errorString().toStdString());
    // The bytes are copied out, because the QByteArray dies with this function.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

namespace detail {

Image makeImage(QImage pixels, double scale, ImageRenderingMode mode)
{
    // Callers get the shared empty image, not an ImageData holding null pixels.
    if (pixels.isNull())
        return Image();
    auto data = std::make_shared<ImageData>();
    if (pixels.format() != QImage::Format_ARGB32_Premultiplied)
        pixels.convertTo(QImage::Format_ARGB32_Premultiplied);
    data->pixels = std::move(pixels);
    // A scale of zero or less would make `size` divide by zero or go negative, so it falls back to
    // 1.
    data->scale = scale > 0 ? scale : 1;
    data->renderingMode = mode;
    return Image(std::move(data));
}

const QImage& qimage(const Image& image)
{
    // Returning a reference needs an object that outlives the call, so the empty image answers
    // with this static null QImage.
    static const QImage none;
    return image.data() ? image.data()->pixels : none;
}

Result<QImage> fullResolutionPixels(const Image& image)
{
    const ImageData* data = image.data();
    // Pictures held whole, and the empty image, need no second decode: the held pixels are already
    // full size.
    if (!data || !data->encodedSource)
        return qimage(image);
    auto decoded = decodePicture(*data->encodedSource, 0, "data");
    if (!decoded)
        return decoded.error();
    return std::move(decoded.value().pixels);
}

} // namespace detail

bool Image::isEmpty() const { return !data_ || data_->pixels.isNull(); }

Size Image::size() const
{
    if (isEmpty())
        return {};
    // 3000 by 2000 pixels at scale 2 gives 1500 by 1000 points; a large picture counts from
    // `encodedPixelSize`, so its size in points is the full picture's, not the size of the smaller
    // copy held.
    return {pixelWidth() / data_->scale, pixelHeight() / data_->scale};
}

double Image::scale() const { return data_ ? data_->scale : 1; }

int Image::pixelWidth() const
{
    if (isEmpty())
        return 0;
    return data_->encodedSource ? data_->encodedPixelSize.width() : data_->pixels.width();
}

int Image::pixelHeight() const
{
    if (isEmpty())
        return 0;
    return data_->encodedSource ? data_->encodedPixelSize.height() : data_->pixels.height();
}

Rgba Image::pixel(int x, int y) const
{
    if (isEmpty() || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return {};
    // A picture held scaled down answers with the held pixel that covers this one.
    const QImage& held = data_->pixels;
    // A 4000-pixel-wide picture held 1000 wide maps x = 2999 to 2999 × 1000 / 4000 = 749. The
    // product is taken in 64 bits because a large width times a large coordinate can pass the
    // range of int.
    int heldX = static_cast<int>(int64_t(x) * held.width() / pixelWidth());
    int heldY = static_cast<int>(int64_t(y) * held.height() / pixelHeight());
    QRgb straight = qUnpremultiply(reinterpret_cast<const QRgb*>(held.constScanLine(heldY))[heldX]);
    return {qRed(straight) / 255.0, qGreen(straight) / 255.0, qBlue(straight) / 255.0, qAlpha(straight) / 255.0};
}

ImageRenderingMode Image::renderingMode() const
{
    return data_ ? data_->renderingMode : ImageRenderingMode::automatic;
}

Image Image::withRenderingMode(ImageRenderingMode mode) const
{
    if (isEmpty() || mode == renderingMode())
        return *this;
    // Copying the ImageData leaves `pixels`, `vectorSource` and `encodedSource` shared; only the
    // mode differs.
    auto copy = std::make_shared<detail::ImageData>(*data_); // the pixels stay shared
    copy->renderingMode = mode;
    return Image(std::move(copy));
}

bool Image::isSymbol() const { return data_ && data_->symbol; }

bool Image::isTemplate() const
{
    switch (renderingMode()) {
    case ImageRenderingMode::alwaysTemplate:
        // An empty image is never a template, even when asked to be one.
        return !isEmpty();
    case ImageRenderingMode::alwaysOriginal:
        return false;
    case ImageRenderingMode::automatic:
        return isSymbol();
    }
    // Reached only by a value outside the enum's three members.
    return false;
}

Result<Image> Image::fromFile(const std::string& path)
{
    QFileInfo info(QString::fromStdString(path));
    if (!info.exists())
        return imageError(fileNotFound, "The file " + quoted(path) + " couldn\u2019t be opened because there is no such file.");
    if (info.isDir())
        return imageError(unreadable, "The image " + quoted(path) + " could not be read: it is a folder");
    if (!info.isFile())
        return imageError(unreadable, "The image " + quoted(path) + " could not be read: it is not a regular file");
    // Read as every picked file is: an open that cannot wait, and the opened file told again, so that a
    // pipe swapped in after the checks above cannot hold the main thread. What does not start as a picture
    // is not read further.
    const URL url = URL::fileURLWithPath(path);
    // Only the first `pictureSignatureLength` bytes are read here, so that a file in no picture
    // format is turned away before the whole of it is loaded.
    auto head = FileManager::defaultManager().leadingBytesOfFile(url, detail::pictureSignatureLength);
    if (!head)
        return imageError(unreadable, "The image " + quoted(path) + " could not be read: " + head.error().localizedDescription);
    const Data& start = head.value();
    if (!detail::startsLikeAPicture(QByteArray(reinterpret_cast<const char*>(start.data()), static_cast<qsizetype>(start.size()))))
        return imageError(unreadable, "The image " + quoted(path) + " could not be read: it is in no picture format");
    auto contents = FileManager::defaultManager().contentsOfFile(url);
    if (!contents)
        return imageError(unreadable, "The image " + quoted(path) + " could not be read: " + contents.error().localizedDescription);
    QByteArray bytes;
    {
        // The Data is moved into this block so that it is destroyed at the closing brace, once its
        // bytes are in the QByteArray.
        Data data = std::move(contents).value();
        bytes = QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    } // the read's own buffer goes before decoding begins
    return readImage(std::move(bytes), quoted(path));
}

Result<Image> Image::fromData(const std::vector<uint8_t>& bytes)
{
    // The bytes are copied, since `readImage` may keep them as the encoded source of a large
    // picture.
    QByteArray array(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return readImage(std::move(array), "data");
}

Result<std::vector<uint8_t>> Image::pngData() const
{
    // For a large picture this decodes the full picture again, so the PNG is at the picture's full
    // size and not at the size of the smaller copy held.
    auto pixels = detail::fullResolutionPixels(*this);
    if (!pixels)
        return pixels.error();
    return encode(pixels.value(), "png", -1);
}

Result<std::vector<uint8_t>> Image::jpegData(double quality) const
{
    auto pixels = detail::fullResolutionPixels(*this);
    if (!pixels)
        return pixels.error();
    // JPEG has no alpha: transparent parts become black, as the platform's encoder gives them. Qt's
    // encoder reads premultiplied pixels as they are, which is the same, without a copy of the picture.
    int percent = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    // The quality is clamped and rounded to a percentage: 0.853 gives 85, 1.7 gives 100, and -0.2
    // gives 0.
    return encode(pixels.value(), "jpeg", percent);
}

Result<void> Image::writePNG(const std::string& path) const
{
    auto bytes = pngData();
    if (!bytes)
        return bytes.error();
    // QSaveFile writes beside the target and replaces it only on `commit`, so a failed save leaves
    // any earlier file at `path` as it was.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return imageError(writeFailed, "The file " + quoted(path) + " couldn\u2019t be saved: " + file.errorString().toStdString());
    const auto& data = bytes.value();
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
    if (!file.commit())
        return imageError(writeFailed, "The file " + quoted(path) + " couldn\u2019t be saved: " + file.errorString().toStdString());
    return Result<void>::success();
}

bool operator==(const Image& a, const Image& b)
{
    // An empty image equals only another empty image.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    if (a.data_ == b.data_)
        return true;
    const auto& x = *a.data_;
    const auto& y = *b.data_;
    if (x.renderingMode != y.renderingMode || x.symbol != y.symbol)
        return false;
    // Symbols compare by identity alone; their pixels are never compared.
    if (x.symbol)
        return x.symbolIdentity == y.symbolIdentity;
    // The comparison covers pixel contents, scale and full encoded size; `vectorSource` is not
    // compared.
    return x.scale == y.scale && x.encodedPixelSize == y.encodedPixelSize && x.pixels == y.pixels;
}

} // namespace kit
