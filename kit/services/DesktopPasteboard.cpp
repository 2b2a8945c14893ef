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
    snapshot_.reset();
}

const std::vector<PasteboardItem>& DesktopPasteboard::items() const
{
    if (!snapshot_) {
        const QMimeData* mimeData = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        snapshot_ = mimeData ? detail::itemsFromMimeData(*mimeData) : std::vector<PasteboardItem>();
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
