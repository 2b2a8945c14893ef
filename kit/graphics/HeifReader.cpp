#include "kit/graphics/HeifReader.h"

#include "kit/graphics/PictureDecoder.h"

#include <libheif/heif.h>

#include <cstdint>

namespace kit::detail {

namespace {

// The reason only: the caller says which picture it was.
Error heifError(const heif_error& error) { return imageError(unreadable, error.message); }

// libheif gives R, G, B, A bytes; Qt's ARGB32 is one native-endian word, premultiplied. Rewritten in
// place, so that the picture is never held twice.
void convertToPremultipliedARGB32(uint8_t* plane, int width, int height, int stride)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* row = plane + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + 4 * x;
            QRgb argb = qPremultiply(qRgba(p[0], p[1], p[2], p[3]));
            *reinterpret_cast<QRgb*>(p) = argb;
        }
    }
}

} // namespace

struct HeifReader::Handle {
    QByteArray bytes; // libheif reads them in place
    heif_context* context = nullptr;
    heif_image_handle* primary = nullptr;
    ~Handle()
    {
        if (primary)
            heif_image_handle_release(primary);
        if (context)
            heif_context_free(context);
    }
};

bool isHeif(const QByteArray& bytes)
{
    if (bytes.size() < 12)
        return false;
    auto type = heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
    return type == heif_filetype_yes_supported;
}

Result<HeifReader> HeifReader::open(const QByteArray& bytes)
{
    auto handle = std::make_shared<Handle>();
    handle->bytes = bytes;
    handle->context = heif_context_alloc();
    heif_error read = heif_context_read_from_memory_without_copy(handle->context, handle->bytes.constData(),
                                                                 static_cast<size_t>(handle->bytes.size()), nullptr);
    if (read.code != heif_error_Ok)
        return heifError(read);
    heif_error primary = heif_context_get_primary_image_handle(handle->context, &handle->primary);
    if (primary.code != heif_error_Ok)
        return heifError(primary);
    // The size of the picture as shown: the boxes' size with a quarter turn applied.
    QSize size(heif_image_handle_get_width(handle->primary), heif_image_handle_get_height(handle->primary));
    return HeifReader(std::move(handle), size);
}

Result<QImage> HeifReader::read() const
{
    // libheif applies the file's rotation (irot) and mirroring (imir) unless told to ignore them.
    heif_image* image = nullptr;
    heif_error decoded = heif_decode_image(handle_->primary, &image, heif_colorspace_RGB,
                                           heif_chroma_interleaved_RGBA, nullptr);
    if (decoded.code != heif_error_Ok)
        return heifError(decoded);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    int width = heif_image_get_width(image, heif_channel_interleaved);
    int height = heif_image_get_height(image, heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0) {
        heif_image_release(image);
        return imageError(unreadable, "the file holds no picture");
    }
    convertToPremultipliedARGB32(plane, width, height, stride);
    auto release = [](void* owned) { heif_image_release(static_cast<heif_image*>(owned)); };
    return QImage(plane, width, height, stride, QImage::Format_ARGB32_Premultiplied, release, image);
}

} // namespace kit::detail
