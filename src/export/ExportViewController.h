#pragma once

#include "kit/graphics/Color.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/StackView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace tarvel {

class ExportViewControllerDelegate {
public:
    virtual ~ExportViewControllerDelegate() = default;
    virtual void exportResolutionChosen(int resolution) = 0;
};

// The resolution sheet: a card at the bottom over a dimmed screen, with the four resolutions and "Export
// video". A tap outside the card or on "Cancel" closes it without an export.
class ExportViewController : public kit::ViewController {
public:
    ExportViewController();

    void viewDidLoad() override;

    virtual void addResolutionRow(int tag, const std::string& title, std::optional<kit::Color> background,
                                  bool selected);
    virtual void dismissFunc();
    virtual void resolutionButtonTapped(kit::Button& sender);
    virtual void continueButtonTapped();
    virtual void askForReview();

    // How a row finds its checkmark.
    static constexpr int checkmarkTag = 97;

    std::weak_ptr<ExportViewControllerDelegate> delegate;
    int resolution = 0;
    std::shared_ptr<kit::StackView> resolutionStack;

private:
    void addBackdropButton();
    std::shared_ptr<kit::View> addCard();
    void addTitleAndCancel(kit::View& card);
    void addExportButton(kit::View& card);
    std::shared_ptr<kit::Label> title_;
};

} // namespace tarvel
