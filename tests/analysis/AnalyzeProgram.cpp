#include "tests/analysis/AnalyzeProgram.h"

#include <QProcess>

#include <gtest/gtest.h>

ProgramRun Analyze(const QStringList& arguments) {
    QProcess program;
    program.start(QStringLiteral(MIRENDO_BIN_DIR "/mirendo-analyze"), arguments);
    EXPECT_TRUE(program.waitForFinished(120000)) << "mirendo-analyze did not end by itself";
    ProgramRun run;
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = program.readAllStandardOutput();
    run.err = program.readAllStandardError();
    return run;
}
