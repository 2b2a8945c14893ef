#include "kit/services/SafariViewController.h"
#include "kit/services/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/WheelScrolling.h"
#include "tests/kit/services/WebFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace kit;
using namespace kit::testing;

namespace {

class SafariViewControllerTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::desktop(2)};
    std::shared_ptr<Window> window = harness.makeWindow();
    std::shared_ptr<ViewController> screen = window->rootViewController();
    WebFixture site{harness.home()};
    // Well inside the page, away from its linked band and above its lower block.
    Point pagePoint{200, 500};

    std::shared_ptr<SafariViewController> show(const URL& url)
    {
        auto browser = std::make_shared<SafariViewController>(url);
        screen->present(browser, true);
        harness.advance(1);
        EXPECT_EQ(screen->presentedViewController(), browser);
        return browser;
    }
    void tapDone(SafariViewController& browser)
    {
        harness.tap(*browser.doneButton());
        harness.advance(1);
    }
    // The colours the window's picture shows over the page's part of the sheet.
    std::set<std::uint32_t> pageColors(SafariViewController& browser)
    {
        Image picture = harness.screenshotImage();
        Rect page = harness.frameInWindow(*browser.webView());
        double scale = picture.pixelWidth() / picture.size().width;
        std::set<std::uint32_t> colors;
        for (double y = page.origin.y + 2; y < page.origin.y + page.size.height; y += 7) {
            for (double x = page.origin.x + 2; x < page.origin.x + page.size.width; x += 7)
                colors.insert(picture.pixel(int(x * scale), int(y * scale)).argb32());
        }
        return colors;
    }
};

TEST_F(SafariViewControllerTest, TheSheetShowsTheLoadedPageUnderItsBarWithThePageTitle)
{
    auto browser = show(site.firstPage);
    EXPECT_EQ(browser->titleLabel()->text(), site.firstPage.absoluteString()) << "the address until the page names itself";
    ASSERT_TRUE(browser->webView()->canShowPages());
    ASSERT_TRUE(pageFinishesLoading(harness, *browser));
    EXPECT_EQ(browser->webView()->loadState(), WebLoadState::finished);
    EXPECT_EQ(browser->titleLabel()->text(), WebFixture::firstTitle);
    EXPECT_TRUE(pageComesToShow(harness, *browser, pagePoint, WebFixture::firstColor));
    EXPECT_EQ(pageColorAt(harness, *browser, WebFixture::linkPoint), WebFixture::linkColor);

    // The page fills the sheet below the bar, from edge to edge.
    Rect sheet = harness.frameInWindow(*browser->view());
    Rect page = harness.frameInWindow(*browser->webView());
    Rect done = harness.frameInWindow(*browser->doneButton());
    EXPECT_GE(page.origin.y, done.origin.y + done.size.height);
    EXPECT_EQ(page.origin.x, sheet.origin.x);
    EXPECT_EQ(page.size.width, sheet.size.width);
    EXPECT_EQ(page.origin.y + page.size.height, sheet.origin.y + sheet.size.height);
    EXPECT_TRUE(pageComesToShow(harness, *browser, cornerPoint(*browser->webView()), WebFixture::cornerColor))
        << "the page's viewport is the view";
    EXPECT_TRUE(harness.openedURLs().empty());
}

TEST_F(SafariViewControllerTest, ALinkInsideThePageOpensInTheSameSheet)
{
    auto browser = show(site.firstPage);
    ASSERT_TRUE(pageComesToShow(harness, *browser, WebFixture::linkPoint, WebFixture::linkColor));

    harness.tap(browser->webView()->convertPointTo(WebFixture::linkPoint, nullptr));
    ASSERT_TRUE(harness.runUntil([&] { return browser->titleLabel()->text() == WebFixture::secondTitle; },
                                 pageTimeoutSeconds));
    EXPECT_EQ(browser->webView()->url(), site.secondPage);
    EXPECT_TRUE(pageComesToShow(harness, *browser, pagePoint, WebFixture::secondColor));
    EXPECT_EQ(screen->presentedViewController(), browser);
    EXPECT_TRUE(harness.openedURLs().empty());
}

TEST_F(SafariViewControllerTest, TheWheelOverThePageScrollsIt)
{
    auto browser = show(site.firstPage);
    ASSERT_TRUE(pageComesToShow(harness, *browser, pagePoint, WebFixture::firstColor));

    harness.scroll(*browser->webView(), {0, 30 * pointsPerWheelNotch});
    EXPECT_TRUE(pageComesToShow(harness, *browser, pagePoint, WebFixture::lowerColor));
}

TEST_F(SafariViewControllerTest, APageThatCannotLoadShowsTheErrorPageAndDoneClosesTheSheet)
{
    auto browser = show(*URL::string("https://www.example.invalid/tarvel/privacy"));
    ASSERT_TRUE(pageFinishesLoading(harness, *browser));
    EXPECT_EQ(browser->webView()->loadState(), WebLoadState::failed);
    EXPECT_TRUE(harness.runUntil([&] { return pageColors(*browser).size() > 2; }, pageTimeoutSeconds))
        << "the engine's error page is drawn, not a blank page";
    tapDone(*browser);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(harness.openedURLs().empty());
}

TEST_F(SafariViewControllerTest, DoneClosesTheSheetWhileThePageIsStillLoading)
{
    auto browser = show(site.firstPage);
    tapDone(*browser);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    std::weak_ptr<SafariViewController> gone = browser;
    browser.reset();
    EXPECT_TRUE(gone.expired()) << "the closed sheet and its page are let go";
    harness.runUntil([] { return false; }, 0.5); // the engine's late work finds no page
}

} // namespace
