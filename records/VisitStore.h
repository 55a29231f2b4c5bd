#pragma once
// The visits of the customer database: a visit per examination, written
// step by step as the examination goes, each step one row added or changed
// (so a crash loses at most the step it was in), and read back exactly.
//
//     records::VisitStore visits(std::move(tables)); // OpenSqliteVisitTables
//     StoreValue<std::string> visit = visits.Begin(opening);
//     if (visit.Ok()) { StoreOutcome added = visits.AddPicture(visit.value, picture); ... }
//
// The store holds no visit in memory between steps: each step names its
// visit by number. It runs over one RecordBackend per table of the visit
// schema (records/Schema.h), whichever engine holds them; every call
// returns its outcome, logs a failure and shows nothing.

#include "records/RecordBackend.h"
#include "records/VisitRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace records {

// The table names of the visit schema.
inline constexpr const char* kVisitTable = "visit";
inline constexpr const char* kVisitPictureTable = "visit_picture";
inline constexpr const char* kVisitMeasurementTable = "visit_measurement";
inline constexpr const char* kVisitPageTable = "visit_page";

// The store's tables, each open over the table of its name.
struct VisitTables {
    std::unique_ptr<RecordBackend> visits;
    std::unique_ptr<RecordBackend> pictures;
    std::unique_ptr<RecordBackend> measurements;
    std::unique_ptr<RecordBackend> pages;
};

// Their specs, from the customer schema.
TableSpec VisitTableSpec(const char* table);

class VisitStore {
public:
    explicit VisitStore(VisitTables tables);

    bool IsOpen() const;
    // Told of every visit added, changed (a step of it) or removed.
    RecordBackend& Visits() { return *tables_.visits; }

    // A new visit; its number (a record number, unique in the store).
    StoreValue<std::string> Begin(const VisitOpening& opening);
    StoreOutcome AddPicture(const std::string& visit, const VisitPicture& picture);
    // Names (or renames, or with an empty spot unnames) the spot of the
    // visit's picture at `path`; NotFound when the visit has no such picture.
    StoreOutcome NameSpot(const std::string& visit, const std::string& path,
                          const std::string& spot);
    StoreOutcome AddMeasurement(const std::string& visit, const VisitMeasurement& measurement);
    StoreOutcome AddPage(const std::string& visit, const VisitPage& page);
    // Replaces the findings (with their problems and products) as a whole.
    StoreOutcome SetFindings(const std::string& visit, const VisitFindings& findings);
    StoreOutcome End(const std::string& visit, VisitTime ended);
    // The camera and its scales, once known (a camera found after the
    // examination began, or another one plugged in).
    StoreOutcome SetCamera(const std::string& visit, const std::string& camera,
                           const std::vector<VisitScale>& calibration);

    StoreValue<Visit> Read(const std::string& visit);
    // Every visit of the customer, the newest first (by start; the later
    // written first among visits begun at the same time).
    StoreValue<std::vector<Visit>> VisitsOf(const std::string& customer);
    // Removes the visit and what it produced from the store (the files
    // stay). The visit row goes first: a removal cut off leaves rows of no
    // visit, which are never read and go with the next removal.
    StoreOutcome Remove(const std::string& visit);

private:
    struct HeadRow;
    StoreValue<HeadRow> ReadHead(const std::string& visit);
    StoreOutcome WriteHead(const HeadRow& head);
    StoreValue<Visit> ReadWhole(const StoredRow& row);
    StoreOutcome AddRow(RecordBackend& table, const std::string& visit,
                        const std::vector<std::string>& values);

    VisitTables tables_;
};

// The tables of the customer database at `path`, after bringing it up to
// today's schema (records/SchemaUpgrade.h): Unavailable with the reason
// when it could not be, or it was written by a newer program.
StoreValue<VisitTables> OpenSqliteVisitTables(const std::string& path);

} // namespace records
