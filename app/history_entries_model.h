#pragma once
// The entries of the history window's lower list: those of one radio,
// narrowed by the window's filters, newest first, read from the store a
// page at a time as the list is scrolled down to them, so that a radio (or
// the radios that were not identified) with a hundred thousand entries
// opens as fast as one with ten, and the window holds only what was shown.
//
//   HistoryEntriesModel model(store, language);
//   view->setModel(&model);
//   model.show(filter, halfWrittenIds);   // the first page, at once
//   ...the view scrolls: fetchMore() reads the next page after the last row
#include "base/language.h"
#include "history/history_store_qt.h"

#include <QAbstractTableModel>
#include <QColor>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace zt {

class HistoryEntriesModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Rows read from the store at a time.
    static constexpr int kPageRows = 200;

    HistoryEntriesModel(history::HistoryStoreQt& store, Language language, QObject* parent = nullptr);

    /// Lists what `filter` finds, from its first page; the entries of
    /// `halfWritten` in red. Returns the store's problem, if any (the list
    /// is empty then).
    std::optional<history::StoreProblem> show(const history::HistoryFilter& filter, std::set<std::int64_t> halfWritten);
    /// No entries (no radio selected).
    void clear();
    void setLanguage(Language language);
    /// The text colour of a write that left its radio half-written (the window's palette says which red).
    void setHalfWrittenColour(const QColor& colour) { m_halfWrittenColour = colour; }
    /// Who hears of a page the store did not give.
    void setProblemHandler(std::function<void(const history::StoreProblem&)> handler) { m_onProblem = std::move(handler); }

    /// The rows read so far, in the order shown.
    const std::vector<history::HistoryRow>& rows() const { return m_rows; }
    bool isHalfWritten(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    /// The page after the rows read; the problem when the store did not give it.
    std::optional<history::StoreProblem> readPage(std::vector<history::HistoryRow>& page) const;

    history::HistoryStoreQt& m_store;
    Language m_language;
    history::HistoryFilter m_filter;
    std::set<std::int64_t> m_halfWritten;
    std::vector<history::HistoryRow> m_rows;
    bool m_more = false;
    QColor m_halfWrittenColour{0xC0, 0x00, 0x00};
    std::function<void(const history::StoreProblem&)> m_onProblem;
};

} // namespace zt
