#include "app/history_window.h"

#include "app/history_rows.h"
#include "app/palette_ui.h"
#include "base/text_qt.h"
#include "image/image_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace zt {
namespace {

// The window's title, list names, note and actions are the history's own
// (history/history_rows.h), shared with the page in a browser.
constexpr Caption kSearch{"Search:", "搜索："};
constexpr Caption kResult{"Result:", "结果："};
constexpr Caption kAllResults{"All", "全部"};
constexpr Caption kFrom{"From", "从"};
constexpr Caption kTo{"to", "到"};
constexpr Caption kStore{"History store:", "历史记录存储："};
constexpr Caption kIdentify{"Identify the radio before each transfer", "每次传输前识别对讲机"};
constexpr Caption kClose{"&Close", "关闭(&C)"};
static_assert(history::kEntryActionCaptions.size() == static_cast<std::size_t>(HistoryAction::Count_));
constexpr Caption kImageFilter{"Radio Image (*.img)", "对讲机映像 (*.img)"};

/// The row's radio in m_radioData.
constexpr int kIndexRole = Qt::UserRole;

/// A list of rows, one selected at a time, read only.
template <class List>
List* makeList(List* list, const char* name) {
    list->setObjectName(QLatin1String(name));
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setAlternatingRowColors(true);
    list->setWordWrap(false);
    return list;
}

/// A half-written row is red, and marked so that it shows also when selected.
void setRow(QTableWidget* list, int row, const auto& cells, bool red, int index) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(qs(cells[c]));
        item->setData(kIndexRole, index);
        if (red) {
            item->setForeground(warningTextColour(list->palette()));
            if (c == 0) item->setIcon(list->style()->standardIcon(QStyle::SP_MessageBoxWarning));
        }
        list->setItem(row, static_cast<int>(c), item);
    }
}

} // namespace

HistoryWindow::HistoryWindow(history::HistoryStoreQt& store, Language language, FileDialogs& dialogs,
                             Prompter& prompter, ActionHandler handler, QWidget* parent)
    : QWidget(parent), m_store(store), m_language(language), m_dialogs(dialogs), m_prompter(prompter),
      m_handler(std::move(handler)) {
    setObjectName(QStringLiteral("HistoryWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c00000"));
    m_problem->hide();
    m_radiosTitle = new QLabel(this);
    m_radios = makeList(new QTableWidget(0, static_cast<int>(RadioColumn::Count_), this), "radios");
    m_searchLabel = new QLabel(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setClearButtonEnabled(true);
    m_resultLabel = new QLabel(this);
    m_result = new QComboBox(this);
    m_result->setObjectName(QStringLiteral("result"));
    m_dates = new QCheckBox(this);
    m_dates->setObjectName(QStringLiteral("dates"));
    m_from = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    m_from->setObjectName(QStringLiteral("from"));
    m_to = new QDateEdit(QDate::currentDate(), this);
    m_to->setObjectName(QStringLiteral("to"));
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setEnabled(false);
    }
    m_toLabel = new QLabel(this);
    m_entries = makeList(new QTableView(this), "entries");
    m_entryModel = new HistoryEntriesModel(m_store, language, m_entries);
    m_entryModel->setHalfWrittenColour(warningTextColour(m_entries->palette()));
    m_entryModel->setProblemHandler([this](const history::StoreProblem& problem) { showProblem(problem); });
    m_entries->setModel(m_entryModel);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: #c00000"));
    m_storeLine = new QLabel(this);
    m_storeLine->setObjectName(QStringLiteral("store"));
    m_storeLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_identify = new QCheckBox(this);
    m_identify->setObjectName(QStringLiteral("identify"));
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i] = new QPushButton(this);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { run(static_cast<HistoryAction>(i)); });
    }
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("close"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(m_searchLabel);
    filters->addWidget(m_search, 1);
    filters->addSpacing(8);
    filters->addWidget(m_resultLabel);
    filters->addWidget(m_result);
    filters->addSpacing(8);
    filters->addWidget(m_dates);
    filters->addWidget(m_from);
    filters->addWidget(m_toLabel);
    filters->addWidget(m_to);
    auto* settings = new QHBoxLayout;
    settings->addWidget(m_storeLine, 1);
    settings->addWidget(m_identify);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : m_buttons) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_problem);
    layout->addWidget(m_radiosTitle);
    layout->addWidget(m_radios, 2);
    layout->addLayout(filters);
    layout->addWidget(m_entries, 3);
    layout->addWidget(m_note);
    layout->addLayout(settings);
    layout->addLayout(buttons);

    connect(m_radios, &QTableWidget::itemSelectionChanged, this, [this] { fillEntries(); });
    connect(m_entries->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateButtons(); });
    connect(m_entries, &QTableView::activated, this, [this] { run(HistoryAction::OpenAsDocument); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { fillEntries(); });
    connect(m_result, &QComboBox::currentIndexChanged, this, [this] { fillEntries(); });
    connect(m_dates, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        fillEntries();
    });
    connect(m_from, &QDateEdit::dateChanged, this, [this] { fillEntries(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { fillEntries(); });
    connect(m_identify, &QCheckBox::toggled, this, &HistoryWindow::identifyChanged);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    applyCaptions(language);
    refresh();
}

void HistoryWindow::applyCaptions(Language language) {
    m_language = language;
    setWindowTitle(qs(history::kHistoryTitle.pick(language)));
    m_radiosTitle->setText(qs(history::kRadiosName.pick(language)));
    m_searchLabel->setText(qs(kSearch.pick(language)));
    m_resultLabel->setText(qs(kResult.pick(language)));
    m_dates->setText(qs(kFrom.pick(language)));
    m_toLabel->setText(qs(kTo.pick(language)));
    m_note->setText(qs(history::kHalfWrittenNote.pick(language)));
    m_storeLine->setText(qs(kStore.pick(language)) + QLatin1Char(' ') + qs(m_store.url().shownText()));
    m_identify->setText(qs(kIdentify.pick(language)));
    for (std::size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setText(qs(history::kEntryActionCaptions[i].pick(language)));
    m_close->setText(qs(kClose.pick(language)));
    const int result = m_result->currentIndex();
    {
        const QSignalBlocker quiet(m_result);
        m_result->clear();
        m_result->addItem(qs(kAllResults.pick(language)));
        for (auto r : {history::Result::Completed, history::Result::Failed, history::Result::Cancelled})
            m_result->addItem(qs(resultName(r, language)));
        m_result->setCurrentIndex(std::max(result, 0));
    }
    QStringList radioTitles;
    for (int c = 0; c < static_cast<int>(RadioColumn::Count_); ++c)
        radioTitles << qs(radioColumnTitle(static_cast<RadioColumn>(c), language));
    m_radios->setHorizontalHeaderLabels(radioTitles);
    m_entryModel->setLanguage(language);
    // The rows name operations and results in the language too.
    if (!m_radioData.empty()) refresh();
}

void HistoryWindow::setIdentify(bool on) {
    const QSignalBlocker quiet(m_identify);
    m_identify->setChecked(on);
}

void HistoryWindow::showProblem(const history::StoreProblem& problem) {
    m_problem->setText(qs(messageText(MessageId::HistoryUnreadable, m_language, {problem.text})));
    m_problem->show();
}

void HistoryWindow::refresh() {
    m_store.catchUp();
    fillRadios();
}

void HistoryWindow::fillRadios() {
    const auto selected = m_radios->currentRow();
    const std::string serial =
        selected >= 0 && selected < static_cast<int>(m_radioData.size()) ? m_radioData[selected].serial : std::string();
    history::StoreProblem problem;
    auto radios = m_store.radios(problem);
    if (!radios) {
        showProblem(problem);
        radios.emplace();
    } else {
        m_problem->hide();
    }
    m_radioData = std::move(*radios);
    const QSignalBlocker quiet(m_radios);
    m_radios->setRowCount(static_cast<int>(m_radioData.size()));
    int again = m_radioData.empty() ? -1 : 0;
    for (std::size_t i = 0; i < m_radioData.size(); ++i) {
        const auto& r = m_radioData[i];
        setRow(m_radios, static_cast<int>(i), radioRow(r, m_language), r.halfWritten, static_cast<int>(i));
        if (r.serial == serial && selected >= 0) again = static_cast<int>(i);
    }
    m_radios->resizeColumnsToContents();
    if (again >= 0) m_radios->selectRow(again);
    fillEntries();
}

void HistoryWindow::fillEntries() {
    // The entry selected stays selected when the list is read again.
    const int current = selectedRow();
    const std::int64_t selectedId = current >= 0 ? shownEntries()[static_cast<std::size_t>(current)].id : 0;
    const int row = m_radios->currentRow();
    if (row >= 0 && row < static_cast<int>(m_radioData.size())) {
        const std::string& serial = m_radioData[row].serial;
        history::HistoryFilter f;
        f.serial = serial;
        f.unidentifiedOnly = serial.empty();
        f.search = m_search->text().trimmed().toStdString();
        if (m_result->currentIndex() > 0) f.result = static_cast<history::Result>(m_result->currentIndex() - 1);
        if (m_dates->isChecked()) {
            f.since = m_from->date().toString(Qt::ISODate).toStdString();
            f.until = m_to->date().addDays(1).toString(Qt::ISODate).toStdString();
        }
        // Which writes left the radio half-written: the store finds them
        // among all its entries, whatever the list is narrowed to.
        history::StoreProblem problem;
        std::set<std::int64_t> red;
        if (const auto half = m_store.halfWritten(problem)) {
            for (const auto& e : *half)
                if (e.serial == serial) red.insert(e.id);
        } else {
            showProblem(problem);
        }
        const bool anyRed = !red.empty();
        if (const auto failed = m_entryModel->show(f, std::move(red))) showProblem(*failed);
        // The red rows are explained where there are any.
        m_note->setVisible(anyRed);
    } else {
        m_entryModel->clear();
        m_note->hide();
    }
    m_entries->resizeColumnsToContents();
    int again = 0;
    const auto& shown = shownEntries();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].id == selectedId) again = static_cast<int>(i);
    if (!shown.empty()) m_entries->selectRow(again);
    updateButtons();
}

int HistoryWindow::selectedRow() const {
    const QModelIndexList rows = m_entries->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void HistoryWindow::updateButtons() {
    const int row = selectedRow();
    // Only an entry with an image can be opened, compared, written or exported.
    const bool image = row >= 0 && !shownEntries()[static_cast<std::size_t>(row)].imageSha256.empty();
    for (QPushButton* b : m_buttons) b->setEnabled(image);
}

std::optional<history::HistoryEntry> HistoryWindow::selectedEntry() {
    const int row = selectedRow();
    if (row < 0) return std::nullopt;
    history::StoreProblem problem;
    auto entry = m_store.entry(shownEntries()[static_cast<std::size_t>(row)].id, problem);
    if (!entry && !problem.text.empty()) showProblem(problem);
    return entry;
}

void HistoryWindow::run(HistoryAction action) {
    const auto entry = selectedEntry();
    if (!entry) return;
    // An image that is not the one recorded is neither opened nor written.
    if (const auto damage = history::imageDamage(*entry, m_language)) {
        m_prompter.tell(MessageId::FileError, Icon::Critical,
                        contentErrorArgs(history::entryName(entry->id, m_language),
                                         ContentProblem::Described, {*damage}));
        return;
    }
    if (!entry->image) return;
    if (action == HistoryAction::ExportImage) exportImage(*entry);
    else if (m_handler) m_handler(action, *entry);
}

void HistoryWindow::exportImage(const history::HistoryEntry& entry) {
    const std::string name = (entry.serial.empty() ? std::string("radio") : entry.serial) + "-" +
                             std::to_string(entry.id) + ".img";
    const auto path = m_dialogs.saveFile(name, kImageFilter.pick(m_language));
    if (!path) return;
    const FileStatus written = image::writeImageFile(*path, *entry.image);
    if (!written)
        m_prompter.tell(MessageId::FileError, Icon::Critical, fileErrorArgs(FileAction::Write, *path, written));
}

} // namespace zt
