#include "RegisterBenchSupport.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace bench {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(const std::function<void()>& step, const std::function<void()>& prepare) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        if (prepare)
            prepare();
        const auto start = Clock::now();
        step();
        times.push_back(Ms(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

std::string GuestName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Guest %06d", i);
    return name;
}

void FillRegister(const std::string& path, int count) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into info (Number, Name, Sex, Age, Birthday, Phone, Email, Address,"
                       " Operator, Remark, Photo) values (?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string texts[] = {std::to_string(20240000000000000LL + i),
                                     GuestName(i),
                                     i % 2 ? "0" : "1",
                                     std::to_string(20 + i % 50),
                                     "1980/01/01",
                                     "(555) 201-" + std::to_string(1000 + i % 9000),
                                     "guest@example.com",
                                     "7 Harbour Lane",
                                     "Dr. Lin",
                                     "dry scalp",
                                     ""};
        for (int c = 0; c < 11; ++c)
            sqlite3_bind_text(insert, c + 1, texts[c].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void Paint(QWidget& window) {
    window.repaint();
    QApplication::processEvents();
}

} // namespace bench
