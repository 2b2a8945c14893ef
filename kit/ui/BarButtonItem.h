#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Forward.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

// A button of a navigation bar: a title, an image or a system item, and the action it sends.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    enum class Style { plain, done };
    enum class SystemItem { none, done, cancel, close, add, edit, save };
    using Action = std::function<void(BarButtonItem& sender)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Style style, Action action);
    static std::shared_ptr<BarButtonItem> withImage(Image image, Style style, Action action);
    static std::shared_ptr<BarButtonItem> withSystemItem(SystemItem item, Action action);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    std::string title;
    Image image;
    Style style = Style::plain;
    SystemItem systemItem = SystemItem::none;
    std::optional<Color> tintColor;
    bool isEnabled = true;
    std::shared_ptr<View> customView;
    int tag = 0;

    void setAction(Action action) { action_ = std::move(action); }
    bool hasAction() const { return static_cast<bool>(action_); }
    // Sends the action, as a tap on the item does.
    void sendAction();

private:
    Action action_;
};

} // namespace kit
