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
//
// Where several stations share the tables (a database server), a visit
// being recorded is claimed by its station from Begin to End, and another
// station's Remove of it is refused (Conflict) meanwhile; a step that
// changes the visit's row and meets a version that moved on (another
// station changed the row since it was read) reads the row again and makes
// its own change on that, so no station's change is written over.

#include "records/RecordBackend.h"
#include "records/VisitRecord.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace records {

struct VisitHead;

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
    ~VisitStore();
    VisitStore(const VisitStore&) = delete;
    VisitStore& operator=(const VisitStore&) = delete;

    bool IsOpen() const;
    // Told of every visit added, changed (a step of it) or removed.
    RecordBackend& Visits() { return *tables_.visits; }
    // `listener` hears of every change of any of the visit tables (this
    // program's at once, other stations' as the store's engine tells them),
    // until Unwatch.
    int Watch(ChangeListener listener);
    void Unwatch(int id);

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
    // stay). The visit row is marked removed first: from then on the visit
    // is gone (Done, whatever the rest does), and rows a removal cut off
    // left go when the visit is next met. Conflict while another station
    // is recording it.
    StoreOutcome Remove(const std::string& visit);

private:
    struct HeadRow;
    StoreValue<HeadRow> ReadHead(const std::string& visit);
    StoreOutcome WriteHead(const HeadRow& head);
    StoreValue<Visit> ReadWhole(const StoredRow& row);
    StoreOutcome AddRow(RecordBackend& table, const std::string& visit,
                        const std::vector<std::string>& values);
    // Reads the visit's row, lets `change` change it and writes it, again on
    // the row read anew while another station's change came between.
    StoreOutcome ChangeHead(const std::string& visit,
                            const std::function<void(VisitHead&)>& change);
    std::array<RecordBackend*, 4> Tables() const;
    // The rows of a visit marked removed.
    StoreOutcome RemoveRowsOf(const std::string& visit);

    VisitTables tables_;
    std::map<int, std::array<RecordBackend::WatchId, 4>> watches_;
    int nextWatch_ = 1;
};

// The store's tables, each made by `make` from its spec and opened.
using TableMaker = std::function<std::unique_ptr<RecordBackend>(TableSpec spec)>;
StoreValue<VisitTables> OpenVisitTables(const TableMaker& make);

// The tables of the customer database at `path`, after bringing it up to
// today's schema (records/SchemaUpgrade.h): Unavailable with the reason
// when it could not be, or it was written by a newer program.
StoreValue<VisitTables> OpenSqliteVisitTables(const std::string& path);

} // namespace records
