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
    for (const QUrl& qurl : mimeData.urls()) {
        if (qurl.isLocalFile()) {
            items.push_back(PasteboardItem::url(URL::fileURLWithPath(qurl.toLocalFile().toStdString())));
        } else if (auto url = URL::string(qurl.toString(QUrl::FullyEncoded).toStdString())) {
            items.push_back(PasteboardItem::url(*url));
        }
    }
}

// The first image format kit knows, as its bytes; else Qt's own picture, written as PNG.
void addImageItem(const QMimeData& mimeData, std::vector<PasteboardItem>& items)
{
    for (const QString& format : mimeData.formats()) {
        auto type = ContentType::fromMIMEType(format.toStdString());
        if (type && type->conformsTo(ContentType::image())) {
            items.push_back({{{type->identifier(), toData(mimeData.data(format))}}});
            return;
        }
    }
    if (!mimeData.hasImage())
        return;
    QImage picture = qvariant_cast<QImage>(mimeData.imageData());
    QByteArray png;
    QBuffer buffer(&png);
    if (!picture.isNull() && buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"))
        items.push_back({{{ContentType::png().identifier(), toData(png)}}});
}

void addMovieItems(const QMimeData& mimeData, std::vector<PasteboardItem>& items)
{
    for (const QString& format : mimeData.formats()) {
        auto type = ContentType::fromMIMEType(format.toStdString());
        if (type && type->conformsTo(ContentType::movie()))
            items.push_back({{{type->identifier(), toData(mimeData.data(format))}}});
    }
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

void collect(const std::string& identifier, const ProvidedItem& value, Collected& collected, QMimeData& mimeData)
{
    ContentType type(identifier);
    if (const auto* url = std::get_if<URL>(&value)) {
        collected.urls.push_back(toQt(*url));
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        collected.texts.push_back(QString::fromStdString(*text));
    } else if (const auto* image = std::get_if<Image>(&value)) {
        if (!collected.image)
            collected.image = *image;
    } else if (const auto* data = std::get_if<Data>(&value)) {
        if (type.conformsTo(ContentType::plainText()))
            collected.texts.push_back(QString::fromUtf8(toBytes(*data)));
        else if (auto mime = type.preferredMIMEType())
            mimeData.setData(QString::fromStdString(*mime), toBytes(*data));
    }
}

} // namespace

std::vector<PasteboardItem> itemsFromMimeData(const QMimeData& mimeData)
{
    std::vector<PasteboardItem> items;
    addURLItems(mimeData, items);
    addImageItem(mimeData, items);
    addMovieItems(mimeData, items);
    if (mimeData.hasText() && !mimeData.hasUrls())
        items.push_back(PasteboardItem::string(mimeData.text().toStdString()));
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
    if (!collected.texts.isEmpty())
        mimeData->setText(collected.texts.join(QLatin1Char('\n')));
    if (collected.image && !collected.image->isEmpty())
        mimeData->setImageData(qimage(*collected.image));
    return mimeData;
}

} // namespace kit::detail
