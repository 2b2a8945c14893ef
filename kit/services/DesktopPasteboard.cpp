#include "kit/services/DesktopPasteboard.h"

#include "kit/services/MimeDataConversion.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kit {

DesktopPasteboard::DesktopPasteboard() : connection_(std::make_unique<QObject>())
{
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, connection_.get(),
                     [this] { clipboardChanged(); });
}

DesktopPasteboard::~DesktopPasteboard() = default;

void DesktopPasteboard::clipboardChanged()
{
    ++changeCount_;
    *liveChangeCount_ = changeCount_;
    snapshot_.reset();
}

// Only the formats (and the URLs, which name the items) are read here: the clipboard watch asks every
// tick, and each fetch of content is a round trip to the application that holds it. Content is fetched
// when it is read, and only while the clipboard still holds what was listed.
const std::vector<PasteboardItem>& DesktopPasteboard::items() const
{
    if (!snapshot_) {
        const QMimeData* mimeData = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        auto fetch = [live = liveChangeCount_, listed = changeCount_](const QString& format) -> Result<Data> {
            const QMimeData* now = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
            if (*live != listed || !now)
                return cannotLoadRepresentationError(format.toStdString());
            return detail::dataOfFormat(*now, format);
        };
        snapshot_ = mimeData ? detail::offeredItemsFromMimeData(*mimeData, fetch) : std::vector<PasteboardItem>();
    }
    return *snapshot_;
}

void DesktopPasteboard::setItems(std::vector<PasteboardItem> items)
{
    const long before = changeCount_;
    // The clipboard owns the data from here on.
    QGuiApplication::clipboard()->setMimeData(detail::mimeDataFromItems(items).release(), QClipboard::Clipboard);
    if (changeCount_ == before)
        clipboardChanged(); // platforms that tell only of other applications' changes
}

} // namespace kit
