#include "kit/graphics/Image.h"

#include "kit/graphics/ImageData.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

const char* const errorDomain = "kit.image";

enum ImageErrorCode : long { fileNotFound = 1, unreadable = 2, encodingFailed = 3, writeFailed = 4 };

Error imageError(ImageErrorCode code, std::string description)
{
    return Error{errorDomain, code, std::move(description)};
}

std::string quoted(const std::string& path)
{
    return "\u201c" + QFileInfo(QString::fromStdString(path)).fileName().toStdString() + "\u201d";
}

Result<Image> readImage(QImageReader& reader, const std::string& what)
{
    reader.setAutoTransform(true);
    QImage pixels = reader.read();
    if (pixels.isNull())
        return imageError(unreadable, "The image " + what + " could not be read: " + reader.errorString().toStdString());
    return detail::makeImage(std::move(pixels), 1);
}

Result<std::vector<uint8_t>> encode(const QImage& pixels, const char* format, int quality)
{
    if (pixels.isNull())
        return imageError(encodingFailed, "An empty image has no encoded data.");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(pixels))
        return imageError(encodingFailed, "The image could not be encoded: " + writer.errorString().toStdString());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

namespace detail {

Image makeImage(QImage pixels, double scale, ImageRenderingMode mode)
{
    if (pixels.isNull())
        return Image();
    auto data = std::make_shared<ImageData>();
    if (pixels.format() != QImage::Format_ARGB32_Premultiplied)
        pixels.convertTo(QImage::Format_ARGB32_Premultiplied);
    data->pixels = std::move(pixels);
    data->scale = scale > 0 ? scale : 1;
    data->renderingMode = mode;
    return Image(std::move(data));
}

const QImage& qimage(const Image& image)
{
    static const QImage none;
    return image.data() ? image.data()->pixels : none;
}

} // namespace detail

bool Image::isEmpty() const { return !data_ || data_->pixels.isNull(); }

Size Image::size() const
{
    if (isEmpty())
        return {};
    return {data_->pixels.width() / data_->scale, data_->pixels.height() / data_->scale};
}

double Image::scale() const { return data_ ? data_->scale : 1; }
int Image::pixelWidth() const { return isEmpty() ? 0 : data_->pixels.width(); }
int Image::pixelHeight() const { return isEmpty() ? 0 : data_->pixels.height(); }

Rgba Image::pixel(int x, int y) const
{
    if (isEmpty() || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return {};
    QRgb straight = qUnpremultiply(reinterpret_cast<const QRgb*>(data_->pixels.constScanLine(y))[x]);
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
    auto copy = std::make_shared<detail::ImageData>(*data_); // the pixels stay shared
    copy->renderingMode = mode;
    return Image(std::move(copy));
}

bool Image::isSymbol() const { return data_ && data_->symbol; }

bool Image::isTemplate() const
{
    switch (renderingMode()) {
    case ImageRenderingMode::alwaysTemplate:
        return !isEmpty();
    case ImageRenderingMode::alwaysOriginal:
        return false;
    case ImageRenderingMode::automatic:
        return isSymbol();
    }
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
    // Opened here, so that a file it may not read says so (the reader would call it not found).
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return imageError(unreadable, "The image " + quoted(path) + " could not be read: " + file.errorString().toStdString());
    QImageReader reader(&file);
    return readImage(reader, quoted(path));
}

Result<Image> Image::fromData(const std::vector<uint8_t>& bytes)
{
    QByteArray array(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&array);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readImage(reader, "data");
}

Result<std::vector<uint8_t>> Image::pngData() const { return encode(detail::qimage(*this), "png", -1); }

Result<std::vector<uint8_t>> Image::jpegData(double quality) const
{
    // JPEG has no alpha: transparent parts become black, as the platform's encoder gives them.
    QImage opaque = detail::qimage(*this).convertToFormat(QImage::Format_RGB32);
    int percent = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    return encode(opaque, "jpeg", percent);
}

Result<void> Image::writePNG(const std::string& path) const
{
    auto bytes = pngData();
    if (!bytes)
        return bytes.error();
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
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    if (a.data_ == b.data_)
        return true;
    const auto& x = *a.data_;
    const auto& y = *b.data_;
    if (x.renderingMode != y.renderingMode || x.symbol != y.symbol)
        return false;
    if (x.symbol)
        return x.symbolIdentity == y.symbolIdentity;
    return x.scale == y.scale && x.pixels == y.pixels;
}

} // namespace kit
