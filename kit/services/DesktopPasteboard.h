#pragma once

#include "kit/services/Pasteboard.h"

#include <memory>
#include <optional>

class QObject;

namespace kit {

// The desktop's clipboard (Qt's, so X11 and Wayland alike): file URLs as a URI list, pictures as image
// data, text as text. Which types the clipboard offers is read once after each change and kept until the
// next, so asking many times costs nothing; content is fetched only when read (see `PasteboardValue`).
// Needs the Qt GUI application; main thread only.
class DesktopPasteboard final : public Pasteboard {
public:
    DesktopPasteboard();
    ~DesktopPasteboard() override;

    const std::vector<PasteboardItem>& items() const override;
    void setItems(std::vector<PasteboardItem> items) override;
    long changeCount() const override { return changeCount_; }

private:
    void clipboardChanged();

    std::unique_ptr<QObject> connection_;
    long changeCount_ = 0;
    // What promised content compares with: a promise of an earlier listing fetches nothing.
    std::shared_ptr<long> liveChangeCount_ = std::make_shared<long>(0);
    mutable std::optional<std::vector<PasteboardItem>> snapshot_;
};

} // namespace kit
