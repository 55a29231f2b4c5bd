#pragma once
// Shared pieces of the records tests: sample photos, rows put straight
// into a database file, and running a modal window's action from a test.

#include "records/CustomerRecord.h"
#include "records/ProductRecord.h"
#include "tests/support/ModalHelpers.h"

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

// Draws a small sample photo (a head-and-shoulders portrait or a product
// bottle) with QPainter and saves it at `path` in the format of its
// suffix. Returns `path`.
std::string MakePortraitPhoto(const std::string& path, QColor shirt, QColor hair);
std::string MakeProductPhoto(const std::string& path, QColor body, const QString& label);

// Inserts a row into the info table of the database file directly (the
// record's texts as they are; Sex as stored).
void InsertCustomerRow(const std::string& dbPath, const CustomerRecord& record);
void InsertProductRow(const std::string& dbPath, const ProductRecord& record);
// Number of rows of info.
int CountRows(const std::string& dbPath);
// Makes the database refuse every new or changed row of info whose `column`
// holds `value` (a trigger), with the message `why`: a store that fails
// for a reason the windows cannot prevent.
void RefuseRowsWith(const std::string& dbPath, const std::string& column, const std::string& value,
                    const std::string& why);

// Runs `action` on the next modal window of type T once it is shown (a
// queued call, so tip and confirmation boxes the action opens are still
// answered by the test's ModalDriver). The driver must outlive the modal
// run.
template <typename T> void WhenModal(ModalDriver& driver, std::function<void(T*)> action) {
    driver.OnModal([action](QWidget* modal) {
        T* window = qobject_cast<T*>(modal);
        if (!window)
            return false;
        QTimer::singleShot(0, window, [window, action] { action(window); });
        return true;
    });
}
