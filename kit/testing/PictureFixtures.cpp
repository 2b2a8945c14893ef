/*
 * Writes test pictures with a fixed colour layout in several formats, and checks decoded images
 * against that layout. Colours are defined in upright coordinates by uprightColor. storedPixels
 * lays them out turned and mirrored per the EXIF orientation, so a reader that applies the
 * orientation shows them upright. writeFixturePicture picks the encoder by file extension: libheif
 * for HEIF, with the orientation passed in the encoding options; a hand-built GIF; and Qt's image
 * writer for the rest, with an EXIF segment spliced into turned JPEGs. uprightMismatch probes the
 * centre of each quarter, with a tolerance for lossy formats.
 */
#include "kit/testing/PictureFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <libheif/heif.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace kit::testing {

namespace {

// Every failure here shares one domain and code 1; only the description differs.
Error fixtureError(const std::string& description) { return Error{"kit.testing.picture", 1, description}; }

// Uses integer halves. For 64 × 48, rows 24 to 47 are blue; in rows 0 to 23, columns 0 to 31 are
// red and columns 32 to 63 are green. For odd sizes, the middle row or column falls in the lower
// or right part.
QRgb uprightColor(const PictureRecipe& recipe, int x, int y)
{
    if (y >= recipe.height / 2)
        return qRgb(0, 0, 255);
    return x < recipe.width / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0);
}

// Orientations 5 to 8 swap the stored width and height; any value above 8 also counts as turned.
bool turnsAQuarter(int orientation) { return orientation >= 5; }

// Where the stored pixel (x, y) is shown once the orientation is applied.
QPoint shownAt(int orientation, int x, int y, int storedWidth, int storedHeight)
{
    // Example for orientation 6 with a 48 × 64 stored image (64 × 48 upright): stored (0, 0) is
    // shown at (64 − 1 − 0, 0) = (63, 0), the top-right corner. Orientation 1 and any value
    // outside 2 to 8 map each pixel to itself.
    switch (orientation) {
    case 2: return {storedWidth - 1 - x, y};
    case 3: return {storedWidth - 1 - x, storedHeight - 1 - y};
    case 4: return {x, storedHeight - 1 - y};
    case 5: return {y, x};
    case 6: return {storedHeight - 1 - y, x};
    case 7: return {storedHeight - 1 - y, storedWidth - 1 - x};
    case 8: return {y, storedWidth - 1 - x};
    default: return {x, y};
    }
}

// Walks the stored grid and asks where each pixel is shown, then takes the upright colour there.
// This gives every stored pixel exactly one colour without needing the inverse transform. With
// orientation 6 and a 64 × 48 recipe, the stored image is 48 × 64.
QImage storedPixels(const PictureRecipe& recipe)
{
    int width = turnsAQuarter(recipe.orientation) ? recipe.height : recipe.width;
    int height = turnsAQuarter(recipe.orientation) ? recipe.width : recipe.height;
    QImage stored(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 holds each pixel as one 32-bit value, so a scanline can be addressed as
        // QRgb.
        auto* line = reinterpret_cast<QRgb*>(stored.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QPoint shown = shownAt(recipe.orientation, x, y, width, height);
            line[x] = uprightColor(recipe, shown.x(), shown.y());
        }
    }
    return stored;
}

// An APP1 segment with one EXIF entry, the orientation, spliced in after the JPEG's start marker.
QByteArray withOrientationTag(const QByteArray& jpeg, int orientation)
{
    const char tiff[] = {'M', 'M', 0, 42, 0, 0, 0, 8,                                       // big-endian, IFD at 8
                         0, 1,                                                              // one entry
                         0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, static_cast<char>(orientation), 0, 0, // Orientation
                         0, 0, 0, 0};                                                       // no next IFD
    // The explicit length of 6 keeps both NUL bytes, which a plain string literal would cut off.
    QByteArray exif = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
    // The segment length counts its own two length bytes but not the marker. Here that is 6 + 26 =
    // 32 bytes of EXIF, giving 34.
    int length = static_cast<int>(exif.size()) + 2;
    QByteArray app1;
    // The length is written high byte first.
    app1.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF)).append(exif);
    // left(2) is the start-of-image marker, so the new APP1 becomes the first segment and whatever
    // Qt wrote follows it.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// GIF, which Qt reads but does not write: a four-colour palette and LZW codes that never grow past three
// bits (a clear code after every second pixel), so no table needs keeping.
QByteArray gifOf(const QImage& pixels)
{
    // Any colour with red becomes 0; otherwise any colour with green becomes 1; everything else
    // becomes 2. This covers the three colours uprightColor produces.
    auto index = [](QRgb color) { return qRed(color) ? 0 : qGreen(color) ? 1 : 2; };
    QByteArray codes;
    uint32_t bits = 0;
    int bitCount = 0;
    // Packs 3-bit codes least significant bit first, as GIF's LZW stream requires. Eight codes
    // fill 24 bits and flush exactly three bytes.
    auto put = [&](int code) {
        bits |= uint32_t(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            codes.append(char(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    // With a minimum code size of 2, the clear code is 4 and the end code is 5. For a 2 × 2 image,
    // the codes are clear, p, p, clear, p, p, end: 7 codes and 21 bits, giving two full bytes and
    // a partial third.
    const int clear = 4, end = 5;
    int sinceClear = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            if (sinceClear % 2 == 0)
                put(clear);
            put(index(pixels.pixel(x, y)));
            ++sinceClear;
        }
    put(end);
    // The last partial byte is padded with zero bits.
    if (bitCount > 0)
        codes.append(char(bits & 0xFF));

    // GIF stores 16-bit fields low byte first.
    auto word = [](int value) { return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char(value >> 8)); };
    QByteArray gif("GIF89a");
    gif += word(pixels.width()) + word(pixels.height());
    gif += QByteArray("\xF1\x00\x00", 3); // a global palette of 4 colours
    gif += QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00", 12);
    // An image descriptor at (0, 0) covering the whole picture, with no local palette.
    gif += QByteArray("\x2C", 1) + word(0) + word(0) + word(pixels.width()) + word(pixels.height()) + QByteArray(1, 0);
    gif += QByteArray(1, 2); // the LZW minimum code size
    // The code stream is split into sub-blocks of at most 255 bytes, each prefixed by its length.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        QByteArray block = codes.mid(at, 255);
        gif += QByteArray(1, char(block.size())) + block;
    }
    // A zero-length sub-block ends the image data, and ';' is the trailer.
    gif += QByteArray(1, 0) + QByteArray(";", 1);
    return gif;
}

// Turns a libheif status into a Result, prefixing the library's message.
Result<void> check(const heif_error& error)
{
    if (error.code == heif_error_Ok)
        return Result<void>::success();
    return fixtureError(std::string("libheif: ") + error.message);
}

// Each raw libheif handle is wrapped in a unique_ptr as soon as it exists, so every early return
// frees what was made so far. The pixels are encoded as HEVC at quality 90, as already laid out by
// storedPixels.
Result<void> writeHeif(const std::string& path, const QImage& stored, int orientation)
{
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    if (auto found = check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)); !found)
        return found;
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 90);
    heif_encoder_set_parameter_string(encoder.get(), "preset", "ultrafast");

    heif_image* rawImage = nullptr;
    if (auto made = check(heif_image_create(stored.width(), stored.height(), heif_colorspace_RGB,
                                            heif_chroma_interleaved_RGB, &rawImage));
        !made)
        return made;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    // A single interleaved plane at 8 bits per channel holds the RGB triples.
    if (auto added = check(heif_image_add_plane(image.get(), heif_channel_interleaved, stored.width(), stored.height(), 8));
        !added)
        return added;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Converting to RGB888 gives 3 bytes per pixel, matching the interleaved layout. Rows are
    // copied one at a time because libheif's stride can differ from Qt's bytes per line.
    QImage rgb = stored.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + static_cast<ptrdiff_t>(y) * stride, rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 3);

    std::unique_ptr<heif_encoding_options, decltype(&heif_encoding_options_free)> options(heif_encoding_options_alloc(),
                                                                                         heif_encoding_options_free);
    options->image_orientation = static_cast<heif_orientation>(orientation);
    if (auto encoded = check(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), nullptr));
        !encoded)
        return encoded;
    return check(heif_context_write_to_file(context.get(), path.c_str()));
}

// Fails on an open error or a short write. WriteOnly replaces any existing file.
Result<void> writeBytes(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return fixtureError("could not write " + path);
    return Result<void>::success();
}

// Encodes in memory so a JPEG can be patched before it reaches disk. `format` must be one of Qt's
// format names, such as "jpeg" or "tiff". WebP is written at quality 100, everything else at 95.
Result<QByteArray> encodedWithQt(const QImage& stored, const QByteArray& format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(format == "webp" ? 100 : 95);
    if (!writer.write(stored))
        return fixtureError("Qt could not write " + format.toStdString() + ": " + writer.errorString().toStdString());
    return bytes;
}

} // namespace

// Scales the 0–255 channels to 0–1 with full alpha.
Rgba pictureColorAt(const PictureRecipe& recipe, int x, int y)
{
    QRgb color = uprightColor(recipe, x, y);
    return {qRed(color) / 255.0, qGreen(color) / 255.0, qBlue(color) / 255.0, 1};
}

// The size is checked first. The probes for 64 × 48 are (16, 12), (48, 12), (16, 36) and (48, 36),
// expecting red, green, blue and blue. Each channel may differ by under 0.2, about 51 of 255.
std::optional<std::string> uprightMismatch(const Image& image, const PictureRecipe& recipe)
{
    auto size = [](int width, int height) { return std::to_string(width) + " \u00d7 " + std::to_string(height); };
    if (image.pixelWidth() != recipe.width || image.pixelHeight() != recipe.height)
        return "the picture is " + size(image.pixelWidth(), image.pixelHeight()) + ", not " + size(recipe.width, recipe.height);
    for (auto [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
        int x = static_cast<int>(recipe.width * fx), y = static_cast<int>(recipe.height * fy);
        Rgba expected = pictureColorAt(recipe, x, y), seen = image.pixel(x, y);
        auto near = [](double a, double b) { return std::abs(a - b) < 0.2; };
        if (!near(seen.red, expected.red) || !near(seen.green, expected.green) || !near(seen.blue, expected.blue))
            return "the pixel at " + std::to_string(x) + ", " + std::to_string(y) + " is not the recipe's colour";
    }
    return std::nullopt;
}

Result<void> writeFixturePicture(const std::string& path, const PictureRecipe& recipe)
{
    // Lowercased, so "JPG" and "jpg" are treated alike. The suffix is taken after the last dot.
    QByteArray extension = QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1();
    bool tagged = extension == "jpg" || extension == "jpeg" || extension == "jpe" || extension == "heic" ||
                  extension == "heif" || extension == "hif";
    // Rejected before anything is written: only these formats carry an orientation.
    if (recipe.orientation != 1 && !tagged)
        return fixtureError("only JPEG and HEIF fixtures are stored turned");
    QImage stored = storedPixels(recipe);
    if (extension == "heic" || extension == "heif" || extension == "hif")
        return writeHeif(path, stored, recipe.orientation);
    if (extension == "gif")
        return writeBytes(path, gifOf(stored));
    // Maps jpg and jpe to "jpeg" and tif to "tiff"; other extensions pass through as Qt format
    // names. An extension Qt cannot write fails in encodedWithQt.
    QByteArray format = extension == "jpg" || extension == "jpe" ? QByteArray("jpeg") : extension == "tif" ? QByteArray("tiff") : extension;
    auto bytes = encodedWithQt(stored, format);
    if (!bytes)
        return bytes.error();
    // Only a turned JPEG gets the spliced tag; an orientation-1 JPEG is written exactly as Qt
    // produced it.
    return writeBytes(path, format == "jpeg" && recipe.orientation != 1 ? withOrientationTag(bytes.value(), recipe.orientation)
                                                                          : bytes.value());
}

} // namespace kit::testing
