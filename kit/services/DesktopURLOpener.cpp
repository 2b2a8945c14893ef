/*
 * Decides whether a URL can be opened, and opens it, by its scheme, keeping each scheme's answer
 * in a map. canOpenURL asks the lookup synchronously on first use. openURL asks on the global
 * queue, then records the answer and launches on the main queue. The default lookup runs xdg-mime
 * as a child process with a time limit, and the default launcher starts xdg-open detached.
 */
#include "kit/services/DesktopURLOpener.h"

#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/URLScheme.h"
#include "kit/services/WebEngineRuntime.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace kit {

namespace {

// Applies to each wait, in milliseconds. A hung xdg-mime holds its caller this long, plus as long
// again while it is killed.
constexpr int handlerQueryTimeoutMs = 3000;

// What xdg-mime names as the default application for the scheme; empty when none.
QString defaultSchemeHandler(const QString& xdgMime, const std::string& scheme)
{
    QProcess query;
    query.setProgram(xdgMime);
    query.setArguments({QStringLiteral("query"), QStringLiteral("default"),
                        QStringLiteral("x-scheme-handler/") + QString::fromStdString(scheme)});
    // Stdin and stderr go to the null device, so the query cannot wait for input or write to this
    // program's error output; only stdout is read.
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.setProcessEnvironment(environmentForStartedPrograms());
    query.start();
    // On time-out the process is killed and waited for before returning, and the time-out counts
    // as no handler.
    if (!query.waitForFinished(handlerQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished(handlerQueryTimeoutMs);
        return {};
    }
    // A crash or a non-zero exit counts as no handler. An empty name printed on stdout also means
    // none.
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

} // namespace

DesktopURLOpener::DesktopURLOpener() : DesktopURLOpener(desktopHasHandler, launchDesktopHandler) {}

DesktopURLOpener::DesktopURLOpener(HandlerLookup lookup, Launcher launcher)
    : lookup_(std::move(lookup)), launcher_(std::move(launcher)),
      handledBySchemes_(std::make_shared<std::map<std::string, bool>>())
{
}

bool DesktopURLOpener::desktopHasHandler(const std::string& scheme)
{
    // Without xdg-open nothing could be launched, so no scheme counts as handled, whatever
    // xdg-mime says.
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
    QProcess handler;
    handler.setProgram(xdgOpen);
    handler.setArguments({QString::fromStdString(url.absoluteString())});
    handler.setProcessEnvironment(environmentForStartedPrograms());
    // startDetached lets xdg-open outlive this QProcess. True means only that it started, not that
    // the URL opened.
    return handler.startDetached();
}

bool DesktopURLOpener::canOpenURL(const URL& url)
{
    std::string scheme = normalizedScheme(url);
    // An empty normalized scheme is never looked up or cached.
    if (scheme.empty())
        return false;
    auto known = handledBySchemes_->find(scheme);
    if (known != handledBySchemes_->end())
        return known->second;
    // The first call for a scheme blocks the caller on the lookup, which can take up to the query
    // time limit with the default lookup. True and false answers are both kept, so later calls
    // read the cache.
    bool handled = lookup_(scheme);
    handledBySchemes_->insert_or_assign(scheme, handled);
    return handled;
}

// A scheme not asked about yet is asked about on the global queue, as the desktop's answer may take seconds;
// the launch and the completion follow on the main queue.
void DesktopURLOpener::openURL(const URL& url, std::function<void(bool success)> completion)
{
    // Copies of the launcher and completion let the work finish after the opener is gone. The
    // completion is always posted to the main queue, even when the answer was already known.
    auto open = [url, launcher = launcher_, completion = std::move(completion)](bool handled) {
        bool opened = handled && launcher(url);
        if (completion)
            MainQueue::async([completion, opened] { completion(opened); });
    };
    std::string scheme = normalizedScheme(url);
    if (scheme.empty())
        return open(false);
    if (auto known = handledBySchemes_->find(scheme); known != handledBySchemes_->end())
        return open(known->second);
    // Only a weak reference crosses the queues. If the opener is destroyed meanwhile, the answer
    // is not cached, but the launch and completion still happen.
    std::weak_ptr<std::map<std::string, bool>> answers = handledBySchemes_;
    // Two calls for a scheme not yet known each run their own lookup, and the later answer
    // overwrites the earlier one.
    GlobalQueue::async([scheme, lookup = lookup_, answers, open = std::move(open)]() mutable {
        bool handled = lookup(scheme);
        MainQueue::async([scheme, handled, answers, open = std::move(open)] {
            if (auto known = answers.lock())
                known->insert_or_assign(scheme, handled);
            open(handled);
        });
    });
}

} // namespace kit
