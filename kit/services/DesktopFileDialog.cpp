/*
 * Presents a file-open request with a QFileDialog allocated on the heap and opened window-modally.
 * The files chosen go back to the completion as file URLs through the main queue.
 */
#include "kit/services/DesktopFileDialog.h"

#include "kit/foundation/RunLoop.h"

#include <QApplication>
#include <QFileDialog>

namespace kit {

namespace {

// Prefers the active window, then the first visible top-level widget. With neither, the dialog has
// no parent.
QWidget* dialogParent()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

std::vector<URL> fileURLs(const QStringList& paths)
{
    std::vector<URL> urls;
    for (const QString& path : paths)
        urls.push_back(URL::fileURLWithPath(path.toStdString()));
    return urls;
}

} // namespace

void presentDesktopFileDialog(const FileDialogRequest& request, FileDialog::Completion completion)
{
    auto* dialog = new QFileDialog(dialogParent(), QString::fromStdString(request.title),
                                   QString::fromStdString(request.directory.path()),
                                   QString::fromStdString(FileDialog::nameFilter(request.contentTypes)));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // The dialog is freed after it closes; nothing else owns it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        // A rejected dialog reports an empty list, which the document picker takes as a
        // cancellation.
        std::vector<URL> chosen = result == QDialog::Accepted ? fileURLs(dialog->selectedFiles()) : std::vector<URL>();
        // The completion is posted instead of called, so it runs after the finished signal has
        // been handled.
        MainQueue::async([completion, chosen = std::move(chosen)] { completion(chosen); });
    });
    // open() returns at once, so the run loop keeps going while the dialog is up.
    dialog->open();
}

} // namespace kit
