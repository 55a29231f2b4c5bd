#include "records/VisitStore.h"

#include "platform/Log.h"
#include "records/Schema.h"
#include "records/SchemaUpgrade.h"
#include "records/SqliteBackend.h"
#include "records/VisitCodec.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

namespace records {

namespace {

constexpr std::size_t kAllRows = std::numeric_limits<std::int32_t>::max();

StoreOutcome Failure(StoreStatus status, const std::string& message) {
    platform::Log(platform::LogLevel::Error, "visits", message);
    return {status, message};
}

std::vector<Match> OfVisit(const std::string& visit) {
    return {{"Visit", visit, true}};
}

VisitTime Now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The rows of one visit in one table, read with `read` (rows that cannot
// be read are logged and left out).
template <typename Item, typename ReadRow>
StoreOutcome ReadItems(RecordBackend& table, const std::string& visit, ReadRow read,
                       std::vector<Item>& items) {
    StoreValue<std::vector<StoredRow>> rows = table.Rows(OfVisit(visit), 0, kAllRows);
    if (!rows.Ok())
        return rows.outcome;
    for (const StoredRow& row : rows.value) {
        std::string error;
        if (std::optional<Item> item = read(table.Spec(), row, error))
            items.push_back(std::move(*item));
        else
            platform::Log(platform::LogLevel::Warning, "visits",
                          "a row of " + table.Spec().table + " of visit " + visit +
                              " cannot be read and is left out: " + error);
    }
    return {};
}

} // namespace

TableSpec VisitTableSpec(const char* table) {
    return SpecOf(SchemaTableNamed(CustomerSchema(), table));
}

struct VisitStore::HeadRow {
    RowKey key = 0;
    RowVersion version = kNoVersion;
    VisitHead head;
};

// How often a step meets another station's change of the visit's row
// before it gives up (Conflict).
constexpr int kHeadAttempts = 5;

VisitStore::VisitStore(VisitTables tables) : tables_(std::move(tables)) {}

VisitStore::~VisitStore() {
    for (const auto& [id, watch] : std::map(watches_))
        Unwatch(id);
}

std::array<RecordBackend*, 4> VisitStore::Tables() const {
    return {tables_.visits.get(), tables_.pictures.get(), tables_.measurements.get(),
            tables_.pages.get()};
}

int VisitStore::Watch(ChangeListener listener) {
    std::array<RecordBackend::WatchId, 4> ids{};
    const std::array<RecordBackend*, 4> tables = Tables();
    for (size_t i = 0; i < tables.size(); ++i)
        if (tables[i])
            ids[i] = tables[i]->Watch(listener);
    watches_[nextWatch_] = ids;
    return nextWatch_++;
}

void VisitStore::Unwatch(int id) {
    auto it = watches_.find(id);
    if (it == watches_.end())
        return;
    const std::array<RecordBackend*, 4> tables = Tables();
    for (size_t i = 0; i < tables.size(); ++i)
        if (tables[i])
            tables[i]->Unwatch(it->second[i]);
    watches_.erase(it);
}

bool VisitStore::IsOpen() const {
    return tables_.visits && tables_.pictures && tables_.measurements && tables_.pages &&
           tables_.visits->IsOpen() && tables_.pictures->IsOpen() &&
           tables_.measurements->IsOpen() && tables_.pages->IsOpen();
}

StoreValue<std::string> VisitStore::Begin(const VisitOpening& opening) {
    // Record numbers come from the clock; two visits begun within one
    // millisecond get a suffix rather than one number.
    const StoreValue<std::string> given = tables_.visits->NewRecordNumber();
    if (!given.Ok())
        return {given.outcome};
    const std::string base = given.value;
    std::string number = base;
    for (int n = 2;; ++n) {
        StoreValue<std::size_t> taken = tables_.visits->Count({{"Number", number, true}});
        if (!taken.Ok())
            return {taken.outcome};
        if (taken.value == 0)
            break;
        number = base + "-" + std::to_string(n);
    }
    VisitHead head;
    head.number = number;
    head.opening = opening;
    // Kept from other stations' removals until it ends.
    StoreValue<StoredRow> added =
        tables_.visits->InsertClaimed(VisitRow(tables_.visits->Spec(), head));
    if (!added.Ok())
        return {added.outcome};
    return {{}, number};
}

StoreValue<VisitStore::HeadRow> VisitStore::ReadHead(const std::string& visit) {
    StoreValue<std::vector<StoredRow>> rows = tables_.visits->Rows({{"Number", visit, true}}, 0, 1);
    if (!rows.Ok())
        return {rows.outcome};
    if (rows.value.empty())
        return {Failure(StoreStatus::NotFound, "there is no visit " + visit)};
    std::string error;
    std::optional<VisitHead> head = VisitHeadOf(tables_.visits->Spec(), rows.value[0], error);
    if (!head)
        return {Failure(StoreStatus::Failed, "visit " + visit + " cannot be read: " + error)};
    if (head->removed != 0)
        return {Failure(StoreStatus::NotFound, "visit " + visit + " was removed")};
    return {{}, {rows.value[0].key, rows.value[0].version, std::move(*head)}};
}

StoreOutcome VisitStore::WriteHead(const HeadRow& row) {
    return tables_.visits->Update(row.key, row.version, VisitRow(tables_.visits->Spec(), row.head));
}

StoreOutcome VisitStore::ChangeHead(const std::string& visit,
                                    const std::function<void(VisitHead&)>& change) {
    StoreOutcome written;
    for (int attempt = 0; attempt < kHeadAttempts; ++attempt) {
        StoreValue<HeadRow> head = ReadHead(visit);
        if (!head.Ok())
            return head.outcome;
        change(head.value.head);
        written = WriteHead(head.value);
        if (written.status != StoreStatus::Conflict)
            return written;
    }
    return written;
}

StoreOutcome VisitStore::AddRow(RecordBackend& table, const std::string& visit,
                                const std::vector<std::string>& values) {
    // A step of a visit that is not there (removed meanwhile) is refused
    // rather than left as a row of no visit.
    StoreValue<HeadRow> head = ReadHead(visit);
    if (!head.Ok())
        return head.outcome;
    return table.Insert(values).outcome;
}

StoreOutcome VisitStore::AddPicture(const std::string& visit, const VisitPicture& picture) {
    return AddRow(*tables_.pictures, visit, PictureRow(tables_.pictures->Spec(), visit, picture));
}

StoreOutcome VisitStore::NameSpot(const std::string& visit, const std::string& path,
                                  const std::string& spot) {
    StoreOutcome written;
    for (int attempt = 0; attempt < kHeadAttempts; ++attempt) {
        StoreValue<std::vector<StoredRow>> rows =
            tables_.pictures->Rows({{"Visit", visit, true}, {"Path", path, true}}, 0, 1);
        if (!rows.Ok())
            return rows.outcome;
        if (rows.value.empty())
            return Failure(StoreStatus::NotFound, "visit " + visit + " has no picture " + path);
        RowText row(tables_.pictures->Spec(), rows.value[0].values);
        row.Set("Spot", spot);
        written = tables_.pictures->Update(rows.value[0].key, rows.value[0].version, row.Values());
        if (written.status != StoreStatus::Conflict)
            return written;
    }
    return written;
}

StoreOutcome VisitStore::AddMeasurement(const std::string& visit,
                                        const VisitMeasurement& measurement) {
    return AddRow(*tables_.measurements, visit,
                  MeasurementRow(tables_.measurements->Spec(), visit, measurement));
}

StoreOutcome VisitStore::AddPage(const std::string& visit, const VisitPage& page) {
    return AddRow(*tables_.pages, visit, PageRow(tables_.pages->Spec(), visit, page));
}

StoreOutcome VisitStore::SetFindings(const std::string& visit, const VisitFindings& findings) {
    return ChangeHead(visit, [&](VisitHead& head) { head.findings = findings; });
}

StoreOutcome VisitStore::End(const std::string& visit, VisitTime ended) {
    StoreValue<HeadRow> before = ReadHead(visit);
    if (!before.Ok())
        return before.outcome;
    StoreOutcome written = ChangeHead(visit, [&](VisitHead& head) { head.ended = ended; });
    if (written.Ok())
        tables_.visits->ReleaseEdit(before.value.key);
    return written;
}

StoreOutcome VisitStore::SetCamera(const std::string& visit, const std::string& camera,
                                   const std::vector<VisitScale>& calibration) {
    return ChangeHead(visit, [&](VisitHead& head) {
        head.opening.camera = camera;
        head.opening.calibration = calibration;
    });
}

StoreValue<Visit> VisitStore::ReadWhole(const StoredRow& row) {
    std::string error;
    std::optional<VisitHead> head = VisitHeadOf(tables_.visits->Spec(), row, error);
    if (!head)
        return {Failure(StoreStatus::Failed, "a visit cannot be read: " + error)};
    StoreValue<Visit> visit;
    visit.value.number = head->number;
    visit.value.opening = std::move(head->opening);
    visit.value.ended = head->ended;
    visit.value.findings = std::move(head->findings);
    const std::string& number = visit.value.number;
    if (StoreOutcome read = ReadItems(*tables_.pictures, number, PictureOf, visit.value.pictures);
        !read.Ok())
        return {read};
    if (StoreOutcome read =
            ReadItems(*tables_.measurements, number, MeasurementOf, visit.value.measurements);
        !read.Ok())
        return {read};
    if (StoreOutcome read = ReadItems(*tables_.pages, number, PageOf, visit.value.pages);
        !read.Ok())
        return {read};
    return visit;
}

StoreValue<Visit> VisitStore::Read(const std::string& visit) {
    StoreValue<HeadRow> head = ReadHead(visit);
    if (!head.Ok())
        return {head.outcome};
    StoreValue<StoredRow> row = tables_.visits->Read(head.value.key);
    if (!row.Ok())
        return {row.outcome};
    return ReadWhole(row.value);
}

StoreValue<std::vector<Visit>> VisitStore::VisitsOf(const std::string& customer) {
    StoreValue<std::vector<StoredRow>> rows =
        tables_.visits->Rows({{"Customer", customer, true}}, 0, kAllRows);
    if (!rows.Ok())
        return {rows.outcome};
    StoreValue<std::vector<Visit>> visits;
    // Newest first: by start, then the later stored first.
    std::reverse(rows.value.begin(), rows.value.end());
    for (const StoredRow& row : rows.value) {
        std::string error;
        std::optional<VisitHead> head = VisitHeadOf(tables_.visits->Spec(), row, error);
        if (head && head->removed != 0) {
            // A removal cut off: finished now, quietly (it is tried again).
            (void)Remove(head->number);
            continue;
        }
        StoreValue<Visit> visit = ReadWhole(row);
        if (visit.outcome.status == StoreStatus::Failed)
            continue; // logged; the other visits still show
        if (!visit.Ok())
            return {visit.outcome};
        visits.value.push_back(std::move(visit.value));
    }
    std::stable_sort(visits.value.begin(), visits.value.end(), [](const Visit& a, const Visit& b) {
        return a.opening.started > b.opening.started;
    });
    return visits;
}

StoreOutcome VisitStore::Remove(const std::string& visit) {
    StoreValue<std::vector<StoredRow>> heads =
        tables_.visits->Rows({{"Number", visit, true}}, 0, kAllRows);
    if (!heads.Ok())
        return heads.outcome;
    if (heads.value.empty())
        return Failure(StoreStatus::NotFound, "there is no visit " + visit);
    // A visit another station is recording stays (its steps would fail);
    // one whose removal began is gone already.
    for (const StoredRow& stored : heads.value) {
        if (!RowText(tables_.visits->Spec(), stored.values).Get("Removed").empty())
            continue;
        StoreValue<bool> claimed = tables_.visits->ClaimedElsewhere(stored.key);
        if (!claimed.Ok())
            return claimed.outcome;
        if (claimed.value)
            return Failure(StoreStatus::Conflict,
                           "visit " + visit + " is being recorded at another station");
    }
    // First marked removed, so the visit is gone at once however far the
    // rest gets.
    for (const StoredRow& stored : heads.value) {
        RowText row(tables_.visits->Spec(), stored.values);
        if (!row.Get("Removed").empty())
            continue;
        row.Set("Removed", TimeText(Now()));
        if (StoreOutcome marked = tables_.visits->Update(stored.key, stored.version, row.Values());
            !marked.Ok())
            return marked;
    }
    // From here on the visit is removed, whatever the rest does: what is
    // left of it goes when it is next met.
    if (StoreOutcome rest = RemoveRowsOf(visit); !rest.Ok())
        platform::Log(platform::LogLevel::Warning, "visits",
                      "visit " + visit +
                          " is removed; the rest of its rows go when it is next met (" +
                          rest.message + ")");
    return {};
}

StoreOutcome VisitStore::RemoveRowsOf(const std::string& visit) {
    for (RecordBackend* table :
         {tables_.pictures.get(), tables_.measurements.get(), tables_.pages.get()}) {
        StoreValue<std::vector<StoredRow>> rows = table->Rows(OfVisit(visit), 0, kAllRows);
        if (!rows.Ok())
            return rows.outcome;
        for (const StoredRow& row : rows.value)
            if (StoreOutcome removed = table->Remove(row.key, row.version);
                !removed.Ok() && removed.status != StoreStatus::NotFound)
                return removed;
    }
    // Read again: marking the visit made each head row a new version.
    StoreValue<std::vector<StoredRow>> heads =
        tables_.visits->Rows({{"Number", visit, true}}, 0, kAllRows);
    if (!heads.Ok())
        return heads.outcome;
    for (const StoredRow& stored : heads.value)
        if (StoreOutcome removed = tables_.visits->Remove(stored.key, stored.version);
            !removed.Ok() && removed.status != StoreStatus::NotFound)
            return removed;
    return {};
}

StoreValue<VisitTables> OpenVisitTables(const TableMaker& make) {
    StoreValue<VisitTables> opened;
    for (auto [slot, table] : {std::pair{&opened.value.visits, kVisitTable},
                               std::pair{&opened.value.pictures, kVisitPictureTable},
                               std::pair{&opened.value.measurements, kVisitMeasurementTable},
                               std::pair{&opened.value.pages, kVisitPageTable}}) {
        *slot = make(VisitTableSpec(table));
        if (!*slot)
            return {Failure(StoreStatus::Unavailable,
                            std::string("the table ") + table + " cannot be had")};
        if (StoreOutcome outcome = (*slot)->Open(); !outcome.Ok())
            return {outcome};
    }
    return opened;
}

StoreValue<VisitTables> OpenSqliteVisitTables(const std::string& path) {
    const UpgradeOutcome upgraded = UpgradeDatabase(path, CustomerSchema());
    if (!upgraded.Usable())
        return {{StoreStatus::Unavailable, upgraded.message}};
    return OpenVisitTables(
        [&](TableSpec spec) { return std::make_unique<SqliteBackend>(std::move(spec), path); });
}

} // namespace records
