#include "kit/services/DesktopURLOpener.h"

#include "kit/foundation/RunLoop.h"
#include "kit/services/URLScheme.h"

#include <QProcess>
#include <QStandardPaths>

namespace kit {

namespace {

constexpr int handlerQueryTimeoutMs = 3000;

// What xdg-mime names as the default application for the scheme; empty when none.
QString defaultSchemeHandler(const QString& xdgMime, const std::string& scheme)
{
    QProcess query;
    query.setProgram(xdgMime);
    query.setArguments({QStringLiteral("query"), QStringLiteral("default"),
                        QStringLiteral("x-scheme-handler/") + QString::fromStdString(scheme)});
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start();
    if (!query.waitForFinished(handlerQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished(handlerQueryTimeoutMs);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

} // namespace

DesktopURLOpener::DesktopURLOpener() : DesktopURLOpener(desktopHasHandler, launchDesktopHandler) {}

DesktopURLOpener::DesktopURLOpener(HandlerLookup lookup, Launcher launcher)
    : lookup_(std::move(lookup)), launcher_(std::move(launcher))
{
}

bool DesktopURLOpener::desktopHasHandler(const std::string& scheme)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return scheme == "http" || scheme == "https" || scheme == "mailto";
    return !defaultSchemeHandler(xdgMime, scheme).isEmpty();
}

bool DesktopURLOpener::launchDesktopHandler(const URL& url)
{
    QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return false;
    return QProcess::startDetached(xdgOpen, {QString::fromStdString(url.absoluteString())});
}

bool DesktopURLOpener::canOpenURL(const URL& url)
{
    std::string scheme = normalizedScheme(url);
    if (scheme.empty())
        return false;
    auto known = handledBySchemes_.find(scheme);
    if (known != handledBySchemes_.end())
        return known->second;
    bool handled = lookup_(scheme);
    handledBySchemes_[scheme] = handled;
    return handled;
}

void DesktopURLOpener::openURL(const URL& url, std::function<void(bool success)> completion)
{
    bool opened = canOpenURL(url) && launcher_(url);
    if (completion)
        MainQueue::async([completion = std::move(completion), opened] { completion(opened); });
}

} // namespace kit
