/*
 * Checks a search controller placed on a navigation item in a phone-sized window. The first test
 * checks where its bar sits under the title row. The second checks how tapping, typing and cancel
 * drive its active state. Searching is both the results updater and the bar's delegate, so every
 * update and every cancel lands in one ordered log, heard. The second test compares that log as a
 * whole. The fixture wires everything before it builds the window, then advances the clock so that
 * layout has run before either test reads a frame.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/SearchController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

class Searching : public ViewController, public SearchResultsUpdating, public SearchBarDelegate {
public:
    std::vector<std::string> heard;
    void updateSearchResultsForSearchController(SearchController& controller) override
    {
        // Each update logs the active state followed by the field's text, so "active a" means the
        // controller was active with "a" in the field.
        heard.push_back(std::string(controller.isActive() ? "active " : "inactive ") + controller.searchBar().text());
    }
    void searchBarCancelButtonClicked(SearchBar& bar) override { heard.push_back("cancel " + bar.text()); }
};

class SearchControllerTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Searching> screen = std::make_shared<Searching>();
    std::shared_ptr<SearchController> search = SearchController::make();
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(screen);
    std::shared_ptr<Window> window;

    void SetUp() override
    {
        // Both hooks hold the raw screen pointer; the fixture's shared_ptr keeps the screen alive
        // for the whole test.
        search->setSearchResultsUpdater(screen.get());
        search->searchBar().setDelegate(screen.get());
        search->searchBar().setPlaceholder("Search");
        screen->navigationItem().setTitle("Things");
        screen->navigationItem().setSearchController(search);
        window = harness.makeWindow(navigation);
        // Lets pending layout run, so the first test can read frames and insets straight away.
        harness.advance(0.1);
    }
};

TEST_F(SearchControllerTest, TheSearchBarSitsUnderTheTitleRowAndTheScreenStartsBelowIt)
{
    NavigationBar& bar = navigation->navigationBar();
    double status = harness.profile().safeAreaInsets.top;
    // Adding the search controller makes the bar's content exactly one search bar taller than its
    // title row.
    EXPECT_EQ(bar.contentHeight(), NavigationBar::defaultRowHeight + SearchBar::height);
    EXPECT_EQ(harness.frameInWindow(search->searchBar()),
              (Rect{0, status + NavigationBar::defaultRowHeight, 390, SearchBar::height}));
    // The screen's safe area covers status, title row and search bar, so its content starts below
    // the search bar.
    EXPECT_EQ(screen->view()->safeAreaInsets().top, status + NavigationBar::defaultRowHeight + SearchBar::height);
    EXPECT_NE(harness.findViewWithText("Things"), nullptr);
    EXPECT_TRUE(search->searchBar().cancelButton().isHidden());
}

TEST_F(SearchControllerTest, TypingActivatesTheSearchAndCancelEndsItWithAnEmptyField)
{
    harness.tap(search->searchBar().searchTextField());
    harness.typeText("ab");
    EXPECT_TRUE(search->isActive());
    EXPECT_FALSE(search->searchBar().cancelButton().isHidden());
    // Lets the cancel button's appearance settle before the tap hits it.
    harness.advance(0.1);
    harness.tap(search->searchBar().cancelButton());
    EXPECT_FALSE(search->isActive());
    EXPECT_EQ(search->searchBar().text(), "");
    EXPECT_EQ(harness.firstResponder(), nullptr);
    // Activation sends an update while the field is still empty, and each typed character sends
    // one more. Cancel is reported while the text is still there. Only after that does the
    // controller deactivate and clear the field, which gives the final "inactive ".
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"active ", "active a", "active ab", "cancel ab", "inactive "}));
}

} // namespace
