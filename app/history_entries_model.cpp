#include "app/history_entries_model.h"

#include "app/history_rows.h"
#include "base/text_qt.h"

#include <QApplication>
#include <QStyle>

namespace zt {
HistoryEntriesModel::HistoryEntriesModel(history::HistoryStoreQt& store, Language language, QObject* parent)
    : QAbstractTableModel(parent), m_store(store), m_language(language) {}

std::optional<history::StoreProblem> HistoryEntriesModel::readPage(std::vector<history::HistoryRow>& page) const {
    history::HistoryFilter f = m_filter;
    if (!m_rows.empty()) f.after = std::make_pair(m_rows.back().time, m_rows.back().id);
    // One more than a page: whether another page follows.
    f.limit = kPageRows + 1;
    history::StoreProblem problem;
    auto found = m_store.rows(f, problem);
    if (!found) return problem;
    page = std::move(*found);
    return std::nullopt;
}

std::optional<history::StoreProblem> HistoryEntriesModel::show(const history::HistoryFilter& filter,
                                                               std::set<std::int64_t> halfWritten) {
    beginResetModel();
    m_filter = filter;
    m_halfWritten = std::move(halfWritten);
    m_rows.clear();
    std::vector<history::HistoryRow> page;
    auto problem = readPage(page);
    m_more = page.size() > static_cast<std::size_t>(kPageRows);
    if (m_more) page.pop_back();
    m_rows = std::move(page);
    endResetModel();
    return problem;
}

void HistoryEntriesModel::clear() {
    beginResetModel();
    m_rows.clear();
    m_halfWritten.clear();
    m_more = false;
    endResetModel();
}

void HistoryEntriesModel::setLanguage(Language language) {
    m_language = language;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (!m_rows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

bool HistoryEntriesModel::isHalfWritten(int row) const {
    return row >= 0 && row < rowCount() && m_halfWritten.contains(m_rows[static_cast<std::size_t>(row)].id);
}

int HistoryEntriesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int HistoryEntriesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(EntryColumn::Count_);
}

QVariant HistoryEntriesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return qs(entryRow(row, m_language)[static_cast<std::size_t>(index.column())]);
    case Qt::ForegroundRole:
        // A half-written row is red, and marked so that it shows also when selected.
        return isHalfWritten(index.row()) ? QVariant(m_halfWrittenColour) : QVariant();
    case Qt::DecorationRole:
        if (index.column() == 0 && isHalfWritten(index.row()))
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    default: return {};
    }
}

QVariant HistoryEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    return qs(entryColumnTitle(static_cast<EntryColumn>(section), m_language));
}

bool HistoryEntriesModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_more; }

void HistoryEntriesModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    std::vector<history::HistoryRow> page;
    if (const auto problem = readPage(page)) {
        // Tried again when the list is scrolled again.
        if (m_onProblem) m_onProblem(*problem);
        return;
    }
    m_more = page.size() > static_cast<std::size_t>(kPageRows);
    if (m_more) page.pop_back();
    if (page.empty()) return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    endInsertRows();
}

} // namespace zt
