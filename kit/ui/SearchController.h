#pragma once

#include "kit/ui/TargetAction.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit {

class Button;
class ImageView;
class SearchBar;
class SearchController;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual void searchBarCancelButtonClicked(SearchBar& searchBar) { (void)searchBar; }
};

class SearchResultsUpdating {
public:
    virtual ~SearchResultsUpdating() = default;
    // The search began, ended or its text changed.
    virtual void updateSearchResultsForSearchController(SearchController& searchController) = 0;
};

// A rounded search field with a magnifying glass, and a Cancel button beside it while the search is
// active. The delegate is held weakly.
class SearchBar : public View, public TextFieldDelegate {
public:
    SearchBar();
    void setUp(); // once owned; makes the field its own delegate

    std::string text() const;
    void setText(std::string text);
    std::string placeholder() const;
    void setPlaceholder(std::string placeholder);
    TextField& searchTextField() const { return *field_; }
    Button& cancelButton() const { return *cancel_; }
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool shows);
    // Ends the active search as Cancel does (the desktop's Escape in the field); false when none is active.
    bool endSearch();

    template <class T>
    void setDelegate(T* delegate) { delegate_ = detail::weakDelegate<SearchBarDelegate>(delegate); }
    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

    void layoutSubviews() override;
    std::string typeName() const override { return "SearchBar"; }

    static constexpr double height = 52;

private:
    friend class SearchController;
    void textFieldDidBeginEditing(TextField& field) override;
    bool textFieldShouldReturn(TextField& field) override;
    void cancelTapped();

    std::shared_ptr<View> background_;
    std::shared_ptr<ImageView> glass_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    bool showsCancel_ = false;
    std::weak_ptr<SearchBarDelegate> delegate_;
    std::weak_ptr<SearchController> controller_;
};

// Searching from a screen's navigation bar: the bar shows the search bar under its title row. The
// search becomes active when the field begins editing and ends with Cancel, which empties the field.
// The results updater is held weakly and told of every change.
class SearchController : public std::enable_shared_from_this<SearchController> {
public:
    // Makes the controller with its search bar.
    static std::shared_ptr<SearchController> make();

    SearchBar& searchBar() const { return *searchBar_; }
    const std::shared_ptr<SearchBar>& sharedSearchBar() const { return searchBar_; }
    bool isActive() const { return active_; }
    void setActive(bool active);

    template <class T>
    void setSearchResultsUpdater(T* updater) { updater_ = detail::weakDelegate<SearchResultsUpdating>(updater); }
    bool obscuresBackgroundDuringPresentation() const { return obscuresBackground_; }
    void setObscuresBackgroundDuringPresentation(bool obscures) { obscuresBackground_ = obscures; }

private:
    friend class SearchBar;
    SearchController() = default;
    void textChanged();
    void cancelled();
    void tellUpdater();

    std::shared_ptr<SearchBar> searchBar_;
    std::weak_ptr<SearchResultsUpdating> updater_;
    bool active_ = false;
    bool obscuresBackground_ = true;
};

} // namespace kit
