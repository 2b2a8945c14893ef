#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class Button;
class ImageView;
class Label;

// What a popup card shows, top to bottom.
struct PopupCardTemplate {
    std::string title;
    std::string message;
    Image image;
    std::string primaryButtonTitle;
    std::optional<std::string> secondaryButtonTitle; // none: a card with one button
};

enum class PopupCardHaptic { none, success };

// A card over a dimmed screen, built from a template: image, title, message, a primary button and an
// optional secondary one. A grabber along its top (the home indicator), a close button in its corner and
// a tap outside it each close it, unless switched off. Button actions run on the main thread right
// after the tap; the card stays up until an action closes it.
class PopupCardController : public ViewController {
public:
    static std::shared_ptr<PopupCardController> make(PopupCardTemplate content);

    bool showsHomeIndicator = true;
    bool showsCloseButton = true;
    bool dismissesOnTapOutside = true;

    // The card's parts, made with the card; a test taps them like any button.
    Button& primaryButton() const { return *primaryButton_; }
    Button* secondaryButton() const { return secondaryButton_.get(); }
    ImageView& imageView() const { return *imageView_; }
    const std::shared_ptr<ImageView>& sharedImageView() const { return imageView_; }
    const PopupCardTemplate& content() const { return content_; }

    // A button's resting look: its title and image in `content`, its background `background`.
    static void setDefaultColoring(Button& button, Color content, Color background);
    void setPrimaryAction(std::function<void()> action) { primaryAction_ = std::move(action); }
    void setSecondaryAction(std::function<void()> action) { secondaryAction_ = std::move(action); }

    void presentOver(ViewController& screen, PopupCardHaptic haptic);
    void close(std::function<void()> completion = {});
    bool isShown() const;

    void loadView() override;
    void viewDidLoad() override;

    PopupCardController(); // use make()

private:
    void buildCard();
    void addCloseButton();
    void addHomeIndicator();
    void backgroundTapped();
    void primaryTapped();
    void secondaryTapped();

    PopupCardTemplate content_;
    std::shared_ptr<View> card_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::shared_ptr<Button> primaryButton_;
    std::shared_ptr<Button> secondaryButton_;
    std::function<void()> primaryAction_;
    std::function<void()> secondaryAction_;
    bool closing_ = false;
};

} // namespace kit
