#pragma once

#include "kit/services/Pasteboard.h"

#include <memory>
#include <optional>

class QObject;

namespace kit {

// The desktop's clipboard (Qt's, so X11 and Wayland alike): file URLs as a URI list, pictures as image
// data, text as text. What the clipboard holds is read once after each change and kept until the next,
// so asking many times costs nothing. Needs the Qt GUI application; main thread only.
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
    mutable std::optional<std::vector<PasteboardItem>> snapshot_;
};

} // namespace kit
