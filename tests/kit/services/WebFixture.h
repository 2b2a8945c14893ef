#pragma once

#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"
#include "kit/services/SafariViewController.h"
#include "kit/services/WebView.h"
#include "kit/testing/Harness.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace kit::testing {

// Two small local pages, written into a folder: the first, taller than any window, of one colour with a
// band across its top that links to the second (asking for a new window), a line of text under it, a block of another colour from
// 1000 CSS pixels down, and a square of a third fixed in the bottom right corner of the page's viewport
// (left of its scroll bar); the second of a fourth colour.
struct WebFixture {
    static constexpr const char* firstTitle = "Fixture First Page";
    static constexpr const char* secondTitle = "Fixture Second Page";
    static constexpr std::uint32_t firstColor = 0xff2e8b57;
    static constexpr std::uint32_t linkColor = 0xffffd700;
    static constexpr std::uint32_t lowerColor = 0xff8a2be2;
    static constexpr std::uint32_t cornerColor = 0xff1e90ff;
    static constexpr std::uint32_t secondColor = 0xffb22222;
    // Where the band links, in the page's points from its top left.
    static constexpr Point linkPoint{60, 40};
    // How far a point inside the corner square lies from the page's bottom right, in points.
    static constexpr Point cornerInset{30, 10};

    explicit WebFixture(const std::string& folder)
        : firstPage(URL::fileURLWithPath(folder + "/first.html")), secondPage(URL::fileURLWithPath(folder + "/second.html"))
    {
        write(folder + "/first.html",
              std::string("<html><head><title>") + firstTitle + "</title></head>"
                  "<body style='margin:0;background:#2e8b57;height:4000px'>"
                  "<a href='second.html' target='_blank' style='display:block;height:100px;background:#ffd700'></a>"
                  "<p style='margin:16px;font:17px sans-serif;color:white'>A local page, drawn by the web engine.</p>"
                  "<div style='position:absolute;top:1000px;left:0;right:0;height:3000px;background:#8a2be2'></div>"
                  "<div style='position:fixed;right:0;bottom:0;width:30px;height:30px;background:#1e90ff'></div>"
                  "</body></html>");
        write(folder + "/second.html", std::string("<html><head><title>") + secondTitle +
                                           "</title></head><body style='margin:0;background:#b22222'></body></html>");
    }

    URL firstPage;
    URL secondPage;

private:
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
};

// A point inside the first page's corner square, when the page fills the view.
inline Point cornerPoint(WebView& page)
{
    return {page.bounds().size.width - WebFixture::cornerInset.x, page.bounds().size.height - WebFixture::cornerInset.y};
}

// How long a page may take to load and draw on a loaded machine.
inline constexpr double pageTimeoutSeconds = 30;

// The colour the window's picture shows at a point of the browser's page (in the page's points).
inline std::uint32_t pageColorAt(Harness& harness, SafariViewController& browser, Point inPage)
{
    Image picture = harness.screenshotImage();
    Point inWindow = browser.webView()->convertPointTo(inPage, nullptr);
    double scale = picture.pixelWidth() / picture.size().width;
    return picture.pixel(int(inWindow.x * scale), int(inWindow.y * scale)).argb32();
}

inline bool pageFinishesLoading(Harness& harness, SafariViewController& browser)
{
    return harness.runUntil([&] {
        WebLoadState state = browser.webView()->loadState();
        return (state == WebLoadState::finished || state == WebLoadState::failed) && browser.webView()->hasDrawnLoadedPage();
    }, pageTimeoutSeconds);
}

// Waits until the page has loaded (or failed to) and the window's picture shows `color` at the point. The
// window is drawn again only now and then: drawing it at every turn would leave the engine little time.
inline bool pageComesToShow(Harness& harness, SafariViewController& browser, Point inPage, std::uint32_t color)
{
    if (!pageFinishesLoading(harness, browser))
        return false;
    for (int look = 0; look < int(pageTimeoutSeconds * 10); ++look) {
        if (pageColorAt(harness, browser, inPage) == color)
            return true;
        harness.runUntil([] { return false; }, 0.1);
    }
    return false;
}

} // namespace kit::testing
