// The customer register at 1,000, 10,000 and 100,000 customers: open,
// find one name, show all, add, change, delete and scroll to the last
// customer, each through the register window (records/UserDataDlg) and
// painted, and the heap the open window holds per customer. Beside each
// figure the register as it was before it went onto model/view (every row
// read into memory and one list item per cell, reloaded whole after an add
// or a change), run in the same process on the same file, and SQLite's own
// floor for the same query. Medians of five; every figure of one run.
//
//   build/bin/bench_register            (all three sizes)
//   build/bin/bench_register 1000 10000
#include "RegisterBenchSupport.h"
#include "platform/Paths.h"
#include "records/CustomerFields.h"
#include "records/DbSession.h"
#include "records/FoldedText.h"
#include "records/RecordFiles.h"
#include "records/RecordTable.h"
#include "records/UserDataDlg.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/Fonts.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/MyListCtrl.h"
#include "skin/MyListView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::FillRegister;
using bench::GuestName;
using bench::kRuns;
using bench::Median;
using bench::Ms;
using bench::Paint;

long HeapBytes() {
    return static_cast<long>(mallinfo2().uordblks);
}

// A step that did not do its work makes every figure after it wrong.
void Check(bool done, const char* what) {
    if (!done) {
        std::fprintf(stderr, "bench_register: %s failed\n", what);
        std::exit(1);
    }
}
void Check(records::StoreResult result) {
    Check(result == records::StoreResult::Stored, "a write of the older register");
}

CustomerRecord NewCustomer(const std::string& name) {
    CustomerRecord r;
    r.Number = "9" + name;
    r.Name = name;
    r.Sex = records::kSexWomen;
    r.Age = "30";
    r.Birthday = "1994/04/04";
    return r;
}

struct Figures {
    double firstOpen = 0, open = 0, find = 0, showAll = 0, add = 0, change = 0, remove = 0,
           scroll = 0;
    long heap = 0;
    long sqliteHeap = 0; // of it, what SQLite holds (its page cache above all)
    int held = 0;
};

// The register window of today.
Figures Register(int count) {
    Figures f;
    CustomerRecord current;
    int flag = 0;
    {
        // The first open of an older file adds its find keys, once.
        const auto start = Clock::now();
        CUserDataDlg first(&current, &flag);
        first.show();
        Paint(first);
        f.firstOpen = Ms(Clock::now() - start);
        first.reject();
    }
    // What stays from the first window (fonts, pictures) is no customer's.
    const long heapBefore = HeapBytes();
    const long sqliteBefore = static_cast<long>(sqlite3_memory_used());
    std::unique_ptr<CUserDataDlg> window;
    f.open = Median(
        [&] {
            window = std::make_unique<CUserDataDlg>(&current, &flag);
            window->show();
            Paint(*window);
        },
        [&] { window.reset(); });
    f.heap = HeapBytes() - heapBefore;
    auto* search = Control<QLineEdit>(window.get(), CUserDataDlg::IDC_SEARCH_TEXT);
    search->setText(QString::fromStdString(GuestName(count / 2)));
    f.find = Median([&] {
        window->SearchCustomers();
        Paint(*window);
    });
    f.showAll = Median([&] {
        window->LoadAllCustomers();
        Paint(*window);
    });
    int added = 0;
    f.add = Median([&] {
        Check(window->AddRecord(NewCustomer("Added " + std::to_string(added++))), "add");
        Paint(*window);
    });
    f.change = Median(
        [&] {
            Check(window->ModifyRecord(NewCustomer("Changed")) == records::StoreAttempt::Stored,
                  "change");
            Paint(*window);
        },
        [&] { window->List()->selectRow(1); });
    f.remove = Median(
        [&] {
            Check(window->DeleteSelected(), "delete");
            Paint(*window);
        },
        [&] { window->List()->selectRow(2); });
    f.scroll = Median(
        [&] {
            window->List()->scrollToBottom();
            Paint(*window);
        },
        [&] {
            window->List()->scrollToTop();
            Paint(*window);
        });
    f.held = window->Model().HeldRows();
    f.heap = std::max(f.heap, HeapBytes() - heapBefore);
    f.sqliteHeap = static_cast<long>(sqlite3_memory_used()) - sqliteBefore;
    window->reject();
    return f;
}

// The register as it was: every row read, one item per cell.
class OlderRegister {
public:
    OlderRegister() : list_(new CMyListCtrl(&window_)) {
        list_->setGeometry(0, 0, 600, 470);
        window_.resize(620, 480);
        SetUpRecordList(list_,
                        {{nullptr, 0},
                         {"IDS_MEMBER_NAME", 1.0 / 4},
                         {"IDS_MEMBER_SEX", 1.0 / 8},
                         {"IDS_MEMBER_AGE", 1.0 / 8},
                         {"IDS_MEMBER_BIRTHDAY", 1.0 / 4},
                         {"IDS_MEMBER_PHONE", 1.0 / 4}},
                        30, 14, true);
        window_.show();
    }
    bool Open() { return records::OpenDatabaseFile(db_, records::DatabaseFile::Customers); }
    void Show(records::ReadRows<CustomerRecord> rows) {
        records_ = std::move(rows.records);
        for (CustomerRecord& r : records_) {
            r.Sex = records::SexDisplayText(r.Sex);
            r.Photo = records::ResolvedPhotoPath(r.Photo);
        }
        list_->clearContents();
        list_->setRowCount(0);
        for (const CustomerRecord& r : records_)
            AppendRecordListRow(list_, {r.Name, r.Sex, r.Age, r.Birthday, r.Phone},
                                Qt::AlignCenter);
        Paint(window_);
    }
    void ShowAll() { Show(table_.All()); }
    void Find(const std::string& name) { Show(table_.FindBy({{"Name", name}})); }
    void Add(const CustomerRecord& r) {
        Check(table_.Add(r));
        ShowAll();
    }
    void Change(CustomerRecord r) {
        r.Number = records_[1].Number;
        Check(table_.Change(r));
        ShowAll();
    }
    void Remove() {
        Check(table_.Remove({{records::kKeyColumn, records_[2].Number}}));
        records_.erase(records_.begin() + 2);
        list_->removeRow(2);
        Paint(window_);
    }
    void Scroll(bool toEnd) {
        toEnd ? list_->scrollToBottom() : list_->scrollToTop();
        Paint(window_);
    }

private:
    QWidget window_;
    CMyListCtrl* list_;
    DbSession db_;
    records::RecordTable<CustomerRecord> table_{db_, records::kCustomerColumns};
    std::vector<CustomerRecord> records_;
};

Figures Older(int count) {
    Figures f;
    const long heapBefore = HeapBytes();
    std::unique_ptr<OlderRegister> older;
    f.open = Median(
        [&] {
            older = std::make_unique<OlderRegister>();
            if (older->Open())
                older->ShowAll();
        },
        [&] { older.reset(); });
    f.heap = HeapBytes() - heapBefore;
    f.find = Median([&] { older->Find(GuestName(count / 2)); });
    f.showAll = Median([&] { older->ShowAll(); });
    int added = 0;
    f.add = Median([&] { older->Add(NewCustomer("Older " + std::to_string(added++))); });
    f.change = Median([&] { older->Change(NewCustomer("Changed")); });
    f.remove = Median([&] { older->Remove(); });
    f.scroll = Median([&] { older->Scroll(true); }, [&] { older->Scroll(false); });
    f.held = count;
    return f;
}

// The painted list alone over a model of `count` rows that holds nothing:
// the heap Qt's view itself keeps for them.
class EmptyRows : public QAbstractTableModel {
public:
    explicit EmptyRows(int count) : count_(count) {}
    int rowCount(const QModelIndex& = {}) const override { return count_; }
    int columnCount(const QModelIndex& = {}) const override { return 6; }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole && index.column() > 0 ? QVariant("Guest") : QVariant();
    }

private:
    int count_;
};

long ListAloneHeap(int count) {
    const long before = HeapBytes();
    EmptyRows rows(count);
    QWidget window;
    auto* list = new CMyListView(&window);
    list->setGeometry(0, 0, 600, 470);
    list->setModel(&rows);
    window.show();
    Paint(window);
    return HeapBytes() - before;
}

// SQLite alone: the find and the first screen of every row, and every row read.
struct Floor {
    double find = 0, firstScreen = 0, allRows = 0;
};

Floor SqliteFloor(const std::string& path, int count) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    auto run = [&](const std::string& sql) {
        return Median([&] {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
            }
            sqlite3_finalize(stmt);
        });
    };
    Floor f;
    f.find = run("select rowid, * from info where NameFolded = '" +
                 records::FoldedText(GuestName(count / 2)) + "' order by rowid limit 96");
    f.firstScreen = run("select count(*) from info; ");
    f.firstScreen += run("select rowid, * from info order by rowid limit 96");
    f.allRows = run("select * from info");
    sqlite3_close(db);
    return f;
}

void PrintRow(const char* what, double before, double after) {
    std::printf("| %s | %.1f | %.1f | %.3f |\n", what, before, after, after / before);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MIRENDO_LOOPBACK_ONLY", "1");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    std::vector<std::pair<int, long>> heaps, listHeaps, sqliteHeaps;
    for (int count : sizes) {
        QTemporaryDir dir;
        theApp = CVelarixApp{};
        theApp.PrepareProgramFolder(dir.path().toStdString());
        theApp.LanguageIndex = 2;
        MakeFonts(2);
        theApp.LanguageFile = LanguageFilePath(2);
        SetTipDurationMs(50);
        const std::string path = records::EnsureDatabaseFile(records::DatabaseFile::Customers);
        FillRegister(path, count);

        const Figures after = Register(count);
        const Floor floor = SqliteFloor(path, count);
        const Figures before = Older(count);

        std::printf("\n### %d customers\n\n", count);
        std::printf("| Step (ms, median of %d) | before | after | after / before |\n", kRuns);
        std::printf("|---|---:|---:|---:|\n");
        PrintRow("open", before.open, after.open);
        PrintRow("find one name", before.find, after.find);
        PrintRow("show all", before.showAll, after.showAll);
        PrintRow("add", before.add, after.add);
        PrintRow("change", before.change, after.change);
        PrintRow("delete", before.remove, after.remove);
        PrintRow("scroll to the last customer", before.scroll, after.scroll);
        std::printf("\nFirst open of a register written without find keys (adds them once): "
                    "%.1f ms\n",
                    after.firstOpen);
        std::printf("Heap held by the open register: before %.1f kB (%.0f B per customer), "
                    "after %.1f kB (%.1f B per customer); rows held in memory: before %d, "
                    "after %d\n",
                    before.heap / 1024.0, double(before.heap) / count, after.heap / 1024.0,
                    double(after.heap) / count, before.held, after.held);
        std::printf("SQLite alone: the find %.2f ms; count and the first %d rows %.2f ms; "
                    "every row read %.1f ms\n",
                    floor.find, 96, floor.firstScreen, floor.allRows);
        std::fflush(stdout);
        heaps.emplace_back(count, after.heap);
        sqliteHeaps.emplace_back(count, after.sqliteHeap);
        listHeaps.emplace_back(count, ListAloneHeap(count));
    }
    for (size_t i = 1; i < heaps.size(); ++i)
        std::printf("\nHeap of the open register from %d to %d customers: %+.1f B per customer\n",
                    heaps[i - 1].first, heaps[i].first,
                    double(heaps[i].second - heaps[i - 1].second) /
                        (heaps[i].first - heaps[i - 1].first));
    for (size_t i = 0; i < sqliteHeaps.size(); ++i)
        std::printf("Of the open register's heap at %d customers, SQLite's own: %.1f kB\n",
                    sqliteHeaps[i].first, sqliteHeaps[i].second / 1024.0);
    for (size_t i = 1; i < listHeaps.size(); ++i)
        std::printf("Heap of the painted list alone over as many empty rows, from %d to %d: "
                    "%+.1f B per row\n",
                    listHeaps[i - 1].first, listHeaps[i].first,
                    double(listHeaps[i].second - listHeaps[i - 1].second) /
                        (listHeaps[i].first - listHeaps[i - 1].first));
    return 0;
}
