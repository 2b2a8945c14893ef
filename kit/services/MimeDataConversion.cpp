/*
 * Converts between Qt's QMimeData and kit's pasteboard items in both directions. Reading lists the
 * URLs first, then content offers chosen from the format list, either loading their bytes now or
 * wrapping each in a promise that fetches its format later. Writing merges the representations of
 * all items into one QMimeData, which holds a single URL list, text and image.
 */
#include "kit/services/MimeDataConversion.h"

#include "kit/graphics/ImageData.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>

namespace kit::detail {

namespace {

Data toData(const QByteArray& bytes) { return Data(bytes.begin(), bytes.end()); }

QByteArray toBytes(const Data& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

void addURLItems(const QMimeData& mimeData, std::vector<PasteboardItem>& items)
{
    // Local files become file URLs by path. Other URLs are kept only when their fully encoded form
    // parses, and the rest are dropped.
    for (const QUrl& qurl : mimeData.urls()) {
        if (qurl.isLocalFile()) {
            items.push_back(PasteboardItem::url(URL::fileURLWithPath(qurl.toLocalFile().toStdString())));
        } else if (auto url = URL::string(qurl.toString(QUrl::FullyEncoded).toStdString())) {
            items.push_back(PasteboardItem::url(*url));
        }
    }
}

// These two formats are not read as raw bytes: Qt's own image is re-encoded as PNG, and text comes
// through mimeData.text().
constexpr const char* qtImageFormat = "application/x-qt-image";
constexpr const char* textFormat = "text/plain";

// A representation the data offers, by its format.
struct Offer {
    ContentType type;
    QString format;
};

// Beside the URLs, in this order: the first image format kit knows (else Qt's own picture, as PNG),
// every movie format, and the text unless URLs came with it. Read from the list of formats alone.
std::vector<Offer> contentOffers(const QMimeData& mimeData)
{
    std::vector<Offer> offers;
    const QStringList formats = mimeData.formats();
    auto typeOf = [](const QString& format) { return ContentType::fromMIMEType(format.toStdString()); };
    for (const QString& format : formats) {
        auto type = typeOf(format);
        if (type && type->conformsTo(ContentType::image())) {
            offers.push_back({*type, format});
            // Stops at the first known image format in list order, so only one image
            // representation is offered even when several image formats are present.
            break;
        }
    }
    if (offers.empty() && formats.contains(QLatin1String(qtImageFormat)))
        offers.push_back({ContentType::png(), QLatin1String(qtImageFormat)});
    for (const QString& format : formats) {
        auto type = typeOf(format);
        if (type && type->conformsTo(ContentType::movie()))
            offers.push_back({*type, format});
    }
    if (mimeData.hasText() && !mimeData.hasUrls())
        offers.push_back({ContentType::plainText(), QLatin1String(textFormat)});
    return offers;
}

Result<Data> pngOfQtImage(const QMimeData& mimeData)
{
    QImage picture = qvariant_cast<QImage>(mimeData.imageData());
    QByteArray png;
    QBuffer buffer(&png);
    // A null picture, a buffer that will not open or a failed encode all report that PNG cannot be
    // loaded.
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return cannotLoadRepresentationError(ContentType::png().identifier());
    return toData(png);
}

QUrl toQt(const URL& url)
{
    if (url.isFileURL())
        return QUrl::fromLocalFile(QString::fromStdString(url.path()));
    return QUrl(QString::fromStdString(url.absoluteString()), QUrl::StrictMode);
}

struct Collected {
    QList<QUrl> urls;
    QStringList texts;
    std::optional<Image> image;
};

void collect(const std::string& identifier, const PasteboardValue& content, Collected& collected, QMimeData& mimeData)
{
    // A representation that fails to read is skipped, and the others are still collected.
    auto read = content.read();
    if (!read)
        return;
    const ProvidedItem& value = read.value();
    ContentType type(identifier);
    if (const auto* url = std::get_if<URL>(&value)) {
        collected.urls.push_back(toQt(*url));
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        collected.texts.push_back(QString::fromStdString(*text));
    } else if (const auto* image = std::get_if<Image>(&value)) {
        // Only the first image across all items is kept.
        if (!collected.image)
            collected.image = *image;
    } else if (const auto* data = std::get_if<Data>(&value)) {
        // Plain-text bytes join the texts as UTF-8. Other bytes go out under the type's preferred
        // MIME type, and are dropped when the type has none.
        if (type.conformsTo(ContentType::plainText()))
            collected.texts.push_back(QString::fromUtf8(toBytes(*data)));
        else if (auto mime = type.preferredMIMEType())
            mimeData.setData(QString::fromStdString(*mime), toBytes(*data));
    }
}

} // namespace

Result<Data> dataOfFormat(const QMimeData& mimeData, const QString& format)
{
    if (format == QLatin1String(qtImageFormat))
        return pngOfQtImage(mimeData);
    if (format == QLatin1String(textFormat))
        return toData(mimeData.text().toUtf8());
    return toData(mimeData.data(format));
}

std::vector<PasteboardItem> itemsFromMimeData(const QMimeData& mimeData)
{
    std::vector<PasteboardItem> items;
    addURLItems(mimeData, items);
    for (const Offer& offer : contentOffers(mimeData)) {
        // Text becomes a string item taken from mimeData.text(), not from bytes.
        if (offer.type == ContentType::plainText()) {
            items.push_back(PasteboardItem::string(mimeData.text().toStdString()));
            continue;
        }
        // Each offer becomes its own item with one representation; an offer whose bytes fail to
        // load is left out.
        if (auto data = dataOfFormat(mimeData, offer.format))
            items.push_back({{{offer.type.identifier(), ProvidedItem(std::move(data).value())}}});
    }
    return items;
}

std::vector<PasteboardItem> offeredItemsFromMimeData(const QMimeData& mimeData, FormatFetch fetch)
{
    std::vector<PasteboardItem> items;
    addURLItems(mimeData, items);
    for (const Offer& offer : contentOffers(mimeData)) {
        // Nothing is read here: each promise holds its own copy of the fetch and calls it with its
        // format when read.
        auto promise = PasteboardValue::promised([fetch, format = offer.format] { return fetch(format); });
        items.push_back({{{offer.type.identifier(), std::move(promise)}}});
    }
    return items;
}

std::unique_ptr<QMimeData> mimeDataFromItems(const std::vector<PasteboardItem>& items)
{
    auto mimeData = std::make_unique<QMimeData>();
    Collected collected;
    for (const auto& item : items) {
        for (const auto& [identifier, value] : item.representations)
            collect(identifier, value, collected, *mimeData);
    }
    if (!collected.urls.isEmpty())
        mimeData->setUrls(collected.urls);
    // All texts go out as one, separated by newlines, so "a" and "b" become two lines.
    if (!collected.texts.isEmpty())
        mimeData->setText(collected.texts.join(QLatin1Char('\n')));
    // An empty image is not set.
    if (collected.image && !collected.image->isEmpty())
        mimeData->setImageData(qimage(*collected.image));
    return mimeData;
}

} // namespace kit::detail
