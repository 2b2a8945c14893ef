/*
 * Runs the desktop program from its arguments to its exit status. The arguments are parsed twice:
 * first before Qt starts, passing over unknown ones, to answer help and version and to check the
 * display and the art; then, after Qt has taken out its own options, to read the quick action and
 * the screenshot path. The instance claim either hands the launch to a running instance, ending
 * here, or lets this process go on, with a server that passes later launches to the shell. The
 * shell then runs the delegate until Qt's loop ends, and the settings are flushed at shutdown.
 */
#include "kit/desktop/DesktopApplication.h"

#include "kit/desktop/AssetFolder.h"
#include "kit/desktop/DesktopShell.h"
#include "kit/desktop/DisplayEnvironment.h"
#include "kit/desktop/InstanceClaim.h"
#include "kit/desktop/LaunchArguments.h"
#include "kit/desktop/WindowWidget.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/GraphicsRuntime.h"
#include "kit/services/DesktopServices.h"
#include "kit/services/DesktopURLOpener.h"
#include "kit/ui/DeviceProfile.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>

#include <iostream>

namespace kit::desktop {

namespace {

constexpr int usageStatus = 2;

std::vector<std::string> argumentsAfterProgram(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

// Says why the launch ends here, or nothing when this process goes on as the instance.
std::optional<int> handOver(const InstanceClaim& claim, const std::string& name)
{
    switch (claim.delivery) {
    case InstanceDelivery::delivered:
        return 0;
    case InstanceDelivery::refused:
        std::cerr << name << " is already running and refused the request.\n";
        return 1;
    case InstanceDelivery::noAnswer:
        std::cerr << name << " is already running but does not answer.\n";
        return 1;
    case InstanceDelivery::noInstance:
        // This process goes on as the instance even when it could not set up its server; it only
        // warns that later launches will not reach it.
        if (!claim.server)
            std::cerr << name << " runs without noticing later launches: " << claim.problem << "\n";
        return std::nullopt;
    }
    // Any other value lets the launch go on.
    return std::nullopt;
}

void takeScreenshot(DesktopShell& shell, const std::string& path, const std::string& name)
{
    auto widgets = shell.widgets();
    // Only the first window's picture is saved, as PNG; with no window or a failed write, Qt's
    // loop is asked to end with status 1.
    if (widgets.empty() || !widgets.front()->pictureAtPoints().save(QString::fromStdString(path), "PNG")) {
        std::cerr << name << " could not write the screenshot " << path << "\n";
        QCoreApplication::exit(1);
        return;
    }
    // Closing every window lets Qt's loop end after the last one, so exec returns with status 0.
    for (WindowWidget* widget : widgets)
        widget->QWidget::window()->close();
}

// What can be settled before Qt starts: a request for the usage or the version (which needs no display),
// a display that can be opened, and the folder of the art. Says why the launch ends here, or nothing.
std::optional<int> prepareLaunch(int argc, char** argv, const ApplicationInfo& info)
{
    // passOver lets Qt's own options through, since Qt has not yet taken them out of argv.
    auto arguments = LaunchArguments::parse(argumentsAfterProgram(argc, argv), UnknownArguments::passOver);
    if (!arguments) {
        std::cerr << arguments.error().localizedDescription << "\n" << usageText(info) << "\n";
        return usageStatus;
    }
    switch (arguments.value().request) {
    case LaunchRequest::help:
        std::cout << usageText(info) << "\n";
        return 0;
    case LaunchRequest::version:
        std::cout << info.displayName << " " << info.version << "\n";
        return 0;
    case LaunchRequest::run:
        break;
    }
    if (auto problem = displayProblem(info.displayName, DisplayEnvironment::current())) {
        std::cerr << *problem << "\n";
        return 1;
    }
    auto assets = AssetFolderSearch::forThisProgram(info.desktopEntryName).find(info.displayName);
    if (!assets) {
        std::cerr << assets.error().localizedDescription << "\n";
        return 1;
    }
    // Art read from here on comes from this folder, including any the manifest registered next
    // reads.
    AssetCatalog::useDirectory(assets.value());
    return std::nullopt;
}

} // namespace

int runApplication(int argc, char** argv, const ApplicationInfo& info, const std::function<void()>& registerManifest,
                   const ApplicationDelegateFactory& makeDelegate)
{
    if (auto status = prepareLaunch(argc, argv, info))
        return *status;
    registerManifest();

    static int qtArgc = argc; // Qt keeps a reference for the application object's life
    graphics::startRuntime(qtArgc, argv); // takes Qt's own options out of argv
    // Takes back the count Qt left, so the second parse sees only the program's own arguments.
    argc = qtArgc;
    QCoreApplication::setApplicationName(QString::fromStdString(info.desktopEntryName));
    QGuiApplication::setDesktopFileName(QString::fromStdString(info.desktopEntryName));

    // Parsed again, now without passing over unknown arguments, on what Qt has left.
    auto arguments = LaunchArguments::parse(argumentsAfterProgram(argc, argv));
    if (!arguments) {
        std::cerr << arguments.error().localizedDescription << "\n" << usageText(info) << "\n";
        return usageStatus;
    }
    std::optional<ShortcutItem> shortcut;
    // A quick action this program does not offer ends the launch with status 2, before any running
    // instance is asked to perform it.
    if (arguments.value().shortcutType) {
        shortcut = info.shortcutItem(*arguments.value().shortcutType);
        if (!shortcut) {
            std::cerr << info.displayName << " has no quick action " << *arguments.value().shortcutType << "\n";
            return usageStatus;
        }
    }

    // The request carries the quick action's type, so that a running instance can perform it.
    InstanceClaim claim = claimInstance(defaultInstanceSocketPath(info.desktopEntryName),
                                        InstanceRequest{arguments.value().shortcutType});
    if (auto status = handOver(claim, info.displayName)) {
        // A delivered launch would end with 0, but a screenshot cannot be taken of another
        // process's window, so that case ends with 1.
        if (*status == 0 && arguments.value().screenshotPath) {
            std::cerr << info.displayName << " is already running; a screenshot needs a window of its own.\n";
            return 1;
        }
        return *status;
    }

    QScreen* screen = QGuiApplication::primaryScreen();
    // The primary screen's pixel ratio sizes kit's device; with no screen the ratio is taken as 1.
    DeviceProfile::setCurrent(DeviceProfile::desktop(screen ? screen->devicePixelRatio() : 1));
    URLOpener::setShared(std::make_shared<DesktopURLOpener>());
    installDesktopServices();

    DesktopShell shell(info);
    // Only a process that holds the claim has a server; its handler refers to the shell on this
    // stack, which is why the server is reset right after exec.
    if (claim.server)
        claim.server->setRequestHandler([&shell](const InstanceRequest& request) {
            return shell.handleInstanceRequest(request);
        });
    if (auto path = arguments.value().screenshotPath)
        shell.setReadyHandler([&shell, path = *path, &info] { takeScreenshot(shell, path, info.displayName); });
    shell.launch(makeDelegate(), ConnectionOptions{shortcut});

    int status = QApplication::exec();
    // The server goes before the shell shuts down, so no later launch reaches a shell in the
    // middle of its shutdown.
    claim.server.reset();
    // A failed settings write turns a clean exit into 1 but keeps a non-zero status Qt already
    // returned.
    if (!shell.shutDown()) {
        std::cerr << info.displayName << " could not write its settings to " << UserDefaults::standard().file().string() << "\n";
        return status != 0 ? status : 1;
    }
    return status;
}

} // namespace kit::desktop
