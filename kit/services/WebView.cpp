#include "kit/services/WebView.h"

#include "kit/services/WebEngineRuntime.h"
#include "kit/ui/Touch.h"
#include "kit/ui/Window.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The engine's own limits on a page's zoom.
constexpr double smallestZoom = 0.25;
constexpr double largestZoom = 5;

// What a page's scripts write to their console is the page's own business, not the program's.
class QuietPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

// A link that asks for a new window opens in the same page.
class SameViewPage : public QWebEngineView {
public:
    SameViewPage() { setPage(new QuietPage(this)); }
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override { return this; }
};

} // namespace

// The Qt side: the engine's widget, shown but never on screen, and its latest picture. The widget draws at
// the window's scale: it is the view's size in points times its zoom, and the page, zoomed, lays out in the
// view's points.
class WebView::Engine : public QObject {
public:
    explicit Engine(WebView& owner);
    ~Engine() override;

    void load(const URL& url);
    // Empty once the widget is gone (the application is quitting).
    QUrl url() const { return widget_ ? widget_->url() : QUrl(); }
    QString title() const { return widget_ ? widget_->title() : QString(); }
    const QImage& picture() const { return picture_; }
    bool hasDrawnLoadedPage() const { return drewSinceLoad_; }

    void setShown(bool shown);
    void fit(Size points, double windowScale);
    void sendMouse(QEvent::Type type, Point location, Qt::MouseButton button, Qt::MouseButtons held);
    void sendWheel(Point location, Point delta);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void connectSignals();
    void deleteWidget();
    void watchPainting(QObject* object);
    void scheduleRefresh();
    void refresh();
    QPointF widgetPosition(Point location) const { return {location.x * zoom_, location.y * zoom_}; }
    QWidget* inputTarget() const { return widget_->focusProxy() ? widget_->focusProxy() : widget_.data(); }

    WebView& owner_;
    QPointer<SameViewPage> widget_;
    QImage picture_;
    double zoom_ = 1;
    bool grabbing_ = false;
    bool refreshScheduled_ = false;
    bool drewSinceLoad_ = false;
    bool fitted_ = false;
};

WebView::Engine::Engine(WebView& owner) : owner_(owner), widget_(new SameViewPage)
{
    widget_->setAttribute(Qt::WA_DontShowOnScreen);
    // The widget is a window of Qt's that nobody sees: the program ends when its last real window closes.
    widget_->setAttribute(Qt::WA_QuitOnClose, false);
    widget_->installEventFilter(this);
    connectSignals();
    // The engine's pages must be gone before the application object that it lives in.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { deleteWidget(); });
}

WebView::Engine::~Engine() { deleteWidget(); }

// Whatever the widget says as it goes (a load cut short) is no longer told to the view: the view may be
// going too, or the program ending.
void WebView::Engine::deleteWidget()
{
    if (!widget_)
        return;
    QObject::disconnect(widget_, nullptr, this, nullptr);
    delete widget_.data();
}

void WebView::Engine::load(const URL& url)
{
    if (widget_)
        widget_->load(QUrl(QString::fromStdString(url.absoluteString())));
}

void WebView::Engine::connectSignals()
{
    connect(widget_, &QWebEngineView::loadStarted, this, [this] {
        drewSinceLoad_ = false;
        owner_.setLoadState(WebLoadState::loading);
    });
    connect(widget_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        owner_.setLoadState(ok ? WebLoadState::finished : WebLoadState::failed);
        scheduleRefresh();
    });
    connect(widget_, &QWebEngineView::titleChanged, this, [this] { owner_.stateChanged(); });
    connect(widget_, &QWebEngineView::renderProcessTerminated, this,
            [this] { owner_.setLoadState(WebLoadState::failed); });
}

// The page draws into a child widget that the engine replaces as pages come and go; each one is watched.
bool WebView::Engine::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched == widget_)
        watchPainting(static_cast<QChildEvent*>(event)->child());
    else if (event->type() == QEvent::Paint && !grabbing_)
        scheduleRefresh();
    return false;
}

void WebView::Engine::watchPainting(QObject* object)
{
    if (object->isWidgetType())
        object->installEventFilter(this);
}

void WebView::Engine::scheduleRefresh()
{
    if (refreshScheduled_)
        return;
    refreshScheduled_ = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
}

// Taking the picture paints the widget again; that painting is not a change of the page.
void WebView::Engine::refresh()
{
    refreshScheduled_ = false;
    if (!widget_ || !widget_->isVisible())
        return;
    grabbing_ = true;
    picture_ = widget_->grab().toImage();
    grabbing_ = false;
    if (owner_.loadState() == WebLoadState::finished || owner_.loadState() == WebLoadState::failed)
        drewSinceLoad_ = true;
    owner_.pageDrew();
}

// The widget shows only once it has the view's size: a page first laid out at a widget's default size
// would draw its first pictures at that size.
void WebView::Engine::setShown(bool shown)
{
    if (!widget_ || (shown && !fitted_) || widget_->isVisible() == shown)
        return;
    widget_->setVisible(shown);
    if (shown)
        scheduleRefresh();
}

void WebView::Engine::fit(Size points, double windowScale)
{
    if (!widget_ || points.width <= 0 || points.height <= 0)
        return;
    zoom_ = std::clamp(windowScale / widget_->devicePixelRatioF(), smallestZoom, largestZoom);
    QSize size(int(std::lround(points.width * zoom_)), int(std::lround(points.height * zoom_)));
    if (widget_->size() != size)
        widget_->resize(size);
    if (widget_->zoomFactor() != zoom_)
        widget_->setZoomFactor(zoom_);
    fitted_ = true;
}

void WebView::Engine::sendMouse(QEvent::Type type, Point location, Qt::MouseButton button, Qt::MouseButtons held)
{
    if (!widget_)
        return;
    QPointF position = widgetPosition(location);
    QMouseEvent event(type, position, widget_->mapToGlobal(position), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(inputTarget(), &event);
}

void WebView::Engine::sendWheel(Point location, Point delta)
{
    if (!widget_)
        return;
    QPointF position = widgetPosition(location);
    // Wheel deltas count upwards, in eighths of a degree; kit's count points towards the content's end.
    QPoint angle(int(std::lround(-delta.x / pointsPerWheelNotch * 120)), int(std::lround(-delta.y / pointsPerWheelNotch * 120)));
    QWheelEvent event(position, widget_->mapToGlobal(position), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(inputTarget(), &event);
}

WebView::WebView()
{
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
    ensureWebEngineRuntime();
    if (canShowWebPages())
        engine_ = std::make_unique<Engine>(*this);
}

WebView::~WebView() = default;

void WebView::load(const URL& url)
{
    if (!engine_) {
        setLoadState(WebLoadState::failed);
        return;
    }
    engine_->load(url);
    setLoadState(WebLoadState::loading);
}

std::optional<URL> WebView::url() const
{
    if (!engine_ || engine_->url().isEmpty())
        return std::nullopt;
    return URL::string(engine_->url().toString().toStdString());
}

std::string WebView::title() const { return engine_ ? engine_->title().toStdString() : std::string(); }

bool WebView::hasDrawnLoadedPage() const { return engine_ && engine_->hasDrawnLoadedPage(); }

void WebView::setLoadState(WebLoadState state)
{
    if (loadState_ == state)
        return;
    loadState_ = state;
    stateChanged();
}

void WebView::stateChanged()
{
    if (stateChangeHandler_)
        stateChangeHandler_();
}

void WebView::pageDrew() { setNeedsDisplay(); }

void WebView::draw(QPainter& painter, const RenderContext&) const
{
    if (!engine_ || engine_->picture().isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, bounds().size.width, bounds().size.height), engine_->picture());
    painter.restore();
}

void WebView::layoutSubviews()
{
    View::layoutSubviews();
    if (!engine_ || !window())
        return;
    engine_->fit(bounds().size, window()->scale());
    engine_->setShown(true);
}

// A page out of every window is hidden, and the engine stops drawing it; in one, it shows once laid out.
void WebView::didMoveToWindow()
{
    View::didMoveToWindow();
    if (!engine_)
        return;
    if (window())
        setNeedsLayout();
    else
        engine_->setShown(false);
}

Point WebView::touchLocation(const TouchSet& touches) const
{
    return touches.empty() ? Point{} : touches.front()->locationIn(this);
}

void WebView::touchesBegan(const TouchSet& touches, const Event*)
{
    if (engine_)
        engine_->sendMouse(QEvent::MouseButtonPress, touchLocation(touches), Qt::LeftButton, Qt::LeftButton);
}

void WebView::touchesMoved(const TouchSet& touches, const Event*)
{
    if (engine_)
        engine_->sendMouse(QEvent::MouseMove, touchLocation(touches), Qt::NoButton, Qt::LeftButton);
}

void WebView::touchesEnded(const TouchSet& touches, const Event*)
{
    if (engine_)
        engine_->sendMouse(QEvent::MouseButtonRelease, touchLocation(touches), Qt::LeftButton, Qt::NoButton);
}

// The press ends where it was last; the page sees the button let go.
void WebView::touchesCancelled(const TouchSet& touches, const Event* event) { touchesEnded(touches, event); }

void WebView::scrollWheel(Point location, Point delta)
{
    if (engine_)
        engine_->sendWheel(location, delta);
}

} // namespace kit
