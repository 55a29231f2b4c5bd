#include "records/RecordListModel.h"

#include "shell/Language.h"

namespace records {

namespace {

// The rows read at a time: a few screens' worth, from a little above the
// row asked for, so scrolling either way reads rarely.
constexpr int kWindowRows = 96;
constexpr int kRowsAbove = 24;

} // namespace

RecordListModel::RecordListModel(RecordBackend& backend, std::vector<ListColumn> columns,
                                 Qt::Alignment alignment, QObject* parent)
    : QAbstractTableModel(parent), backend_(backend), columns_(std::move(columns)),
      alignment_(alignment) {
    for (const ListColumn& column : columns_)
        stored_.push_back(column.column.empty() ? -1 : backend_.ColumnIndex(column.column));
    watch_ = backend_.Watch([this](const TableChange& change) { OnChange(change); });
}

RecordListModel::~RecordListModel() {
    backend_.Unwatch(watch_);
}

void RecordListModel::Reset(std::vector<Match> where, std::size_t count) {
    beginResetModel();
    where_ = std::move(where);
    count_ = static_cast<int>(count);
    window_.clear();
    windowStart_ = 0;
    endResetModel();
}

StoreOutcome RecordListModel::ShowAll() {
    StoreValue<std::size_t> count = backend_.Count({});
    if (!count.Ok())
        return count.outcome;
    Reset({}, count.value);
    return {};
}

StoreValue<bool> RecordListModel::ShowFound(std::vector<Match> where) {
    StoreValue<std::size_t> count = backend_.Count(where);
    if (!count.Ok())
        return {count.outcome, false};
    if (count.value == 0)
        return {{}, false};
    Reset(std::move(where), count.value);
    return {{}, true};
}

const StoredRow* RecordListModel::Held(int row) const {
    // A closed store (the window is closing) leaves the cells empty rather
    // than filling the log at every paint.
    if (row < 0 || row >= count_ || !backend_.IsOpen())
        return nullptr;
    if (needsResync_) {
        // A change could not be followed: counted again once the store
        // answers, after this paint.
        QMetaObject::invokeMethod(
            const_cast<RecordListModel*>(this),
            [this] {
                if (needsResync_)
                    const_cast<RecordListModel*>(this)->Resync();
            },
            Qt::QueuedConnection);
    }
    if (row < windowStart_ || row >= windowStart_ + static_cast<int>(window_.size())) {
        const int start = std::max(0, row - kRowsAbove);
        StoreValue<std::vector<StoredRow>> rows =
            backend_.Rows(where_, static_cast<std::size_t>(start), kWindowRows);
        // A failure is in the log; the cells stay empty until the next read.
        if (!rows.Ok())
            return nullptr;
        window_ = std::move(rows.value);
        windowStart_ = start;
    }
    const int index = row - windowStart_;
    return index < static_cast<int>(window_.size()) ? &window_[static_cast<size_t>(index)]
                                                    : nullptr;
}

StoreValue<StoredRow> RecordListModel::RowAt(int row) const {
    if (const StoredRow* held = Held(row))
        return {{}, *held};
    if (row < 0 || row >= count_)
        return {{StoreStatus::NotFound, "the list has no such row"}};
    return {{StoreStatus::Unavailable, "the row could not be read"}};
}

StoreValue<std::vector<StoredRow>> RecordListModel::AllRows() const {
    return backend_.Rows(where_, 0, static_cast<std::size_t>(count_));
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

int RecordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size()))
        return {};
    const int stored = stored_[static_cast<size_t>(index.column())];
    if (role == Qt::TextAlignmentRole)
        return stored < 0 ? QVariant() : QVariant(static_cast<int>(alignment_));
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || stored < 0)
        return {};
    const StoredRow* row = Held(index.row());
    if (!row || stored >= static_cast<int>(row->values.size()))
        return {};
    const ListColumn& column = columns_[static_cast<size_t>(index.column())];
    const std::string& text = row->values[static_cast<size_t>(stored)];
    return QString::fromStdString(column.shown ? column.shown(text) : text);
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return {};
    const char* key = columns_[static_cast<size_t>(section)].titleKey;
    return key ? GetLangText(key) : QString();
}

int RecordListModel::HeldIndexOf(RowKey key) const {
    for (size_t i = 0; i < window_.size(); ++i)
        if (window_[i].key == key)
            return windowStart_ + static_cast<int>(i);
    return -1;
}

int RecordListModel::PositionOf(RowKey key) const {
    const int held = HeldIndexOf(key);
    if (held >= 0)
        return held;
    StoreValue<std::size_t> position = backend_.Position(where_, key);
    return position.Ok() ? static_cast<int>(position.value) : -1;
}

void RecordListModel::InsertAt(int row) {
    beginInsertRows({}, row, row);
    ++count_;
    if (row < windowStart_)
        ++windowStart_;
    else if (row < windowStart_ + static_cast<int>(window_.size()))
        window_.clear(); // read again with the new row when next shown
    endInsertRows();
}

void RecordListModel::RemoveAt(int row) {
    beginRemoveRows({}, row, row);
    --count_;
    if (row < windowStart_)
        --windowStart_;
    else if (const int index = row - windowStart_; index < static_cast<int>(window_.size()))
        window_.erase(window_.begin() + index);
    endRemoveRows();
}

void RecordListModel::Resync() {
    StoreValue<std::size_t> counted = backend_.Count(where_);
    if (!counted.Ok()) {
        // In the log; tried again at the next change or read of a row.
        needsResync_ = true;
        return;
    }
    needsResync_ = false;
    beginResetModel();
    count_ = static_cast<int>(counted.value);
    window_.clear();
    windowStart_ = 0;
    endResetModel();
}

void RecordListModel::RefreshHeld() {
    window_.clear();
    if (count_ > 0)
        emit dataChanged(index(0, 0), index(count_ - 1, columnCount() - 1));
}

void RecordListModel::OnRemoteChange(const TableChange& change) {
    using Kind = TableChange::Kind;
    // Another station's change arrives after it was stored, and perhaps
    // after this view counted its rows: the store says what the view holds
    // now, and the change is applied only where that agrees with it.
    StoreValue<std::size_t> counted = backend_.Count(where_);
    if (!counted.Ok()) {
        needsResync_ = true;
        return;
    }
    const int now = static_cast<int>(counted.value);
    if (now == count_) {
        if (const int row = HeldIndexOf(change.key); row >= 0 && change.kind == Kind::Changed) {
            StoreValue<StoredRow> read = backend_.Read(change.key);
            if (read.Ok()) {
                window_[static_cast<size_t>(row - windowStart_)] = std::move(read.value);
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
                return;
            }
        }
        if (change.kind != Kind::Changed || HeldIndexOf(change.key) >= 0)
            RefreshHeld(); // counted already, or one row in and another out
        return;
    }
    const StoreValue<bool> holds = backend_.Holds(where_, change.key);
    if (!holds.Ok()) {
        needsResync_ = true;
        return;
    }
    if (now == count_ + 1 && change.kind != Kind::Removed && holds.value) {
        StoreValue<std::size_t> position = backend_.Position(where_, change.key);
        if (position.Ok()) {
            InsertAt(std::min(static_cast<int>(position.value), count_));
            return;
        }
    } else if (now == count_ - 1 && change.kind != Kind::Added && !holds.value) {
        const int row = PositionOf(change.key);
        if (row >= 0 && row < count_) {
            RemoveAt(row);
            return;
        }
    }
    Resync();
}

void RecordListModel::OnChange(const TableChange& change) {
    using Kind = TableChange::Kind;
    if (change.kind == Kind::Reloaded || needsResync_) {
        Resync();
        return;
    }
    if (change.remote) {
        OnRemoteChange(change);
        return;
    }
    // A view of every row holds each row; a find's view is counted again,
    // since a change can take a row into it or out of it.
    int now = count_;
    if (!ShowsAll() || change.kind != Kind::Changed) {
        if (ShowsAll()) {
            now = count_ + (change.kind == Kind::Added ? 1 : -1);
        } else {
            StoreValue<std::size_t> counted = backend_.Count(where_);
            if (!counted.Ok())
                return; // in the log; the next view shows the truth
            now = static_cast<int>(counted.value);
        }
    }
    if (now > count_) {
        // A new row goes after every row it follows in stored order: in a
        // view of every row, at the end.
        const int row = ShowsAll() ? count_ : PositionOf(change.key);
        if (row >= 0)
            InsertAt(std::min(row, count_));
    } else if (now < count_) {
        const int row = PositionOf(change.key);
        if (row >= 0 && row < count_)
            RemoveAt(row);
    } else if (const int row = HeldIndexOf(change.key); row >= 0) {
        StoreValue<StoredRow> read = backend_.Read(change.key);
        if (!read.Ok())
            return;
        window_[static_cast<size_t>(row - windowStart_)] = std::move(read.value);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

} // namespace records
