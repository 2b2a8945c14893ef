#pragma once

#include "kit/foundation/URL.h"
#include "kit/ui/View.h"
#include "kit/ui/WheelScrolling.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

enum class WebLoadState { idle, loading, finished, failed };

// A web page, loaded and drawn by the desktop's web engine (Qt WebEngine) in a widget that never shows on
// screen itself: what the page draws becomes this view's content, in the window, in snapshots and in the
// harness's pictures alike, and the touches and wheel turns that reach this view go on to the page. Links,
// also those that would open a new window, open in this same view. A page that cannot be loaded shows the
// engine's error page, and its load state says it failed.
class WebView : public View, public WheelScrollable {
public:
    WebView();
    ~WebView() override;

    void load(const URL& url);
    // The page shown (it changes as links are followed); none before the first load.
    std::optional<URL> url() const;
    // The page's title; empty until the page names one.
    std::string title() const;
    WebLoadState loadState() const { return loadState_; }
    // False when this process cannot run the engine (no widget application object): nothing loads.
    bool canShowPages() const { return engine_ != nullptr; }
    // Whether the page has drawn since its load finished: the view's content is the loaded page.
    bool hasDrawnLoadedPage() const;

    // Called on the main thread whenever the title or the load state changes.
    void setStateChangeHandler(std::function<void()> handler) { stateChangeHandler_ = std::move(handler); }

    void draw(QPainter& painter, const RenderContext& context) const override;
    void layoutSubviews() override;
    void didMoveToWindow() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    void scrollWheel(Point location, Point delta) override;
    std::string typeName() const override { return "WebView"; }

private:
    class Engine;
    friend class Engine;

    void setLoadState(WebLoadState state);
    void stateChanged();
    void pageDrew();
    Point touchLocation(const TouchSet& touches) const;

    std::unique_ptr<Engine> engine_;
    WebLoadState loadState_ = WebLoadState::idle;
    std::function<void()> stateChangeHandler_;
};

} // namespace kit
