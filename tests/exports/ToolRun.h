#pragma once
// Running the checking tools the export tests lean on (dciodvfy, qpdf,
// pdftotext, pdffonts, storescp): bounded, their output kept for the test
// log.

#include <QString>
#include <QStringList>
#include <string>

struct ToolResult {
    bool started = false;
    int exitCode = -1;
    std::string output; // standard output and error, interleaved
};

// Runs `program` with `arguments` and waits at most `seconds`.
ToolResult RunTool(const QString& program, const QStringList& arguments, int seconds = 60);

// Whether `program` is on the PATH.
bool HaveTool(const QString& program);

// The text of the PDF at `path` as pdftotext reads it, its white space
// folded to single spaces (a long text wraps on the page).
std::string PdfText(const std::string& path);
