/*
 * Installs the program with CMake into a prefix under a fresh ProgramHome, then patches the
 * installed binary so its compiled-in path to the build's asset folder becomes a relative one, and
 * runs that copy as a child process. runTool starts any command with a given environment and
 * gathers its exit code and both output streams into Finished. The fixture's SetUp runs install
 * and then the patch, skipping the patch when install failed fatally. The tests check that the
 * installed copy draws its window from the installed art, that with the art gone it names the
 * folder it searched and exits with 1, and that its desktop entry and metainfo listing pass the
 * system validators.
 */
#include "tests/app/ProgramSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// status stays -1 unless the process ended normally, so a timeout or a crash never matches an
// expected 0 or 1.
struct Finished {
    int status = -1;
    std::string output;
    std::string errors;
};

Finished runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                 const QString& workingDirectory = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    Finished result;
    // After 120000 ms the child is killed and then waited for, so it has ended before the QProcess
    // goes out of scope; status keeps its -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.status = process.exitCode();
    }
    // The streams are read even after a kill or a crash, so a failing expectation can still show
    // what the tool printed.
    result.output = process.readAllStandardOutput().toStdString();
    result.errors = process.readAllStandardError().toStdString();
    return result;
}

QString readText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty string, so the contains checks that follow fail
    // instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The program as the README installs it (stripped, into a prefix of its own), then cut off from the build's
// own asset folder, as when the clone it was built from has gone. The build cannot be moved while other
// tests use it, so the installed copy's compiled-in path to that folder is turned into a relative one,
// which names nothing in the folder the program runs in.
class InstalledTarvelTest : public ::testing::Test {
protected:
    // prefix and program are initialised from home, and members are initialised in declaration
    // order, so home must stay declared first.
    tarvel::testing::ProgramHome home;
    QString prefix = home.path() + "/prefix";
    QString program = prefix + "/bin/tarvel";

    void SetUp() override
    {
        install();
        // An ASSERT inside install returns only from install, not from SetUp, so the fatal failure
        // is checked here before the patch tries to open a program that may not exist.
        if (!HasFatalFailure())
            cutOffTheBuildsAssets();
    }

    Finished runInstalled(const QStringList& arguments)
    {
        // The working directory is home's folder, where the relative path left by the patch names
        // nothing.
        return runTool(program, arguments, home.environment, home.path());
    }

private:
    // The install writes its list of files into the build folder, where a user's own install keeps its
    // list for uninstalling: that list is put back.
    void install()
    {
        // Whatever manifest is already there is read before the install overwrites it.
        const QString manifest = QString(TARVEL_BUILD_DIR) + "/install_manifest.txt";
        std::optional<QByteArray> usersManifest;
        if (QFile file(manifest); file.open(QIODevice::ReadOnly))
            usersManifest = file.readAll();
        // The system environment, not home's, is used so cmake runs as it would in the user's own
        // shell.
        Finished installed = runTool(TARVEL_CMAKE_COMMAND, {"--install", TARVEL_BUILD_DIR, "--prefix", prefix, "--strip"},
                                     QProcessEnvironment::systemEnvironment());
        if (usersManifest) {
            QFile file(manifest);
            // Truncate makes the restored file exactly the saved bytes, with no tail left from a
            // longer manifest written by the install.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(*usersManifest) == usersManifest->size());
        } else {
            // With no earlier manifest, the one the install just wrote is removed, so the build
            // folder ends as it was.
            QFile::remove(manifest);
        }
        // Checked only after the manifest has been put back, so a failed install still leaves the
        // user's list in place.
        ASSERT_EQ(installed.status, 0) << installed.output << installed.errors;
    }

    void cutOffTheBuildsAssets()
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The terminating NUL is part of the search key, so only the whole path as a C string
        // matches, not a longer path that starts with it.
        const QByteArray compiledIn = QByteArray(TARVEL_SOURCE_ASSETS_DIR) + '\0';
        // Replacing the leading '/' with 'Z' turns a path such as "/src/assets" into
        // "Zsrc/assets": a relative path of the same length, so no other byte in the binary moves.
        ASSERT_TRUE(compiledIn.startsWith('/'));
        int patched = 0;
        // The next search starts one byte after each match, so every embedded copy is patched.
        for (qsizetype at = bytes.indexOf(compiledIn); at >= 0; at = bytes.indexOf(compiledIn, at + 1)) {
            bytes[at] = 'Z';
            ++patched;
        }
        // With no copy found, the run would not show that the program manages without the build's
        // folder, so the test stops here.
        ASSERT_GT(patched, 0) << "the program does not hold the build's asset folder " << TARVEL_SOURCE_ASSETS_DIR;
        ASSERT_TRUE(file.seek(0));
        // The patched bytes are the same length as the file, so writing from offset 0 replaces it
        // fully without a resize.
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

TEST_F(InstalledTarvelTest, OpensItsWindowWithTheArtInstalledBesideIt)
{
    tarvel::testing::XDisplay display;
    QString failure = display.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The program's environment is pointed at the virtual X display that was just started.
    display.useIn(home.environment);
    // The leak suppression file is found relative to the test's current directory.
    home.environment.insert("LSAN_OPTIONS",
                            "suppressions=" + QDir::currentPath() + "/tests/leak-sanitizer.supp:print_suppressions=0");

    QString screenshot = home.path() + "/window.png";
    Finished result = runInstalled({"--screenshot", screenshot});
    ASSERT_EQ(result.status, 0) << result.errors;
    QImage picture(screenshot);
    // The screenshot must have the window's full size before any pixel in it is read.
    ASSERT_EQ(picture.size(), QSize(800, 1000));
    // The green Continue button along the bottom is drawn in the catalogue's accent colour.
    QColor button = picture.pixelColor(400, 1000 - 16 - 10);
    // The pixel must be clearly green, with its green channel more than 40 above its red one.
    EXPECT_GT(button.green(), button.red() + 40) << "the Continue button is missing from the bottom of the window";
}

TEST_F(InstalledTarvelTest, WithoutItsArtItNamesTheFoldersItLookedInAndEndsWithAnError)
{
    const QString installedArt = prefix + "/share/tarvel/assets";
    // With the installed art removed and the build's folder patched out, the program has no assets
    // in any place it looks.
    ASSERT_TRUE(QDir(installedArt).removeRecursively());
    const QString empty = home.path() + "/empty";
    ASSERT_TRUE(QDir().mkpath(empty));

    struct Case {
        std::optional<QString> variable;
        QString namedFolder;
    };
    // With no TARVEL_ASSETS_DIR the message must name the installed folder; with the variable set
    // to an empty folder it must name that folder. The first case removes the variable explicitly,
    // because environment changes carry over between iterations.
    for (const Case& c : {Case{std::nullopt, installedArt}, Case{empty, empty}}) {
        SCOPED_TRACE(c.namedFolder.toStdString());
        if (c.variable)
            home.environment.insert("TARVEL_ASSETS_DIR", *c.variable);
        else
            home.environment.remove("TARVEL_ASSETS_DIR");
        Finished result = runInstalled({});
        EXPECT_EQ(result.status, 1) << result.errors;
        // cleanPath normalises the expected folder so it can match the path as the program prints
        // it.
        EXPECT_NE(result.errors.find(QDir::cleanPath(c.namedFolder).toStdString()), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find("TARVEL_ASSETS_DIR"), std::string::npos) << result.errors;
        // The error must come from the program's own message path; the word "Fatal" must not
        // appear anywhere in the error output.
        EXPECT_EQ(result.errors.find("Fatal"), std::string::npos) << result.errors;
    }
}

// Menus and software centres skip an entry or a listing their validators reject.
TEST_F(InstalledTarvelTest, ItsDesktopEntryStartsTheInstalledProgramAndPassesTheValidators)
{
    const QString entry = prefix + "/share/applications/tarvel.desktop";
    const QString text = readText(entry);
    // The newlines on both sides make each check match a whole Exec line holding the installed
    // program's absolute path.
    EXPECT_TRUE(text.contains("\nExec=" + program + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nExec=" + program + " --shortcut FeedbackAction\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nKeywords=")) << text.toStdString();

    Finished entryChecked = runTool(QStandardPaths::findExecutable("desktop-file-validate"), {entry},
                                    QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(entryChecked.status, 0) << entryChecked.output << entryChecked.errors;
    // Empty output is required as well as status 0, so warnings from the validator also fail the
    // test.
    EXPECT_EQ(entryChecked.output + entryChecked.errors, "");

    const QString metainfo = prefix + "/share/metainfo/invalid.example.tarvel.metainfo.xml";
    ASSERT_TRUE(QFile::exists(metainfo));
    const QString validator = QStandardPaths::findExecutable("appstreamcli");
    // The skip comes after the desktop entry checks, so those still count on machines without
    // appstreamcli.
    if (validator.isEmpty())
        GTEST_SKIP() << "appstreamcli is not installed: the listing is not validated";
    Finished listingChecked = runTool(validator, {"validate", "--no-net", metainfo},
                                      QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(listingChecked.status, 0) << listingChecked.output << listingChecked.errors;
}

} // namespace
