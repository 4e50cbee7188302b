#include "app/bench_window.h"

#include "compare/compare_sources.h"
#include "app/palette_ui.h"

#include "base/accessible_ui.h"
#include "base/file_io.h"
#include "base/fitting_scroll_view.h"
#include "base/text_qt.h"
#include "document/data_file.h"
#include "history/history_store_qt.h"
#include "ports/port_list_qt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace zt {
namespace {

enum class BC {
    Title, File, FileButton, OpenDocument, Units, UnitsButton, NoUnits, Ports, Backup, Start, Stop,
    Time, Port, Serial, Result, Seconds, Reason, Counts, NoPort, UnitsProblem,
    ResultDone, ResultFailed, ResultSkipped, FileInfo, FileButtonInfo, UnitsInfo, UnitsButtonInfo, PortsInfo,
    BackupInfo, StartInfo, StopInfo, RunsName, RunsInfo, Summary, SummaryUnread, UnsavedDocument, LinesFrom,
    OwnLines, EndedMeanwhile, Again, AgainInfo, Count_
};

constexpr std::array<Caption, static_cast<std::size_t>(BC::Count_)> kCaptions = {{
    {"Bench", "工作台"},
    {"&Data file:", "数据文件(&D):"},
    {"&Choose…", "选择(&C)…"},
    {"the open document", "当前打开的文档"},
    {"&Unit list:", "单元列表(&U):"},
    {"Choose &List…", "选择列表(&L)…"},
    {"none: every radio keeps the file's lines", "无：每台对讲机使用文件中的信息"},
    {"P&orts:", "串口(&O):"},
    {"Back up each radio f&irst", "写入前先备份(&I)"},
    {"St&art", "开始(&A)"},
    {"S&top", "停止(&T)"},
    {"Time", "时间"},
    {"Port", "串口"},
    {"Serial", "序列号"},
    {"Result", "结果"},
    {"Seconds", "秒"},
    {"Reason", "原因"},
    {"Done: %1   Failed: %2   Skipped: %3", "完成: %1   失败: %2   跳过: %3"},
    {"Tick at least one port.", "请至少勾选一个串口。"},
    {"The unit list cannot be used: ", "单元列表无法使用: "},
    {"done", "完成"},
    {"failed", "失败"},
    {"skipped", "跳过"},
    {"The data file written into every radio; empty: the open document as it stands.",
     "写入每台对讲机的数据文件；留空：使用当前打开的文档。"},
    {"Chooses the data file to write.", "选择要写入的数据文件。"},
    {"A CSV file with the two local-information lines of each radio, by serial number or in the order they arrive.",
     "CSV 文件，按序列号或到达顺序给出每台对讲机的两行本机信息。"},
    {"Chooses the unit list.", "选择单元列表。"},
    {"The ports of the bench: Space ticks or clears one.", "工作台使用的串口：空格键勾选或取消。"},
    {"Reads each radio into the history before it is written.", "写入前先将每台对讲机读入历史记录。"},
    {"Starts the bench on the ports ticked.", "在勾选的串口上开始工作台。"},
    {"Stops every port; asks first when a radio is being written.", "停止所有串口；正在写入时先询问。"},
    {"Radios of this run", "本次的对讲机"},
    {"The radios of this run, newest first: time, port, serial, result, seconds and reason.",
     "本次的对讲机，最新的在前：时间、串口、序列号、结果、秒数和原因。"},
    {"%1, %2 channels, %3", "%1，%2 个信道，%3"},
    {"%1 (cannot be read), %2", "%1（无法读取），%2"},
    {"unsaved document", "未保存的文档"},
    {"lines from %1", "本机信息取自 %1"},
    {"the file's own lines", "文件自带的本机信息"},
    {"While the question was open, the write of %1 ended: it was not stopped.",
     "提问期间，%1 的写入已经结束，未被停止。"},
    {"Start A&gain", "重新开始(&G)"},
    {"Opens this port again (its cable was pulled out or its line lost) while the other ports run on.",
     "重新打开此串口（数据线曾被拔出或线路中断），其他串口照常运行。"},
}};

QString cap(BC id, Language l) { return QString::fromUtf8(kCaptions[static_cast<std::size_t>(id)].pick(l)); }

constexpr int kRunColumns = 6;
constexpr int kReasonColumn = 5;
/// The list of radios shows this many rows at least, wherever it is.
constexpr int kRunRowsInSight = 6;
constexpr int kRunRowPadding = 8;
constexpr int kTileStepPoints = 22;
constexpr int kTileSerialPoints = 16;
// The same border in every state, so that a tile keeps its size as it changes colour.
const char* const kDoneStyle =
    "QFrame#benchTile { background: #1e7b34; border: 2px solid #1e7b34; } QLabel { color: white; }";
const char* const kFailedStyle =
    "QFrame#benchTile { background: #b3261e; border: 2px solid #b3261e; } QLabel { color: white; }";
const char* const kBusyStyle = "QFrame#benchTile { border: 2px solid palette(mid); }";
/// How long the program waits for the stations to end their radios when it
/// stops them before going on: a radio is asked to leave programming, and
/// one that says nothing is given up after the reply time.
constexpr int kStopWaitMs = 5000;

/// How far the step a radio failed in got.
int reachedWhenFailed(const link::BenchRadio& r) {
    switch (r.failedIn) {
    case link::BenchStep::BackingUp: return r.backupProgress.value_or(0);
    case link::BenchStep::Writing: return r.writeProgress.value_or(0);
    case link::BenchStep::Verifying: return r.verifyProgress.value_or(0);
    default: return 0;
    }
}

/// A line of a tile: one line whatever its text, cut with "…" where the tile
/// is narrower (the whole text in its tooltip), so that a long reason or
/// another language never makes a tile taller or wider.
class TileLine final : public QLabel {
public:
    explicit TileLine(QWidget* parent) : QLabel(parent) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setTextFormat(Qt::PlainText);
    }
    QSize sizeHint() const override { return {fontMetrics().averageCharWidth() * kWidthInCharacters, lineHeight()}; }
    QSize minimumSizeHint() const override { return {0, lineHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect r = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
        style()->drawItemText(&painter, r, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shown,
                              foregroundRole());
    }

private:
    /// What a tile is made wide for: "Waiting for a radio" and a little more.
    static constexpr int kWidthInCharacters = 20;
    int lineHeight() const { return fontMetrics().height() + 2 * margin(); }
};

/// One device, however it is named (a link in /dev/serial/by-id, the device itself).
bool sameDevice(const QString& a, const QString& b) {
    const auto canonical = [](const QString& path) {
        const QString c = QFileInfo(path).canonicalFilePath();
        return c.isEmpty() ? path : c;
    };
    return canonical(a) == canonical(b);
}

/// A tile line's text, and the whole of it where the tile cuts it.
void setLine(QLabel* line, const QString& text) {
    line->setText(text);
    line->setToolTip(text);
}

int channelCount(const RadioDocument& doc) {
    int n = 0;
    for (const std::int16_t count : doc.GroupChannelCount) n += std::max<int>(count, 0);
    return n;
}

constexpr const char* kSettingsGroup = "bench";
/// What the history names as the file of a run from a document with edits
/// not saved (or never saved).
constexpr const char* kUnsavedDocument = "unsaved document";
constexpr int kPortColumn = 1;
constexpr int kSerialColumn = 2;

} // namespace

BenchWindow::BenchWindow(Session& session, Prompter& prompter, Services services, QStringList extraDevices,
                         QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_prompter(prompter),
      m_services(std::move(services)),
      m_extra(std::move(extraDevices)),
      m_language(session.language.current) {
    setObjectName(QStringLiteral("BenchWindow"));
    // The content scrolls where the screen is small; Start and Stop stay in sight.
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new FittingScrollView(this);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto* top = new QVBoxLayout(content);
    top->setContentsMargins(0, 0, 0, 0);
    // The choices make way for the radios while the bench runs; the line
    // below them says what is written all along.
    m_choices = new QWidget(content);
    QWidget* const self = m_choices;

    auto* choices = new QGridLayout(m_choices);
    choices->setContentsMargins(0, 0, 0, 0);
    m_fileLabel = new QLabel(self);
    m_file = new QLineEdit(self);
    m_fileButton = new QPushButton(self);
    m_unitsLabel = new QLabel(self);
    m_units = new QLineEdit(self);
    m_unitsButton = new QPushButton(self);
    m_fileLabel->setBuddy(m_file);
    m_unitsLabel->setBuddy(m_units);
    choices->addWidget(m_fileLabel, 0, 0);
    choices->addWidget(m_file, 0, 1);
    choices->addWidget(m_fileButton, 0, 2);
    choices->addWidget(m_unitsLabel, 1, 0);
    choices->addWidget(m_units, 1, 1);
    choices->addWidget(m_unitsButton, 1, 2);
    m_portsLabel = new QLabel(self);
    m_ports = new QListWidget(self);
    m_ports->setMaximumHeight(72);
    m_portsLabel->setBuddy(m_ports);
    choices->addWidget(m_portsLabel, 2, 0, Qt::AlignTop);
    choices->addWidget(m_ports, 2, 1);
    m_backup = new QCheckBox(self);
    m_backup->setChecked(true);
    choices->addWidget(m_backup, 3, 1);
    top->addWidget(m_choices);
    m_summary = new QLabel(content);
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::PlainText);
    top->addWidget(m_summary);

    // The tiles keep their size; the list of radios takes the rest, at least
    // kRunRowsInSight rows of it, one line a row.
    m_tileArea = new QWidget(content);
    m_tileArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_tileGrid = new QGridLayout(m_tileArea);
    m_tileGrid->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_tileArea);

    m_runs = new QTableWidget(0, kRunColumns, content);
    m_runs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_runs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_runs->setWordWrap(false);
    m_runs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_runs->verticalHeader()->hide();
    m_runs->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_runs->verticalHeader()->setDefaultSectionSize(m_runs->fontMetrics().height() + kRunRowPadding);
    m_runs->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_runs->horizontalHeader()->setStretchLastSection(true);
    m_runs->setMinimumHeight(m_runs->horizontalHeader()->sizeHint().height() +
                             kRunRowsInSight * m_runs->verticalHeader()->defaultSectionSize() +
                             2 * m_runs->frameWidth());
    m_runs->viewport()->installEventFilter(this);
    top->addWidget(m_runs, 1);
    m_counts = new QLabel(this);
    QFont countsFont = m_counts->font();
    countsFont.setPointSize(countsFont.pointSize() + 3);
    countsFont.setBold(true);
    m_counts->setFont(countsFont);

    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(this);
    m_stop = new QPushButton(this);
    m_start->setDefault(true);
    // The counts stay in sight beside the buttons, however the content scrolls.
    buttons->addWidget(m_counts, 1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    outer->addLayout(buttons);
    m_tileArea->setMinimumHeight(0);

    connect(m_fileButton, &QPushButton::clicked, this, [this] {
        if (!m_services.chooseFile) return;
        if (const auto p = m_services.chooseFile(false)) m_file->setText(fromPath(*p));
    });
    connect(m_unitsButton, &QPushButton::clicked, this, [this] {
        if (!m_services.chooseFile) return;
        if (const auto p = m_services.chooseFile(true)) m_units->setText(fromPath(*p));
    });
    for (QLineEdit* box : {m_file, m_units})
        connect(box, &QLineEdit::editingFinished, this, [this] { showSummary(); });
    connect(m_start, &QPushButton::clicked, this, [this] { start(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { stop(); });

    fillPorts();
    restoreChoices();
    setRunning(false);
    applyCaptions(m_language);
}

BenchWindow::~BenchWindow() = default;

void BenchWindow::applyCaptions(Language language) {
    m_language = language;
    setWindowTitle(cap(BC::Title, language));
    m_fileLabel->setText(cap(BC::File, language));
    m_fileButton->setText(cap(BC::FileButton, language));
    m_file->setPlaceholderText(cap(BC::OpenDocument, language));
    m_unitsLabel->setText(cap(BC::Units, language));
    m_unitsButton->setText(cap(BC::UnitsButton, language));
    m_units->setPlaceholderText(cap(BC::NoUnits, language));
    m_portsLabel->setText(cap(BC::Ports, language));
    m_backup->setText(cap(BC::Backup, language));
    m_start->setText(cap(BC::Start, language));
    m_stop->setText(cap(BC::Stop, language));
    const auto info = [language](QWidget* w, BC id) {
        describeControl(w, kCaptions[static_cast<std::size_t>(id)], language);
    };
    info(m_file, BC::FileInfo);
    info(m_fileButton, BC::FileButtonInfo);
    info(m_units, BC::UnitsInfo);
    info(m_unitsButton, BC::UnitsButtonInfo);
    describeControl(m_ports, kCaptions[static_cast<std::size_t>(BC::Ports)],
                    kCaptions[static_cast<std::size_t>(BC::PortsInfo)], language);
    info(m_backup, BC::BackupInfo);
    info(m_start, BC::StartInfo);
    info(m_stop, BC::StopInfo);
    describeControl(m_runs, kCaptions[static_cast<std::size_t>(BC::RunsName)],
                    kCaptions[static_cast<std::size_t>(BC::RunsInfo)], language);
    m_runs->setHorizontalHeaderLabels({cap(BC::Time, language), cap(BC::Port, language), cap(BC::Serial, language),
                                       cap(BC::Result, language), cap(BC::Seconds, language),
                                       cap(BC::Reason, language)});
    for (int i = 0; i < static_cast<int>(m_tiles.size()); ++i) showStep(i);
    showCounts();
    showSummary();
}

void BenchWindow::restoreChoices() {
    if (!m_services.settings) return;
    const auto value = [this](const char* key) {
        return QString::fromStdString(m_services.settings->read(kSettingsGroup, key).value_or(""));
    };
    m_file->setText(value("File"));
    m_units->setText(value("Units"));
    if (const QString backup = value("Backup"); !backup.isEmpty()) m_backup->setChecked(backup == QLatin1String("1"));
    const QStringList ticked = value("Ports").split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (int i = 0; i < m_ports->count(); ++i) {
        QListWidgetItem* item = m_ports->item(i);
        if (ticked.contains(item->data(Qt::UserRole).toString())) item->setCheckState(Qt::Checked);
    }
}

void BenchWindow::keepChoices() {
    if (!m_services.settings) return;
    QStringList ticked;
    for (int i = 0; i < m_ports->count(); ++i) {
        const QString device = m_ports->item(i)->data(Qt::UserRole).toString();
        // The demo's radios are there for this run only.
        if (m_ports->item(i)->checkState() == Qt::Checked && !m_extra.contains(device)) ticked << device;
    }
    IniStore& ini = *m_services.settings;
    ini.write(kSettingsGroup, "File", m_file->text().trimmed().toStdString());
    ini.write(kSettingsGroup, "Units", m_units->text().trimmed().toStdString());
    ini.write(kSettingsGroup, "Ports", ticked.join(QLatin1Char('|')).toStdString());
    ini.write(kSettingsGroup, "Backup", m_backup->isChecked() ? "1" : "0");
}

BenchWindow::WrittenFile BenchWindow::fileChosen() const {
    WrittenFile f;
    const QString chosen = m_file->text().trimmed();
    if (chosen.isEmpty()) {
        const Workspace& ws = m_session.ws;
        if (!ws.untitled && isUnchanged(ws)) f.name = QString::fromStdString(fileNameOf(pathText(ws.filePath)));
        f.channels = channelCount(ws.doc);
    } else {
        f.name = QFileInfo(chosen).fileName();
        if (const auto doc = readRecordFile(toPath(chosen))) f.channels = channelCount(*doc);
    }
    if (const QString units = m_units->text().trimmed(); !units.isEmpty()) f.units = QFileInfo(units).fileName();
    return f;
}

void BenchWindow::showSummary() {
    if (!m_running) m_written = fileChosen();
    const QString name = m_written.name.isEmpty() ? cap(BC::UnsavedDocument, m_language) : m_written.name;
    const QString lines =
        m_written.units.isEmpty() ? cap(BC::OwnLines, m_language) : cap(BC::LinesFrom, m_language).arg(m_written.units);
    m_summary->setText(m_written.channels < 0
                           ? cap(BC::SummaryUnread, m_language).arg(name, lines)
                           : cap(BC::Summary, m_language).arg(name, QString::number(m_written.channels), lines));
}

void BenchWindow::documentChanged() {
    if (!m_running && m_file->text().trimmed().isEmpty()) showSummary();
}

void BenchWindow::fitRunColumns() {
    QHeaderView* header = m_runs->horizontalHeader();
    const int room = m_runs->viewport()->width();
    auto* view = static_cast<QAbstractItemView*>(m_runs);
    for (int c = 0; c < kReasonColumn; ++c) {
        int wanted = std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c));
        if (c == kPortColumn) wanted = std::min(wanted, room / 4);
        if (c == kSerialColumn) wanted = std::min(wanted, room / 5);
        header->resizeSection(c, wanted);
    }
}

bool BenchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_runs->viewport() && event->type() == QEvent::Resize) fitRunColumns();
    return QWidget::eventFilter(watched, event);
}

void BenchWindow::fillPorts() {
    m_ports->clear();
    for (const QString& device : m_extra) {
        auto* item = new QListWidgetItem(device, m_ports);
        item->setData(Qt::UserRole, device);
        item->setCheckState(Qt::Checked);
    }
    QVector<link::PortEntry> ports;
    if (m_services.ports) ports = m_services.ports();
    else ports = link::PortListQt(fromPath(m_session.paths.settingsIni())).ports();
    for (const auto& p : ports) {
        if (m_extra.contains(p.device)) continue;
        QString text = QStringLiteral("COM%1  %2").arg(p.number).arg(p.device);
        if (!p.adapter.isEmpty()) text += QStringLiteral("  (") + p.adapter + QLatin1Char(')');
        auto* item = new QListWidgetItem(text, m_ports);
        item->setData(Qt::UserRole, p.device);
        item->setCheckState(Qt::Unchecked);
    }
    if (m_ports->count() > 0) m_ports->setCurrentRow(0);
}

void BenchWindow::setRunning(bool on) {
    m_running = on;
    m_choices->setVisible(!on);
    m_start->setEnabled(!on);
    m_stop->setEnabled(on);
    m_file->setEnabled(!on);
    m_fileButton->setEnabled(!on);
    m_units->setEnabled(!on);
    m_unitsButton->setEnabled(!on);
    m_ports->setEnabled(!on);
    m_backup->setEnabled(!on);
}

bool BenchWindow::start() {
    if (m_running) return false;
    const auto problem = [this](const QString& text) {
        m_counts->setText(text);
        return false;
    };
    QStringList devices;
    for (int i = 0; i < m_ports->count(); ++i)
        if (m_ports->item(i)->checkState() == Qt::Checked) devices << m_ports->item(i)->data(Qt::UserRole).toString();
    if (devices.isEmpty()) return problem(cap(BC::NoPort, m_language));

    // The file: the open document as it stands, or a data file opened with
    // the checks of File > Open.
    Session source;
    source.paths = m_session.paths;
    source.versions = m_session.versions;
    source.language = m_session.language;
    // The history names what each radio got: the file and the SHA-256 of
    // exactly the bytes the radios are written from.
    link::BenchFile file;
    if (m_file->text().trimmed().isEmpty()) {
        source.ws.doc = m_session.ws.doc;
        source.ws.band = m_session.ws.band;
        // The document's bytes as a save would write them; its file only
        // when it holds them (no edit since it was opened or saved).
        RadioDocument saved = documentAsSaved(m_session);
        saved.Version.setPadded(m_session.paths.programVersion);
        const DocumentBytes bytes = toBytes(saved);
        file.sha256 = history::sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        file.path = !m_session.ws.untitled && isUnchanged(m_session.ws) ? pathText(m_session.ws.filePath)
                                                                        : std::string(kUnsavedDocument);
    } else {
        // Read once: the document and its SHA-256 come from the same bytes.
        const std::filesystem::path path = toPath(m_file->text().trimmed());
        std::string bytes;
        const OpenResult opened =
            openDataFile(path, source.ws, source.versions, source.paths.programVersion, m_prompter, &bytes);
        if (opened.outcome != OpenOutcome::Opened) return false;
        file.path = pathText(std::filesystem::absolute(path));
        file.sha256 = history::sha256Hex(bytes);
    }
    std::optional<link::UnitList> units;
    if (!m_units->text().trimmed().isEmpty()) {
        const std::filesystem::path path = toPath(m_units->text().trimmed());
        const FileRead csv = readRegularFile(path, 1 << 20);
        std::string why = csv.status ? std::string() : renderPrompt(Prompt{MessageId::FileError, Icon::Warning, Buttons::Ok, fileErrorArgs(FileAction::Read, path, csv.status)}, m_language);
        if (csv.status) units = link::UnitList::parse(csv.bytes, why);
        if (!units) return problem(cap(BC::UnitsProblem, m_language) + QString::fromStdString(why));
    }

    keepChoices();
    // The run works on its own copy of the file: the document may be
    // closed, replaced or edited while the radios are written.
    m_bench.reset();
    m_bench = std::make_unique<link::BenchRunnerQt>(source, std::move(units), m_backup->isChecked(),
                                                    m_services.history, file);
    m_bench->setLanguage(m_language);
    for (const QString& device : devices) {
        link::PortFailure why;
        if (!m_bench->addPort(device, 0, why)) {
            m_bench->stop();
            m_bench.reset();
            Prompt shown{MessageId::PortErrorWithReason, Icon::Critical, Buttons::Ok};
            shown.lines = why;
            m_prompter.ask(shown);
            return false;
        }
    }
    m_written.name = file.path == kUnsavedDocument ? QString() : QFileInfo(QString::fromStdString(file.path)).fileName();
    m_written.channels = channelCount(source.ws.doc);
    m_written.units = m_units->text().trimmed().isEmpty() ? QString() : QFileInfo(m_units->text().trimmed()).fileName();
    // The tiles: one per port, two to a row.
    for (Tile& t : m_tiles) delete t.frame;
    m_tiles.clear();
    for (int i = 0; i < m_bench->stations(); ++i) {
        Tile t;
        t.frame = new QFrame(m_tileArea);
        t.frame->setObjectName(QStringLiteral("benchTile"));
        t.frame->setFrameShape(QFrame::StyledPanel);
        t.frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* box = new QVBoxLayout(t.frame);
        t.port = new TileLine(t.frame);
        setLine(t.port, qs(m_bench->station(i).port()));
        t.step = new TileLine(t.frame);
        QFont big = t.step->font();
        big.setPointSize(kTileStepPoints);
        big.setBold(true);
        t.step->setFont(big);
        t.bar = new QProgressBar(t.frame);
        t.serial = new TileLine(t.frame);
        QFont serialFont = t.serial->font();
        serialFont.setPointSize(kTileSerialPoints);
        t.serial->setFont(serialFont);
        t.again = new QPushButton(t.frame);
        t.again->hide();
        connect(t.again, &QPushButton::clicked, this, [this, i] { restartPort(i); });
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(t.serial, 1);
        bottom->addWidget(t.again);
        box->addWidget(t.port);
        box->addWidget(t.step);
        box->addWidget(t.bar);
        box->addLayout(bottom);
        m_tileGrid->addWidget(t.frame, i / 2, i % 2);
        m_tiles.push_back(t);
    }
    connect(m_bench.get(), &link::BenchRunnerQt::stepChanged, this, [this](int i) { showStep(i); });
    connect(m_bench.get(), &link::BenchRunnerQt::progressChanged, this, [this](int i, int percent) {
        if (i < static_cast<int>(m_tiles.size())) m_tiles[static_cast<std::size_t>(i)].bar->setValue(percent);
    });
    connect(m_bench.get(), &link::BenchRunnerQt::radioEnded, this,
            [this](int i, const link::BenchRadio& r, qint64) { radioEnded(i, r); });
    connect(m_bench.get(), &link::BenchRunnerQt::stationStopped, this, [this](int i) {
        showStep(i);
        if (m_bench && m_bench->allStopped()) QMetaObject::invokeMethod(this, [this] { benchStopped(); }, Qt::QueuedConnection);
    });
    m_done = m_failed = m_skipped = 0;
    m_stopping = false;
    m_runs->setRowCount(0);
    setRunning(true);
    for (int i = 0; i < m_bench->stations(); ++i) showStep(i);
    showCounts();
    m_stop->setFocus();
    return true;
}

bool BenchWindow::mayLeaveRadios(QStringList* endedMeanwhile) {
    const QStringList radios = radiosBeingWritten();
    if (radios.isEmpty()) return true;
    // The stations being written and their radios, to see after the answer
    // which of them finished while the question was open.
    std::vector<std::pair<int, std::string>> named;
    for (int i = 0; i < m_bench->stations(); ++i)
        if (m_bench->station(i).writing()) named.emplace_back(i, m_bench->station(i).serial());
    const QString separator = m_language == Language::Chinese ? QStringLiteral("、") : QStringLiteral(", ");
    Prompt p{MessageId::StopRadiosBeingWritten, Icon::Warning, Buttons::YesNo,
             {std::to_string(radios.size()), radios.join(separator).toStdString()}};
    p.byDefault = Answer::No;
    if (m_prompter.ask(p) != Answer::Yes) return false;
    for (const auto& [station, serial] : named) {
        const link::BenchStation& s = m_bench->station(station);
        if (!(s.writing() && s.serial() == serial))
            endedMeanwhile->append(serial.empty() ? qs(s.port()) : QString::fromStdString(serial));
    }
    return true;
}

void BenchWindow::tellEndedMeanwhile(const QStringList& radios) {
    if (radios.isEmpty()) return;
    const std::string en = cap(BC::EndedMeanwhile, Language::English).arg(radios.join(QStringLiteral(", "))).toStdString();
    const std::string zh = cap(BC::EndedMeanwhile, Language::Chinese).arg(radios.join(QStringLiteral("、"))).toStdString();
    m_prompter.ask(Prompt{MessageId::Custom, Icon::Information, Buttons::Ok, {}, Caption{en.c_str(), zh.c_str()}});
}

void BenchWindow::stopAll() {
    m_stopping = true;
    m_bench->stop();
}

bool BenchWindow::stop() {
    if (!m_running) return true;
    QStringList ended;
    if (!mayLeaveRadios(&ended)) return false;
    stopAll();
    tellEndedMeanwhile(ended);
    return true;
}

bool BenchWindow::stopIfWriting() {
    if (radiosBeingWritten().isEmpty()) return true;
    QStringList ended;
    if (!mayLeaveRadios(&ended)) return false;
    stopAll();
    waitUntilStopped();
    tellEndedMeanwhile(ended);
    return true;
}

void BenchWindow::stopAndWait() {
    if (!m_running) return;
    stopAll();
    waitUntilStopped();
}

void BenchWindow::waitUntilStopped() {
    if (!m_bench) return;
    if (!m_bench->allStopped()) {
        QEventLoop loop;
        connect(m_bench.get(), &link::BenchRunnerQt::stationStopped, &loop, [this, &loop] {
            if (m_bench->allStopped()) loop.quit();
        });
        QTimer::singleShot(kStopWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Every radio that ended is in the history before what asked goes on.
    m_bench->waitForRecords();
    benchStopped();
}

void BenchWindow::benchStopped() {
    if (!m_running || !m_bench || !m_bench->allStopped()) return;
    setRunning(false);
    for (int i = 0; i < static_cast<int>(m_tiles.size()); ++i) showStep(i);
    if (m_closeWhenStopped) close();
}

bool BenchWindow::holdsPort(const QString& port) const {
    if (!m_running) return false;
    for (int i = 0; i < m_bench->stations(); ++i) {
        const link::BenchStation& s = m_bench->station(i);
        if (s.step() != link::BenchStep::Stopped && sameDevice(qs(s.port()), port)) return true;
    }
    return false;
}

QStringList BenchWindow::radiosBeingWritten() const {
    QStringList out;
    if (!m_running) return out;
    for (int i = 0; i < m_bench->stations(); ++i) {
        const link::BenchStation& s = m_bench->station(i);
        if (!s.writing()) continue;
        const QString radio = s.serial().empty() ? qs(s.port()) : qs(s.serial());
        out << QStringLiteral("%1 (%2 %)").arg(radio).arg(s.percent());
    }
    return out;
}

QStringList BenchWindow::tileTexts() const {
    QStringList out;
    for (const Tile& t : m_tiles) out << t.step->text();
    return out;
}

QWidget* BenchWindow::tile(int i) const { return m_tiles.at(static_cast<std::size_t>(i)).frame; }

QProgressBar* BenchWindow::tileBar(int i) const { return m_tiles.at(static_cast<std::size_t>(i)).bar; }

QPushButton* BenchWindow::tileAgainButton(int i) const { return m_tiles.at(static_cast<std::size_t>(i)).again; }

bool BenchWindow::restartPort(int i) {
    if (!m_running) return false;
    link::PortFailure why;
    if (!m_bench->restartPort(i, why)) {
        Prompt shown{MessageId::PortErrorWithReason, Icon::Critical, Buttons::Ok};
        shown.lines = why;
        m_prompter.ask(shown);
        return false;
    }
    return true;
}

void BenchWindow::showStep(int i) {
    if (!m_bench || i >= static_cast<int>(m_tiles.size())) return;
    Tile& t = m_tiles[static_cast<std::size_t>(i)];
    const link::BenchStation& s = m_bench->station(i);
    const auto& last = s.lastRadio();
    // The radio that ended is still on the station (or the station stopped
    // on a radio it left half-written): the tile says how it ended.
    const bool ended =
        last && (s.step() == link::BenchStep::Unplug || (s.step() == link::BenchStep::Stopped && last->halfWritten()));
    setLine(t.step, QString::fromStdString(s.stateText(m_language)));
    setLine(t.serial, s.busy() || ended ? qs(s.serial()) : QString());
    // A port lost while the others run can be started again on its own.
    const bool lost = m_running && !m_stopping && s.step() == link::BenchStep::Stopped;
    t.again->setText(cap(BC::Again, m_language));
    describeControl(t.again, kCaptions[static_cast<std::size_t>(BC::AgainInfo)], m_language);
    t.again->setVisible(lost);
    if (!ended) {
        t.frame->setStyleSheet(QString::fromLatin1(kBusyStyle));
        t.bar->setValue(s.percent());
        return;
    }
    const bool failed = last->result == link::BenchResult::Failed;
    t.frame->setStyleSheet(QString::fromLatin1(failed ? kFailedStyle : kDoneStyle));
    t.bar->setValue(failed ? reachedWhenFailed(*last) : 100);
}

void BenchWindow::radioEnded(int i, const link::BenchRadio& r) {
    if (r.result == link::BenchResult::Done) ++m_done;
    else if (r.result == link::BenchResult::Failed) ++m_failed;
    else ++m_skipped;
    // The newest radio first; the list keeps the run's radios.
    m_runs->insertRow(0);
    const QString cells[] = {
        QDateTime::fromSecsSinceEpoch(r.endSeconds).toString(QStringLiteral("HH:mm:ss")),
        qs(r.port),
        QString::fromStdString(r.serial.empty() ? "-" : r.serial),
        cap(r.result == link::BenchResult::Done     ? BC::ResultDone
            : r.result == link::BenchResult::Failed ? BC::ResultFailed
                                                    : BC::ResultSkipped,
            m_language),
        QString::number(r.seconds, 'f', 1),
        QString::fromStdString(link::benchReason(r, m_language)),
    };
    for (int c = 0; c < kRunColumns; ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // A cell cut short says the rest when pointed at.
        item->setToolTip(cells[c]);
        if (r.result == link::BenchResult::Failed) item->setForeground(warningTextColour(m_runs->palette()));
        m_runs->setItem(0, c, item);
    }
    fitRunColumns();
    showStep(i);
    showCounts();
    if (m_services.recorded) m_services.recorded();
}

void BenchWindow::showCounts() {
    m_counts->setText(cap(BC::Counts, m_language).arg(m_done).arg(m_failed).arg(m_skipped));
}

void BenchWindow::closeEvent(QCloseEvent* event) {
    if (!m_running) {
        QWidget::closeEvent(event);
        return;
    }
    // Closed while it runs: the window stays until every station has ended
    // its radio, and the history holds them (the backup read too).
    if (m_closeWhenStopped || !stop()) {
        event->ignore();
        return;
    }
    m_closeWhenStopped = true;
    event->ignore();
}

} // namespace zt
