#pragma once
// The rows a register window lists, over its record store: Qt's
// model/view, so the list keeps no item per cell. The model knows how many
// rows the current view holds (every row, or those a find matched) and
// reads only the rows the list shows, a window of them at a time, as it
// scrolls; what the store's listeners hear (a row added, changed or
// removed) moves the list's rows, so nothing reloads whole. Changes of
// other stations (a shared store) are checked against the store before
// they move a row, since they may arrive after the view counted them.

#include "records/RecordBackend.h"

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

namespace records {

// One column of the list: its title's language key (nullptr: the hidden
// placeholder column 0), the stored column it shows, and how a stored
// text is shown (as it is when empty).
struct ListColumn {
    const char* titleKey;
    std::string column;
    std::function<std::string(const std::string& stored)> shown = {};
};

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `backend` must outlive the model. Every cell is aligned `alignment`.
    RecordListModel(RecordBackend& backend, std::vector<ListColumn> columns,
                    Qt::Alignment alignment, QObject* parent = nullptr);
    ~RecordListModel() override;

    // Every row. After a failure the list stays as it was.
    [[nodiscard]] StoreOutcome ShowAll();
    // The rows matching `where`: false when there is none (the list then
    // stays as it was, as it does after a failure).
    [[nodiscard]] StoreValue<bool> ShowFound(std::vector<Match> where);
    bool ShowsAll() const { return where_.empty(); }

    // The stored row the list shows at `row`.
    StoreValue<StoredRow> RowAt(int row) const;
    // Every row of the view, read from the store (for small lists).
    StoreValue<std::vector<StoredRow>> AllRows() const;
    // How many rows the model holds in memory (at most a window).
    int HeldRows() const { return static_cast<int>(window_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void Reset(std::vector<Match> where, std::size_t count);
    // The held row at `row`, read with its window when it is not held.
    const StoredRow* Held(int row) const;
    int HeldIndexOf(RowKey key) const;
    void OnChange(const TableChange& change);
    void OnRemoteChange(const TableChange& change);
    // Counts the view again and shows it anew (the listener was away, or a
    // change did not fit what the view held).
    void Resync();
    // The held rows are read again when next shown.
    void RefreshHeld();
    void InsertAt(int row);
    void RemoveAt(int row);
    // Where the row `key` stands (or stood) in the view, from the store.
    int PositionOf(RowKey key) const;

    RecordBackend& backend_;
    std::vector<ListColumn> columns_;
    std::vector<int> stored_; // each list column's index in the table, -1: none
    Qt::Alignment alignment_;
    std::vector<Match> where_;
    int count_ = 0;
    mutable int windowStart_ = 0;
    mutable std::vector<StoredRow> window_;
    RecordBackend::WatchId watch_ = 0;
    // A change arrived that the store could not be asked about.
    bool needsResync_ = false;
};

} // namespace records
