// Test helper: stores customers one by one through DbSession and prints
// "stored <n>" after each row the database confirmed, until it is killed
// or has written the number of rows it was asked for.
#include "records/DbSession.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <database> <rows> [first]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // an error report needs one
    const std::string path = argv[1];
    const int rows = std::atoi(argv[2]);
    const int first = argc > 3 ? std::atoi(argv[3]) : 0;
    DbSession db;
    if (!db.Open(path))
        return 1;
    const std::string remark(200, 'r');
    for (int i = first; i < first + rows; ++i) {
        if (!db.Query("select * from info where 0"))
            return 1;
        try {
            db.AddNew();
            db.PutText("Number", "N" + std::to_string(i));
            db.PutText("Name", "Customer " + std::to_string(i));
            db.PutText("Remark", remark);
            db.Update();
        } catch (const DbError& error) {
            std::fprintf(stderr, "failed: %s\n", error.Message().c_str());
            return 1;
        }
        db.CloseQuery();
        std::printf("stored %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
