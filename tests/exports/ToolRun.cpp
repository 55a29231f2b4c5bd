#include "tests/exports/ToolRun.h"

#include <QProcess>
#include <QStandardPaths>

ToolResult RunTool(const QString& program, const QStringList& arguments, int seconds) {
    ToolResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return result;
    result.started = true;
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAll().toStdString();
    return result;
}

bool HaveTool(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

std::string PdfText(const std::string& path) {
    return QString::fromStdString(RunTool("pdftotext", {QString::fromStdString(path), "-"}).output)
        .simplified()
        .toStdString();
}
