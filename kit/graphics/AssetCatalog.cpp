/*
 * Looks up named colours and images as files under one catalogue folder. Colours come from JSON
 * objects holding hex strings. Images come from SVG outlines rendered at a requested scale, with
 * an optional JSON file beside each SVG that chooses template rendering. The folder is the one
 * useDirectory stored, else the environment variable, else the source tree, and every lookup
 * rebuilds its path from directory(). Names pass isValidName before any path is built, and
 * rendered images are cached per name and scale behind a mutex.
 */
#include "kit/graphics/AssetCatalog.h"

#include "kit/graphics/AssetSourceFolder.h"
#include "kit/graphics/ImageData.h"
#include "kit/graphics/VectorImage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace kit {

namespace {

// Joins the catalogue folder, a subfolder and the name with its extension: folder "/a", "colors",
// "accent" and ".json" give "/a/colors/accent.json".
QString assetPath(const std::string& folder, const std::string& name, const char* extension)
{
    return QString::fromStdString(AssetCatalog::directory() + "/" + folder + "/" + name + extension);
}

// Gives nothing when the file cannot be read, and also when it parses to anything but a JSON
// object, such as an array or malformed text.
std::optional<QJsonObject> readJsonObject(const QString& path)
{
    auto bytes = detail::readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Rgba> parseHexColor(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?$"));
    auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Example: "#FF8000" captures "FF8000", so rgb is 0xFF8000 and the channels are 255, 128 and
    // 0, giving 1, about 0.502 and 0. With no second capture, alpha is 255, which gives 1.
    uint rgb = match.captured(1).toUInt(nullptr, 16);
    uint alpha = match.captured(2).isEmpty() ? 255 : match.captured(2).toUInt(nullptr, 16);
    return Rgba{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha / 255.0};
}

// A missing SVG, or one whose size cannot be read, gives the empty image. A missing or unreadable
// options file just means automatic rendering.
Image loadImage(const std::string& name, double scale)
{
    auto svg = detail::readFileBytes(assetPath("images", name, ".svg"));
    if (!svg)
        return Image();
    auto size = detail::vectorSize(*svg);
    if (!size)
        return Image();
    // An image drawn in its view's tint, like the platform's template images, says so beside its art.
    auto options = readJsonObject(assetPath("images", name, ".json"));
    bool isTemplate = options && options->value(QStringLiteral("renderingMode")).toString() == QStringLiteral("template");
    auto data = detail::renderVectorImage(*svg, *size, scale,
                                          isTemplate ? ImageRenderingMode::alwaysTemplate : ImageRenderingMode::automatic);
    return data ? Image(std::move(data)) : Image();
}

// Empty until useDirectory stores a path, after which directory() returns that path and ignores
// the environment.
std::optional<std::string>& settledDirectory()
{
    static std::optional<std::string> directory;
    return directory;
}

} // namespace

std::string AssetCatalog::directory()
{
    if (settledDirectory())
        return *settledDirectory();
    // An empty variable counts as unset, so the lookup falls through to the source folder.
    const char* overridden = std::getenv(directoryVariable);
    if (overridden && *overridden)
        return overridden;
    return sourceDirectory();
}

std::string AssetCatalog::sourceDirectory() { return detail::assetSourceFolder; }

bool AssetCatalog::holdsCatalogue(const std::string& path)
{
    // The error_code overload keeps a missing or unreadable path from throwing; such a path just
    // gives false.
    std::error_code error;
    for (const char* folder : {"colors", "images", "symbols"}) {
        if (!std::filesystem::is_directory(std::filesystem::path(path) / folder, error))
            return false;
    }
    return true;
}

void AssetCatalog::useDirectory(const std::string& path) { settledDirectory() = path; }

bool AssetCatalog::isValidName(const std::string& name)
{
    // The first character excludes '.', and '/' is never allowed, so names like "../x" or
    // ".hidden" never reach a file path.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    return pattern.match(QString::fromStdString(name)).hasMatch();
}

std::optional<Color> AssetCatalog::color(const std::string& name)
{
    if (!isValidName(name))
        return std::nullopt;
    auto object = readJsonObject(assetPath("colors", name, ".json"));
    if (!object)
        return std::nullopt;
    // A missing or malformed light value gives no colour at all. A missing or malformed dark value
    // falls back to the light one, which gives a plain colour.
    auto light = parseHexColor(object->value(QStringLiteral("light")).toString());
    if (!light)
        return std::nullopt;
    auto dark = parseHexColor(object->value(QStringLiteral("dark")).toString());
    return Color::dynamic(*light, dark.value_or(*light));
}

Image AssetCatalog::image(const std::string& name, double scale)
{
    // Checked before taking the lock, so a rejected request neither waits nor enters the cache.
    if (!isValidName(name) || scale <= 0)
        return Image();
    static std::mutex mutex;
    // Keyed by name and scale, so one image at scales 2 and 3 is rendered and kept twice. Entries
    // are never removed, and the empty image from a failed load is cached too, so its files are
    // not read again.
    static std::map<std::pair<std::string, double>, Image> cache;
    // The lock stays held through loading, so concurrent requests for any image wait while one
    // renders.
    std::lock_guard lock(mutex);
    auto key = std::pair{name, scale};
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    Image image = loadImage(name, scale);
    cache.emplace(key, image);
    return image;
}

} // namespace kit
