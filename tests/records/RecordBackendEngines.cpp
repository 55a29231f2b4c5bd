#include "tests/records/RecordBackendEngines.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

std::string PlainTableScript(const records::TableSpec& spec) {
    std::string sql = "create table " + spec.table + " (";
    for (size_t i = 0; i < spec.columns.size(); ++i)
        sql += (i ? ", " : "") + spec.columns[i] + " text";
    return sql + ")";
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}
