#pragma once
// Running the real mirendo-analyze from a test: its exit code and what it
// wrote on standard output and standard error.

#include <QByteArray>
#include <QStringList>

struct ProgramRun {
    int exitCode = -1; // -1 when it did not end normally
    QByteArray out, err;
};

ProgramRun Analyze(const QStringList& arguments);
