#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The built program run as a user would run it: a home of its own (config, cache and runtime folders)
// and, for the tests that look at its window, an X display of its own (Xvfb) driven with xdotool.
namespace tarvel::testing {

// Real time, polled: the program runs in a process of its own.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

// Ends a process that is still running: asked first, then killed.
void stopProcess(QProcess& process);

class ProgramHome {
public:
    ProgramHome();

    QString path() const { return folder_.path(); }
    QString socketPath() const { return environment.value("XDG_RUNTIME_DIR") + "/tarvel.instance"; }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

private:
    QTemporaryDir folder_;
};

class XDisplay {
public:
    XDisplay() = default;
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;
    ~XDisplay();

    // Why the display could not start; empty once it runs.
    QString start();
    // The environment's programs draw on this display.
    void useIn(QProcessEnvironment& environment) const;

    QString xdotool(const QStringList& arguments) const;
    // The windows the process shows: its window, and a menu while one is open.
    QStringList visibleWindowsOf(const QProcess& process) const;
    // The program's window, once it shows (empty before): the one titled "Tarvel".
    QString tarvelWindow() const;
    // What the window shows now, as the display has it.
    QImage grab(const QString& window) const;
    // The same once it stops changing (a presentation slides in, a menu fades).
    QImage settledGrab(const QString& window) const;

private:
    QProcessEnvironment toolEnvironment() const;

    QProcess server_;
    QString name_;
};

} // namespace tarvel::testing
