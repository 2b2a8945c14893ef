#include "kit/testing/ClipboardOwnerStandIn.h"

#include "kit/services/DesktopPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <mutex>

namespace kit::testing {

struct ClipboardOwnerStandIn::Record {
    std::mutex mutex;
    std::vector<std::string> fetched;
};

namespace {

class CountingMimeData final : public QMimeData {
public:
    explicit CountingMimeData(std::shared_ptr<ClipboardOwnerStandIn::Record> record) : record_(std::move(record)) {}

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override
    {
        // The fetch is logged before the base class answers, so a format the data lacks still
        // counts.
        if (format != QLatin1String("text/uri-list")) {
            std::lock_guard lock(record_->mutex);
            record_->fetched.push_back(format.toStdString());
        }
        return QMimeData::retrieveData(format, type);
    }

private:
    std::shared_ptr<ClipboardOwnerStandIn::Record> record_;
};

} // namespace

ClipboardOwnerStandIn::ClipboardOwnerStandIn(std::vector<std::pair<std::string, Data>> formats, std::vector<URL> fileURLs)
    : record_(std::make_shared<Record>())
{
    Pasteboard::setGeneral(std::make_shared<DesktopPasteboard>());
    auto* mimeData = new CountingMimeData(record_);
    QList<QUrl> urls;
    for (const auto& url : fileURLs)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(url.path())));
    if (!urls.isEmpty())
        mimeData->setUrls(urls);
    for (const auto& [format, bytes] : formats)
        mimeData->setData(QString::fromStdString(format),
                          QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(mimeData); // the clipboard owns it
    std::lock_guard lock(record_->mutex);
    record_->fetched.clear(); // what setting it asked for is not a paste
}

ClipboardOwnerStandIn::~ClipboardOwnerStandIn()
{
    QGuiApplication::clipboard()->clear();
    Pasteboard::setGeneral(std::make_shared<MemoryPasteboard>());
}

// Counts a copy of the list taken under the lock.
int ClipboardOwnerStandIn::contentFetches() const { return int(fetchedFormats().size()); }

std::vector<std::string> ClipboardOwnerStandIn::fetchedFormats() const
{
    std::lock_guard lock(record_->mutex);
    return record_->fetched;
}

} // namespace kit::testing
