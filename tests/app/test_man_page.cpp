// The manual page keeps up with the program: every option the help lists
// (and every option the start-up code looks for) and every environment
// variable the program's code reads is in it.
#include "tests/support/TestDataFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString ReadText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The page as a reader sees its words: roff's escaped minus is a minus.
QString ManPage() {
    return ReadText(QStringLiteral(MIRENDO_SOURCE_DIR "/packaging/man/mirendo.1"))
        .replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

QSet<QString> Matches(const QString& text, const QRegularExpression& pattern) {
    QSet<QString> found;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(text))
        found.insert(m.captured(1));
    return found;
}

// The program's own sources (not its tests, benchmarks, fuzz targets or
// camera simulators, which have pages of their own).
QStringList ProgramSources() {
    QStringList sources;
    const QString root = QStringLiteral(MIRENDO_SOURCE_DIR);
    for (const char* folder : {"app", "analysis", "capture", "detect", "exam", "exports", "history",
                               "optics", "platform", "records", "relaykit", "report", "session",
                               "settings", "shell", "skin", "streamkit", "tools"}) {
        QDirIterator it(root + "/" + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            sources << it.next();
    }
    return sources;
}

} // namespace

TEST(ManPage, ListsEveryOptionOfTheProgram) {
    QProcess help;
    help.start(QString::fromStdString(BuiltFile("mirendo")), {"--help"});
    ASSERT_TRUE(help.waitForFinished(30000));
    const QString usage = QString::fromUtf8(help.readAllStandardOutput());
    const QRegularExpression option(QStringLiteral("(?:^|[\\s\\[|])(--?[a-z][a-z-]*)"));
    QSet<QString> options = Matches(usage, option);
    ASSERT_TRUE(options.contains("--self-check")) << usage.toStdString();
    // What the start-up code looks for is in the help as well.
    QString startup;
    for (const char* file : {"/app/Startup.cpp", "/app/main/main.cpp"})
        startup += ReadText(QStringLiteral(MIRENDO_SOURCE_DIR) + file);
    for (const QString& looked :
         Matches(startup, QRegularExpression(QStringLiteral("\"(--?[a-z][a-z-]*)\"")))) {
        EXPECT_TRUE(options.contains(looked)) << looked.toStdString() << " is not in --help";
        options.insert(looked);
    }
    const QString page = ManPage();
    for (const QString& o : options)
        EXPECT_TRUE(page.contains(QRegularExpression(QRegularExpression::escape(o) + "\\b")))
            << o.toStdString() << " is not in the manual page";
}

TEST(ManPage, ListsEveryEnvironmentVariableTheProgramReads) {
    // getenv("NAME"), qEnvironmentVariable...("NAME") and the named
    // constants of such variables.
    const QRegularExpression read(QStringLiteral(
        "(?:getenv|qgetenv|qEnvironmentVariable[A-Za-z]*)\\(\\s*\"([A-Z_][A-Z0-9_]*)\""));
    const QRegularExpression named(
        QStringLiteral("k[A-Za-z]*Variable\\s*=\\s*\"([A-Z_][A-Z0-9_]*)\""));
    QSet<QString> variables;
    for (const QString& file : ProgramSources()) {
        const QString text = ReadText(file);
        variables += Matches(text, read);
        variables += Matches(text, named);
    }
    ASSERT_TRUE(variables.contains("MIRENDO_LOOPBACK_ONLY"));
    ASSERT_TRUE(variables.contains("MIRENDO_LOG_STDERR"));
    const QString page = ManPage();
    for (const QString& v : variables)
        EXPECT_TRUE(page.contains(QRegularExpression("\\b" + v + "\\b")))
            << v.toStdString() << " is not in the manual page";
}
