#pragma once

#include "kit/graphics/Font.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/graphics/Text.h"
#include "kit/ui/ButtonConfiguration.h"
#include "kit/ui/Control.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class Menu;

enum class SemanticContentAttribute { unspecified, playback, spatial, forceLeftToRight, forceRightToLeft };

// A control with a title and an image for each state; a state without its own value shows the normal
// one. Custom buttons show white titles and darken their image while held; system buttons show titles
// in the tint colour and fade while held; a configuration (plain, gray, tinted, filled) decides colours
// and insets by itself. A button with a menu shown as its primary action opens the menu when tapped.
class Button : public Control {
public:
    enum class Type { custom, system, plain, close };

    explicit Button(Type type = Type::custom);
    // A button drawn from a configuration, with an action for its primary event.
    static std::shared_ptr<Button> withConfiguration(ButtonConfiguration configuration,
                                                     std::function<void(Control&)> primaryAction = {});

    Type buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, ControlState state = ControlState::normal);
    std::optional<std::string> title(ControlState state) const;
    std::optional<std::string> currentTitle() const { return title(state()); }
    void setTitleColor(std::optional<Color> color, ControlState state = ControlState::normal);
    Color titleColor(ControlState state) const;
    Color currentTitleColor() const { return titleColor(state()); }
    void setImage(Image image, ControlState state = ControlState::normal);
    Image image(ControlState state) const;
    Image currentImage() const { return image(state()); }

    const Font& titleFont() const { return titleFont_; }
    void setTitleFont(Font font);
    TextAlignment titleTextAlignment() const { return titleAlignment_; }
    void setTitleTextAlignment(TextAlignment alignment);

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets insets);
    SemanticContentAttribute semanticContentAttribute() const { return semantic_; }
    void setSemanticContentAttribute(SemanticContentAttribute attribute);

    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts);

    const std::optional<ButtonConfiguration>& configuration() const { return configuration_; }
    void setConfiguration(std::optional<ButtonConfiguration> configuration);

    const std::shared_ptr<Menu>& menu() const { return menu_; }
    void setMenu(std::shared_ptr<Menu> menu) { menu_ = std::move(menu); }
    bool showsMenuAsPrimaryAction() const { return showsMenuAsPrimaryAction_; }
    void setShowsMenuAsPrimaryAction(bool shows) { showsMenuAsPrimaryAction_ = shows; }

    // Where the title and the image go in the bounds, as the button lays them out now.
    Rect titleRect() const;
    Rect imageRect() const;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void draw(QPainter& painter, const RenderContext& context) const override;
    void tintColorDidChange() override { setNeedsDisplay(); }
    std::string typeName() const override { return "Button"; }

protected:
    void sendTouchUpInside() override;
    void stateDidChange() override;

private:
    struct Layout {
        Rect title;
        Rect image;
    };
    struct Content {
        std::string title;
        Image image;
        Font font;
    };

    Content currentContent() const;
    Size contentSize(const Content& content) const;
    Layout layout(Rect bounds) const;
    EdgeInsets effectiveContentInsets() const;
    double imagePadding() const;
    bool imageAfterTitle() const;
    Color foregroundColor() const;
    std::optional<Color> configurationBackground() const;
    void drawImage(QPainter& painter, const Image& image, Rect rect, Color tint) const;
    void contentChanged();

    Type type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Image> images_;
    Font titleFont_;
    TextAlignment titleAlignment_ = TextAlignment::center;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    SemanticContentAttribute semantic_ = SemanticContentAttribute::unspecified;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    std::optional<ButtonConfiguration> configuration_;
    std::shared_ptr<Menu> menu_;
    bool showsMenuAsPrimaryAction_ = false;
};

} // namespace kit
