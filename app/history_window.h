#pragma once
// Program > History…: every radio the history knows (serial, model, last
// seen, last operation and result, how many entries; the transfers of radios
// that were not identified as one row of their own) and, for the radio
// selected, its entries newest first, narrowed by result, dates and a search,
// read from the store a page at a time as the list is scrolled
// (HistoryEntriesModel).
// A radio whose last write stopped part way, and that write, show in red
// until a complete write follows. For the entry selected: Open as Document,
// Compare with Document, Compare with Radio, Write to Radio (the host does
// these) and Export Image… (done here).
#include "app/file_commands.h"
#include "app/history_entries_model.h"
#include "base/prompter.h"
#include "history/history_store_qt.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace zt {

enum class HistoryAction { OpenAsDocument, CompareWithDocument, CompareWithRadio, WriteToRadio, ExportImage, Count_ };

class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    /// What the host does with an entry (whole, with its image): every action but ExportImage.
    using ActionHandler = std::function<void(HistoryAction, const history::HistoryEntry&)>;

    HistoryWindow(history::HistoryStoreQt& store, Language language, FileDialogs& dialogs, Prompter& prompter,
                  ActionHandler handler, QWidget* parent = nullptr);

    void applyCaptions(Language language);
    /// Reads the store again, keeping the radio selected (after a transfer).
    void refresh();
    /// "Identify the radio before each transfer", as the settings keep it.
    void setIdentify(bool on);

    QTableWidget* radioList() const { return m_radios; }
    QTableView* entryList() const { return m_entries; }
    HistoryEntriesModel* entryModel() const { return m_entryModel; }
    QLineEdit* searchBox() const { return m_search; }
    QComboBox* resultFilter() const { return m_result; }
    QCheckBox* dateFilter() const { return m_dates; }
    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
    QCheckBox* identifyBox() const { return m_identify; }
    QPushButton* button(HistoryAction action) const { return m_buttons[static_cast<std::size_t>(action)]; }
    QLabel* problemLine() const { return m_problem; }
    /// The entries listed so far, in the order shown.
    const std::vector<history::HistoryRow>& shownEntries() const { return m_entryModel->rows(); }
    /// The entry selected, whole; nothing when none is (or the store fails).
    std::optional<history::HistoryEntry> selectedEntry();

signals:
    void identifyChanged(bool on);

private:
    void fillRadios();
    void fillEntries();
    /// The row of the entry selected; -1 when none is.
    int selectedRow() const;
    void updateButtons();
    void run(HistoryAction action);
    void exportImage(const history::HistoryEntry& entry);
    void showProblem(const history::StoreProblem& problem);

    history::HistoryStoreQt& m_store;
    Language m_language;
    FileDialogs& m_dialogs;
    Prompter& m_prompter;
    ActionHandler m_handler;
    std::vector<history::RadioSummary> m_radioData;

    QLabel* m_problem = nullptr;
    QLabel* m_radiosTitle = nullptr;
    QTableWidget* m_radios = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_resultLabel = nullptr;
    QComboBox* m_result = nullptr;
    QCheckBox* m_dates = nullptr;
    QDateEdit* m_from = nullptr;
    QLabel* m_toLabel = nullptr;
    QDateEdit* m_to = nullptr;
    QTableView* m_entries = nullptr;
    HistoryEntriesModel* m_entryModel = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_storeLine = nullptr;
    QCheckBox* m_identify = nullptr;
    std::array<QPushButton*, static_cast<std::size_t>(HistoryAction::Count_)> m_buttons{};
    QPushButton* m_close = nullptr;
};

} // namespace zt
