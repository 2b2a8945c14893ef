/*
 * Saves movies and images into the photo library folder under names built from a timestamp.
 * saveVideo checks the file's leading bytes before placing it. saveImage encodes to PNG when any
 * pixel is not fully opaque and to JPEG otherwise, writes the result to a temporary file, then
 * places that file. Both go through placeUnderFreeName, which makes sure the folder exists, tries
 * numbered names until one is free and turns file errors into photo errors.
 */
#include "kit/photos/LibraryWriter.h"

#include "kit/foundation/FileError.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/UUID.h"
#include "kit/graphics/ImageData.h"
#include "kit/photos/PhotoLibrary.h"
#include "kit/photos/PhotosError.h"
#include "kit/services/ContentType.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>

namespace kit::photos {

namespace {

// Adding this to a Date's seconds since its reference date gives Unix time for time_t.
constexpr double referenceDateToUnixEpoch = 978307200;
constexpr int maximumNameAttempts = 10000;
constexpr double jpegQuality = 0.92;
// The longest of the containers' first bytes that `looksLikeMovie` tells.
constexpr size_t movieSignatureLength = 12;

std::string quoted(const std::string& text) { return "“" + text + "”"; }

// The first bytes of the movie containers the desktop meets: QuickTime and MPEG-4 boxes, AVI, Matroska.
bool looksLikeMovie(const unsigned char* header, size_t count)
{
    // ISO base media files start with a 4-byte size and then a 4-byte box type, so bytes 4…7 are
    // compared.
    static const std::array<const char*, 8> boxTypes = {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "uuid"};
    if (count >= 8) {
        for (const char* type : boxTypes) {
            if (std::memcmp(header + 4, type, 4) == 0)
                return true;
        }
    }
    if (count >= 12 && std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "AVI ", 4) == 0)
        return true;
    static const unsigned char matroska[] = {0x1A, 0x45, 0xDF, 0xA3};
    return count >= 4 && std::memcmp(header, matroska, 4) == 0;
}

Result<void> checkMovie(const URL& source)
{
    auto& files = FileManager::defaultManager();
    const std::string path = source.path();
    const auto notMovie = [&] {
        return photosError(PhotosErrorCode::invalidResource,
                           "The file " + quoted(source.lastPathComponent()) + " is not a movie that can be saved.");
    };
    // Anything but a regular file (a pipe would wait for a writer) is refused before it is opened.
    auto header = files.leadingBytesOfFile(source, movieSignatureLength);
    // A failed read of a path that exists but is not a regular file is reported as not a movie;
    // any other failure passes on the file error's description.
    if (!header) {
        if (files.fileExists(path) && !files.isRegularFile(path))
            return notMovie();
        return photosError(PhotosErrorCode::invalidResource, header.error().localizedDescription);
    }
    // A header shorter than 4 bytes matches none of the checks and is refused.
    if (!looksLikeMovie(header.value().data(), header.value().size()))
        return notMovie();
    return Result<void>::success();
}

Result<URL> ensureLibraryFolder()
{
    URL folder = PhotoLibrary::libraryFolder();
    auto made = FileManager::defaultManager().createDirectory(folder);
    if (made)
        return folder;
    std::error_code error;
    // The error_code overload keeps the check from throwing. If anything already exists at the
    // path, the message says a file is in its place; otherwise it appends the create error's text.
    const std::string reason = std::filesystem::exists(folder.path(), error)
                                   ? " because a file of that name is in its place."
                                   : ". " + made.error().localizedDescription;
    return photosError(PhotosErrorCode::libraryUnavailable,
                       "The photo library folder " + quoted(folder.path()) + " couldn’t be made" + reason);
}

Error placementError(const Error& failure, const std::string& name)
{
    // Only running out of space gets its own code; every other failure becomes internalError
    // carrying the file error's text.
    if (isFileError(failure, FileErrorCode::writeOutOfSpace))
        return photosError(PhotosErrorCode::notEnoughSpace,
                           "There isn’t enough space to save " + quoted(name) + " in the photo library.");
    return photosError(PhotosErrorCode::internalError,
                       quoted(name) + " couldn’t be saved in the photo library. " + failure.localizedDescription);
}

// Tries "base.ext", "base 2.ext", "base 3.ext"... until `place` finds a free name; `place` never replaces.
Result<URL> placeUnderFreeName(const std::string& baseName, const std::string& extension,
                               const std::function<Result<void>(const URL&)>& place)
{
    auto folder = ensureLibraryFolder();
    if (!folder)
        return folder.error();
    for (int attempt = 1; attempt <= maximumNameAttempts; ++attempt) {
        // The first attempt has no number: base "X" with extension "jpg" tries "X.jpg", then "X
        // 2.jpg", "X 3.jpg" and so on.
        std::string name = baseName + (attempt > 1 ? " " + std::to_string(attempt) : "") + "." + extension;
        URL destination = folder.value().appendingPathComponent(name);
        auto placed = place(destination);
        if (placed)
            return destination;
        // Only a name that is already taken moves on to the next number; any other error ends the
        // search at once.
        if (!isFileError(placed.error(), FileErrorCode::writeFileExists))
            return placementError(placed.error(), name);
    }
    return photosError(PhotosErrorCode::internalError, "No free name for " + quoted(baseName) + " in the photo library.");
}

// The source's own extension, in lower case, when it names a movie type; else ".mov".
std::string movieExtension(const URL& source)
{
    std::string extension = source.pathExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // E.g. "MP4" becomes "mp4" and is kept if it maps to a movie type; an unknown or non-movie
    // extension gives "mov".
    auto type = ContentType::fromFilenameExtension(extension);
    return type && type->conformsTo(ContentType::movie()) ? extension : "mov";
}

bool hasTransparency(const QImage& pixels)
{
    // A format without alpha counts as opaque without a scan; otherwise a single pixel with alpha
    // under 255 is enough. An image with an alpha channel whose pixels are all opaque therefore
    // goes to JPEG.
    if (!pixels.hasAlphaChannel())
        return false;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return true;
        }
    }
    return false;
}

} // namespace

std::string assetBaseName(Date date)
{
    // floor rounds a fractional second down, also before the epoch, rather than toward zero. The
    // name uses local time, as year-month-day hour.minute.second after assetNamePrefix.
    const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSinceReferenceDate + referenceDateToUnixEpoch));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", &local);
    return assetNamePrefix + std::string(text);
}

Result<URL> saveVideo(const URL& source, Date date)
{
    if (auto checked = checkMovie(source); !checked)
        return checked.error();
    // placeItem puts the source at each candidate name in turn; a name already taken makes the
    // loop try the next one.
    return placeUnderFreeName(assetBaseName(date), movieExtension(source), [&](const URL& destination) {
        return FileManager::defaultManager().placeItem(source, destination);
    });
}

Result<URL> saveImage(const Image& image, Date date)
{
    if (image.isEmpty())
        return photosError(PhotosErrorCode::invalidResource, "An empty image cannot be saved.");
    const bool transparent = hasTransparency(detail::qimage(image));
    auto encoded = transparent ? image.pngData() : image.jpegData(jpegQuality);
    if (!encoded)
        return photosError(PhotosErrorCode::invalidResource, encoded.error().localizedDescription);
    const std::string extension = transparent ? "png" : "jpg";
    auto& files = FileManager::defaultManager();
    // The temporary file gets a UUID name, so concurrent saves do not stage over one another.
    URL staged = files.temporaryDirectory().appendingPathComponent(UUID().uuidString() + "." + extension);
    if (auto written = files.write(encoded.value(), staged); !written)
        return placementError(written.error(), assetBaseName(date) + "." + extension);
    auto saved = placeUnderFreeName(assetBaseName(date), extension, [&](const URL& destination) {
        return files.placeItem(staged, destination);
    });
    (void)files.removeItem(staged);
    return saved;
}

void removeLeftoversOfInterruptedSaves(const URL& libraryFolder)
{
    // Delegates to FileManager, which is given the library's name prefix along with the folder.
    FileManager::defaultManager().removeAbandonedCopies(libraryFolder, assetNamePrefix);
}

} // namespace kit::photos
