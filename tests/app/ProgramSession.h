#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace kit {
class Harness;
}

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
    // Where the program keeps its defaults store.
    QString defaultsPath() const { return environment.value("XDG_CONFIG_HOME") + "/tarvel/defaults.plist"; }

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

    // Why the display could not start; empty once it runs. The screen has `size` pixels.
    QString start(QSize size = {1024, 1200});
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

// The harness's key window as the window under test shows it: at one point per pixel.
QImage harnessPicture(kit::Harness& harness);

// How far apart two pictures of the same size are: the mean of their channels' differences, 0 to 255.
double difference(const QImage& one, const QImage& other);

// The name of the candidate that `picture` looks most like.
std::string nearest(const QImage& picture, const std::map<std::string, QImage>& candidates);

// The built program in an X display of its own (Xvfb), its menu bar driven with xdotool as a user would:
// a click on a menu's title, then the keyboard. Nothing is timed: each step waits for what the display
// shows.
class ProgramWindowTest : public ::testing::Test {
protected:
    // Below the menu bar, the window holds the screens at their own size.
    static constexpr int contentHeight = 1000;

    ProgramHome home;
    XDisplay display;
    QSize screenSize{1024, 1200}; // the display's, set before SetUp
    QProcess tarvel;
    QString window;

    void SetUp() override;
    void TearDown() override;

    void startTarvel();
    bool menuIsOpen();
    // Opens the `index`th menu of the bar ("File", then "View"), ready for the keyboard.
    void openMenu(int index);
    // Opens the menu and goes to an entry with the keys given.
    void choose(int index, const QStringList& keys);
    // Opens the "File" menu and moves to "Quit", its last entry, from the bottom: the entries above it are
    // greyed while an export runs, and the arrow keys pass over those.
    void goToQuit();
    // Chooses "Quit" in the "File" menu and waits for the program to end.
    void quitThroughTheMenu();
    // The height of the menu bar above the screens, from a picture of the whole window.
    int menuBarHeight();
    // Whether the screens' part of the window comes to look most like the picture named `name`: pictures
    // taken while a presentation slides in are passed over.
    bool comesToShow(const std::string& name, const std::map<std::string, QImage>& expected);

    std::string errorsSaid();
    std::string storedDefaults();
};

} // namespace tarvel::testing
