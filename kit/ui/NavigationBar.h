#pragma once

#include "kit/ui/NavigationBarAppearance.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class BarButtonItem;
class Button;
class Label;
class NavigationItem;
class SearchBar;

// The bar along the top of a navigation controller: the top item's title (or title view), its bar button
// items, the back button with the previous screen's back-button title, and, with large titles, the title
// again in large type below. Its background reaches up under the status bar.
class NavigationBar : public View {
public:
    NavigationBar();

    bool prefersLargeTitles() const { return prefersLargeTitles_; }
    void setPrefersLargeTitles(bool prefers);
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    const NavigationBarAppearance& standardAppearance() const { return standard_; }
    void setStandardAppearance(NavigationBarAppearance appearance);
    const std::optional<NavigationBarAppearance>& scrollEdgeAppearance() const { return scrollEdge_; }
    void setScrollEdgeAppearance(std::optional<NavigationBarAppearance> appearance);
    const std::optional<NavigationBarAppearance>& compactAppearance() const { return compact_; }
    void setCompactAppearance(std::optional<NavigationBarAppearance> appearance) { compact_ = std::move(appearance); }
    // While the top screen's content rests at the edge it scrolls from, the scroll-edge appearance shows
    // (without one, the standard appearance with no background); once content scrolls under the bar, the
    // standard appearance. The navigation controller tells the bar which it is.
    NavigationBarAppearance effectiveAppearance() const;
    void setContentAtScrollEdge(bool atEdge);

    // What the navigation controller shows: the top item, the back button's title when there is a
    // screen to go back to, and whether the title is large.
    void show(NavigationItem* item, std::optional<std::string> backTitle, bool largeTitle);
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    bool showsLargeTitle() const { return largeTitle_; }
    // The height of the bar below the status area: the title row, the large title and the search bar.
    double contentHeight() const;
    // The status area the bar's background reaches under.
    void setStatusAreaHeight(double height);
    void setRowHeight(double height);

    Button* backButton() const { return backButton_.get(); }
    View* viewForItem(const BarButtonItem& item) const;
    Label* titleLabel() const { return titleLabel_.get(); }
    Label* largeTitleLabel() const { return largeTitleLabel_.get(); }

    void layoutSubviews() override;
    void draw(QPainter& painter, const RenderContext& context) const override;
    std::string typeName() const override { return "NavigationBar"; }

    static constexpr double defaultRowHeight = 44;
    static constexpr double largeTitleHeight = 52;

private:
    void rebuild();
    void clearItems();
    std::shared_ptr<View> makeItemView(const std::shared_ptr<BarButtonItem>& item);
    void placeItems(double& left, double& right);
    void placeTitle(double left, double right);
    void placeTitleView(double rowMid, double room);
    void placeSearchBar();
    void applyAppearance();

    NavigationItem* item_ = nullptr;
    std::optional<std::string> backTitle_;
    bool largeTitle_ = false;
    bool prefersLargeTitles_ = false;
    std::optional<Color> barTint_;
    bool translucent_ = true;
    NavigationBarAppearance standard_;
    std::optional<NavigationBarAppearance> scrollEdge_;
    bool contentAtScrollEdge_ = true;
    std::optional<NavigationBarAppearance> compact_;
    double statusArea_ = 0;
    double rowHeight_ = defaultRowHeight;
    std::function<void()> backAction_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> largeTitleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<SearchBar> searchBar_;
    ConstraintList titleConstraints_;
    std::vector<std::pair<std::shared_ptr<BarButtonItem>, std::shared_ptr<View>>> leftItems_;
    std::vector<std::pair<std::shared_ptr<BarButtonItem>, std::shared_ptr<View>>> rightItems_;
};

} // namespace kit
