/*
 * Drives SafariViewController against a local WebFixture site and the harness. Each test presents
 * the sheet and waits on the web engine with runUntil or the fixture's helpers. It then checks the
 * title label, the load state, colours sampled from screenshots, and the URLs the harness recorded
 * as opened. Every page, including followed links and error pages, must stay inside the sheet, so
 * most tests end by checking that openedURLs is empty. StallingServer serves a page that never
 * finishes, so one test can quit the Qt application mid-load and count the state-change callbacks
 * that arrive during shutdown.
 */
#include "kit/services/SafariViewController.h"
#include "kit/services/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/WheelScrolling.h"
#include "tests/kit/services/WebFixture.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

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

    // Presents and advances one step, then checks the sheet became the presented controller; the
    // page itself may still be loading when this returns.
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
        // Pixels per point, so the loops can step in window points while reading pixels; at scale
        // 2 the point (102, 50) reads pixel (204, 100).
        double scale = picture.pixelWidth() / picture.size().width;
        std::set<std::uint32_t> colors;
        // Samples a grid every 7 points, starting 2 points in from the web view's top-left corner,
        // collecting each distinct ARGB value once.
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
    // Until the page supplies a title, the label shows the full address.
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
    // The page starts at or below the bottom edge of the Done button, so the bar never covers it.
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

    // Turns the page-local link point into the window coordinates that tap takes.
    harness.tap(browser->webView()->convertPointTo(WebFixture::linkPoint, nullptr));
    // Waits on the title, which changes only once the second page has loaded far enough to name
    // itself.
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

    // Thirty wheel notches downward, expressed in points, bring the fixture's lower block under
    // pagePoint.
    harness.scroll(*browser->webView(), {0, 30 * pointsPerWheelNotch});
    EXPECT_TRUE(pageComesToShow(harness, *browser, pagePoint, WebFixture::lowerColor));
}

TEST_F(SafariViewControllerTest, APageThatCannotLoadShowsTheErrorPageAndDoneClosesTheSheet)
{
    // The .invalid top-level domain never resolves, so this load always ends in the failed state.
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
    // Tapped straight after presenting, before the page can finish, so the sheet closes mid-load.
    tapDone(*browser);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // The weak pointer shows the test held the last reference: after reset, nothing else, the web
    // engine included, keeps the sheet alive.
    std::weak_ptr<SafariViewController> gone = browser;
    browser.reset();
    EXPECT_TRUE(gone.expired()) << "the closed sheet and its page are let go";
    harness.runUntil([] { return false; }, 0.5); // the engine's late work finds no page
}

// A server on the loopback that sends the start of a page, its title among it, and then nothing more until
// it goes: the page stays loading.
class StallingServer {
public:
    // Binds to port 0 on the loopback, so the system picks a free port, which getsockname then
    // reads back into port_.
    StallingServer() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(socket_, 8), 0);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The accepting thread starts only after port_ is set, because url() reads it from the
        // test thread.
        server_ = std::thread([this] { serve(); });
    }
    // shutdown makes the blocked accept4 fail and end the loop in serve; join then waits for the
    // held connections to be closed before the listening socket is closed.
    ~StallingServer()
    {
        ::shutdown(socket_, SHUT_RDWR);
        server_.join();
        ::close(socket_);
    }
    URL url() const { return *URL::string("http://127.0.0.1:" + std::to_string(port_) + "/slow.html"); }

private:
    void serve()
    {
        std::vector<int> connections;
        // Keeps accepting until accept4 fails, which happens once the destructor shuts the socket
        // down.
        for (int connection; (connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            char request[4096];
            [[maybe_unused]] ssize_t read = ::recv(connection, request, sizeof request, 0);
            // Content-Length promises 100000 bytes, but only this head is ever sent, so the engine
            // knows the title yet keeps waiting for the body.
            const std::string start = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n"
                                      "<html><head><title>Still Loading</title></head><body>";
            [[maybe_unused]] ssize_t sent = ::send(connection, start.data(), start.size(), MSG_NOSIGNAL);
            // Connections are held open rather than closed, since closing one would end the
            // response and let the load finish or fail.
            connections.push_back(connection);
        }
        for (int connection : connections)
            ::close(connection);
    }

    int socket_;
    int port_ = 0;
    std::thread server_;
};

// The application ends while a page is still on its way: the page's widget goes without telling the view
// anything more, as it does when the view goes first.
TEST_F(SafariViewControllerTest, QuittingWhileAPageLoadsTellsTheViewNothingMore)
{
    StallingServer server;
    bool quitting = false;
    int toldWhileQuitting = 0;
    // aboutToQuit fires while exec is quitting, which sets the flag that the state handler below
    // reads.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitting = true; });
    auto browser = show(server.url());
    // Adds 1 for each state change that arrives once quitting is true, and 0 before that.
    browser->webView()->setStateChangeHandler([&] { toldWhileQuitting += quitting; });
    ASSERT_TRUE(harness.runUntil([&] { return browser->webView()->title() == "Still Loading"; }, pageTimeoutSeconds));
    ASSERT_EQ(browser->webView()->loadState(), WebLoadState::loading);

    // Queued on the event loop so quit runs from inside exec, which then returns.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_TRUE(quitting);
    EXPECT_EQ(toldWhileQuitting, 0);
}

} // namespace
