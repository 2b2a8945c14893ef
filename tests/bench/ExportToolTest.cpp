/*
 * Runs the tarvel-export tool as a child process and checks its exit status, what it writes to
 * standard error, and that a refused or cancelled export leaves no output. Each test works in a
 * folder named after it under the media fixtures directory, where SetUp saves a 40x20 red overlay.
 * exportOf builds a full argument list that the cases alter one value at a time. finish waits for
 * the process and gathers status, standard output and errors.
 */
#include "kit/testing/media/FixtureMovieWriter.h"
#include "kit/testing/media/MediaFixtures.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kit::testing::Fixture;
using kit::testing::MediaFixtures;

struct Finished {
    int status = -1; // -1: killed by a signal or still running
    std::string output;
    std::string errors;
};

Finished finish(QProcess& process)
{
    bool finished = process.waitForFinished(120000);
    EXPECT_TRUE(finished) << "tarvel-export did not end";
    Finished result;
    // Only a normal exit sets the status; a crash or a run past 120 seconds leaves -1.
    if (finished && process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    result.output = process.readAllStandardOutput().toStdString();
    result.errors = process.readAllStandardError().toStdString();
    return result;
}

Finished runTool(const QStringList& arguments)
{
    QProcess process;
    process.start(TARVEL_EXPORT_EXECUTABLE, arguments);
    EXPECT_TRUE(process.waitForStarted(5000));
    return finish(process);
}

class ExportToolTest : public ::testing::Test {
protected:
    // Field initializers run when the fixture is built, while the test is current, so each test
    // gets its own folder.
    fs::path folder = fs::path(MediaFixtures::directory()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QString output = QString::fromStdString((folder / "out.mov").string());
    QString overlay = QString::fromStdString((folder / "card.png").string());

    void SetUp() override
    {
        fs::create_directories(folder);
        QImage card(40, 20, QImage::Format_ARGB32);
        card.fill(Qt::red);
        ASSERT_TRUE(card.save(overlay));
    }

    QStringList exportOf(const std::string& source, const QString& render) const
    {
        return {"--input", QString::fromStdString(source), "--output", output, "--render", render,
                "--fractions", "0.05,0.05,0.9,0.2", "--overlay", overlay + "@0"};
    }
};

TEST_F(ExportToolTest, RefusesWhatItCannotDoWithTheReasonAndWritesNothing)
{
    const std::string source = MediaFixtures::path(Fixture::landscape);
    // A directory whose name looks like an image, used as the overlay in the last case.
    fs::create_directory(folder / "folder.png");
    struct Case {
        QStringList arguments;
        int status;
        std::string says;
    };
    // Replaces the value after option in a copy: with(plain, "--render", "2x2") turns 108x192 into
    // 2x2.
    auto with = [&](QStringList arguments, const QString& option, const QString& value) {
        arguments.replace(arguments.indexOf(option) + 1, value);
        return arguments;
    };
    const QStringList plain = exportOf(source, "108x192");
    // Status 2 marks arguments that do not parse, and 1 marks ones that parse but cannot be
    // carried out, such as fractions of 1e300 or a 2x2 render.
    const std::vector<Case> cases = {
        {plain + QStringList{"--fps", "29.97"}, 2, "--fps takes a whole number"},
        {plain + QStringList{"--fps", "nan"}, 2, "--fps takes a whole number"},
        {with(plain, "--render", "nanxnan"), 2, "--render takes WxH"},
        {with(plain, "--render", "infx192"), 2, "--render takes WxH"},
        {with(plain, "--render", "1e300x192"), 2, "--render takes WxH"},
        {with(plain, "--fractions", "nan,0,1,0.2"), 2, "--fractions takes"},
        {with(plain, "--fractions", "0,0,inf,0.2"), 2, "--fractions takes"},
        {with(plain, "--fractions", "0,0,1e300,0.2"), 1, "far outside the render"},
        {with(plain, "--overlay", "card.png@nan"), 2, "--overlay takes IMAGE@SECONDS"},
        {with(plain, "--render", "2x2"), 1, "The render is too small for the picture"},
        {with(plain, "--overlay", QString::fromStdString((folder / "folder.png").string()) + "@0"), 1, "is a folder"},
    };
    for (const Case& c : cases) {
        std::string call = c.arguments.join(' ').toStdString();
        Finished result = runTool(c.arguments);
        EXPECT_EQ(result.status, c.status) << call << "\n" << result.errors;
        EXPECT_NE(result.errors.find(c.says), std::string::npos) << call << "\n" << result.errors;
        // No case may leave the output file behind.
        EXPECT_FALSE(fs::exists(output.toStdString())) << call;
    }
}

TEST_F(ExportToolTest, AnOverlayThatCannotBeReadIsNotReportedAsMissing)
{
    // Root can read a file with no permissions, so the check would not hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    fs::permissions(overlay.toStdString(), fs::perms::none);
    Finished result = runTool(exportOf(MediaFixtures::path(Fixture::landscape), "108x192"));
    EXPECT_EQ(result.status, 1);
    // The message must be the system's permission error, not one about a missing file.
    EXPECT_NE(result.errors.find("Permission denied"), std::string::npos) << result.errors;
}

TEST_F(ExportToolTest, HelpPrintsTheUsage)
{
    Finished result = runTool({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("usage: tarvel-export --input IN --output OUT.mov --render WxH"), std::string::npos)
        << result.output;
}

TEST_F(ExportToolTest, AnInterruptedExportSaysItWasCancelledAndLeavesNothing)
{
    kit::testing::MovieRecipe recipe;
    // 900 frames keep the export running long enough to be interrupted once it has begun.
    recipe.frameCount = 900;
    const std::string source = (folder / "long.mov").string();
    ASSERT_TRUE(kit::testing::writeFixtureMovie(source, recipe).ok());
    QProcess process;
    process.start(TARVEL_EXPORT_EXECUTABLE, exportOf(source, "1080x1920"));
    ASSERT_TRUE(process.waitForStarted(5000));
    QByteArray printed;
    // Reads until Exporting... is printed, the tool ends, or 30 seconds pass with no output.
    while (!printed.contains("Exporting...") && process.state() == QProcess::Running && process.waitForReadyRead(30000))
        printed += process.readAllStandardOutput();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    Finished result = finish(process);
    // 130 is 128 plus SIGINT's number, the usual status for an interrupt.
    EXPECT_EQ(result.status, 130) << result.errors;
    EXPECT_NE(result.errors.find("The export was cancelled"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("Unknown error"), std::string::npos) << result.errors;
    // Neither a .partial file nor the output may remain.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".partial") << entry.path();
    EXPECT_FALSE(fs::exists(output.toStdString()));
}

} // namespace
