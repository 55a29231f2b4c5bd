#pragma once
// A visit of the customer's history, or the examination so far, as it
// leaves the program (exports/VisitData.h), and the three ways it leaves
// from a window: the visit's PDF and its DICOM files in the customer's
// folder, and those files sent to the picture archive Setup.ini names.
// Each tells the operator with a tip that names the file or the failure;
// every failure is in error.log; nothing is ever deleted.

#include "exports/VisitData.h"
#include "records/CustomerRecord.h"
#include "records/VisitRecord.h"
#include "report/PageFiles.h"

#include <functional>
#include <string>
#include <vector>

namespace session {
class ExamSession;
}

namespace report {

// A local time as the writers take it (0: unknown).
exports::Moment MomentOf(records::VisitTime time);

// `visit` of `customer` with its progress since the visit before it among
// `visits` (any order; it may hold `visit` itself), spots and words in the
// program's language; a hair below `thinHairMm` counts as thin.
exports::Visit ExportVisitOf(const records::Visit& visit, const CustomerRecord& customer,
                             const std::vector<records::Visit>& visits, double thinHairMm);

// Keeps of `visit` only the measurements of `kinds` (records::kDensityKind,
// ...) and the findings stored under `findingNames` ("density", ...), with
// the pictures they were made on: what one result window's PDF holds.
exports::Visit OnlyResults(exports::Visit visit, const std::vector<std::string>& kinds,
                           const std::vector<std::string>& findingNames);

// The title the exported findings give the result stored under `name`
// ("hair_loss", "density", ..., "symptom_1" .. "symptom_5").
std::string FindingTitle(const std::string& name);

// The visit's PDF in `folder` (the customer's folder), named after the
// customer and the visit's start, its products with their particulars
// from the catalogue; the tip names the file. Its path, or empty when it
// could not be written.
std::string ExportVisitPdf(exports::Visit visit, const std::string& folder);

// The visit's pictures as DICOM files in the "DICOM" folder of `folder`;
// the tip names the folder or what failed, and how many and which
// pictures could not be written (not camera JPEGs). The files written.
std::vector<std::string> ExportVisitDicom(const exports::Visit& visit, const std::string& folder);

// Writes the DICOM files as ExportVisitDicom does, then sends those
// written to the archive of Setup.ini's [dicom] archive=AE@host:port off
// the window's thread (the window waits in its event loop meanwhile); the
// tip names the archive or the failure, and the pictures not written as
// ExportVisitDicom's does. True when every picture was stored.
bool SendVisitDicom(const exports::Visit& visit, const std::string& folder);

// The examination so far, compared with the visit before it, as one PDF
// in the customer's folder (the overall report's).
std::string ExportSessionPdf(const session::ExamSession& session);
// What the result page of `kind` stored in the examination, as one PDF in
// the customer's folder; a tip asking for the save first when it stored
// nothing yet.
std::string ExportPagePdf(const session::ExamSession& session, PageKind kind);

} // namespace report
