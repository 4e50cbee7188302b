#include "app/main_window.h"

#include "app/compare_commands_ui.h"
#include "app/history_commands_ui.h"
#include "app/bench_commands_ui.h"
#include "image/image_file.h"
#include "app/editor_area_ui.h"
#include "app/radio_commands.h"
#include "app/main_tool_bar.h"
#include "app/tree_pane_view.h"
#include "app/wheel_focus_ui.h"
#include "app/window_placement_qt.h"
#include "base/file_io.h"
#include "base/ini_store.h"
#include "base/startup_settings.h"
#include "base/text_qt.h"
#include "channels/frequency_rules.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "settings/settings_windows_ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>

namespace zt {
namespace {

constexpr int kRenewDelayMs = 200;
constexpr int kWriteDelayMs = 20;
constexpr int kTreePaneStartWidth = 176;
/// What a window manager's title bar and borders take around a window.
constexpr QSize kWindowFrame{16, 48};
// Help > Save Diagnostic Report...: where the report went.
constexpr Caption kReportSaved{"The diagnostic report is saved in %1. Send this file with your description of the "
                               "problem.",
                               "诊断报告已保存到 %1。描述问题时请附上此文件。"};

} // namespace

/// Passes questions on, until the program ends without questions: then every
/// question gets its way-out answer and nothing is shown.
class MainWindow::QuietablePrompter final : public Prompter {
public:
    explicit QuietablePrompter(Prompter& shown) : m_shown(shown) {}
    Answer ask(const Prompt& prompt) override {
        if (!m_quiet) return m_shown.ask(prompt);
        switch (prompt.buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo: return Answer::No;
        default: return Answer::Cancel;
        }
    }
    void setQuiet() { m_quiet = true; }

private:
    Prompter& m_shown;
    bool m_quiet = false;
};

MainWindow::MainWindow(Session& session, ShellServices services, QWidget* parent)
    : QMainWindow(parent), m_s(session), m_services(std::move(services)) {
    // Before any window of the program is made, so that every one is watched.
    m_wheelGuard = new WheelFocusGuard(this);
    qApp->installEventFilter(m_wheelGuard);
    m_owned = completeServices(m_services, *this);
    m_prompter = std::make_unique<QuietablePrompter>(*m_services.prompter);
    m_files = std::make_unique<FileCommands>(m_s, *m_prompter, *m_services.fileDialogs,
                                             static_cast<FileCommandHost&>(*this));
    m_area = std::make_unique<EditorArea>(static_cast<EditorHost&>(*this), this);
    m_compare = std::make_unique<CompareCommands>(*this, *m_area, *m_services.fileDialogs, *m_services.radio,
                                                  [this](const std::string& v) { startProgramForVersion(v); });
    m_history = std::make_unique<HistoryCommands>(
        *this, *m_area, *m_services.fileDialogs, *m_compare, *m_services.history, *m_services.settings,
        HistoryCommands::Actions{[this](const image::RadioImage& image) { return openImageAsDocument(image); },
                                 [this] { writeToRadio(); },
                                 [this](std::function<void(const std::string&)> done) {
                                     if (!transferRunning()) m_services.radio->identifyRadio(std::move(done));
                                 }});
    m_bench = std::make_unique<BenchCommands>(*this, *m_area, *m_services.fileDialogs, m_services.history,
                                              m_services.settings, m_services.benchDevices,
                                              [this] { m_history->refresh(); });

    m_renewTimer.setSingleShot(true);
    m_renewTimer.setInterval(kRenewDelayMs);
    connect(&m_renewTimer, &QTimer::timeout, this, [this] {
        m_renewTimer.stop();
        guarded(QStringLiteral("TimerReNew_Timer"), [this] { renewDocument(m_renewStep); });
    });
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(kWriteDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] {
        m_writeTimer.stop();
        guarded(QStringLiteral("TimerWrite_Timer"), [this] { m_services.radio->writeToRadio(); });
    });

    buildMenus();
    buildToolbar();
    m_treePane = new TreePaneView(this);
    connect(m_treePane->hideButton(), &QAction::triggered, this,
            [this] { action(MainCaption::TreeView)->setChecked(false); });
    connect(m_treePane, &TreePaneView::nodeChosen, this, [this](MainCaption caption) {
        guarded(QStringLiteral("TreeView_NodeClick"), [=, this] { action(caption)->trigger(); });
    });
    buildStatusBar();
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_treePane);
    m_splitter->addWidget(m_area->widget());
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({kTreePaneStartWidth, 800});
    setCentralWidget(m_splitter);

    // The stored placement, kept on the screen: a high scale factor or a
    // smaller screen than last time never leaves part of the window outside.
    // The placement kept for the scale factor the window opens at.
    const QScreen* opening = QGuiApplication::primaryScreen();
    const qreal scale = opening ? opening->devicePixelRatio() : 1.0;
    const QRect placement = m_services.placement->load(scale);
    QRect shown(placement.topLeft(), placement.size().expandedTo(QSize(320, 240)));
    if (const QScreen* screen = QGuiApplication::screenAt(shown.center()) ? QGuiApplication::screenAt(shown.center())
                                                                           : QGuiApplication::primaryScreen()) {
        // Room for the window manager's title bar and borders too.
        const QRect available = screen->availableGeometry().adjusted(0, 0, -kWindowFrame.width(), -kWindowFrame.height());
        shown.setSize(shown.size().boundedTo(available.size()));
        if (shown.right() > available.right()) shown.moveRight(available.right());
        if (shown.bottom() > available.bottom()) shown.moveBottom(available.bottom());
        shown.moveTopLeft(QPoint(std::max(shown.left(), available.left()), std::max(shown.top(), available.top())));
    }
    move(shown.topLeft());
    resize(shown.size());
    changeLanguage();
    loadNewDoc();
    // The history starts with the document the program starts with.
    m_s.history.setChangedCallback([this] {
        updateUndoItems();
        updateModified();
    });
    m_s.history.reset(m_s.ws);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(m_wheelGuard);
    m_s.history.setChangedCallback(nullptr);
    // The editors go first: they hold on to this window as their host.
    m_area.reset();
}

// --- menus and toolbar ----------------------------------------------------------

void MainWindow::guarded(const QString& name, const std::function<void()>& run) {
    // An unexpected error in a command ends that command, names it in a
    // message and leaves the program running.
    const std::string procedure = QStringLiteral("frmMain_%1_Error").arg(name).toStdString();
    runGuarded(*m_prompter, procedure.c_str(), run);
}

void MainWindow::buildToolbar() {
    // The New button is the one command without a menu item: it clears the
    // document without the menu item's question.
    auto* newAtOnce = new QAction(this);
    newAtOnce->setObjectName(QStringLiteral("tbrNew"));
    connect(newAtOnce, &QAction::triggered, this, [this] {
        guarded(QStringLiteral("Toolbar_新建"), [this] {
            if (m_bench->stopIfWriting()) loadNewDoc();
        });
    });
    m_toolbar = new MainToolBar([this](MainCaption id) { return action(id); }, newAtOnce, this);
    addToolBar(m_toolbar);
}

QAction* MainWindow::toolButton(const QString& key) const {
    return key == m_treePane->hideButton()->objectName() ? m_treePane->hideButton() : m_toolbar->button(key);
}

// --- tree pane and status bar ---------------------------------------------------

QWidget* MainWindow::treePane() const { return m_treePane; }

QTreeWidget* MainWindow::tree() const { return m_treePane->tree(); }

void MainWindow::buildStatusBar() {
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    m_modifiedPanel = new QLabel(this);
    m_modifiedPanel->setObjectName(QStringLiteral("modifiedPanel"));
    m_modifiedPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_modifiedPanel->hide();
    statusBar()->addWidget(m_panels[0], 1);
    statusBar()->addPermanentWidget(m_modifiedPanel);
    statusBar()->addPermanentWidget(m_panels[1]);
    statusBar()->addPermanentWidget(m_panels[2]);
}

// --- captions and title -------------------------------------------------------

void MainWindow::changeLanguage() {
    const Language l = m_s.language.current;
    m_services.languageShown(l);
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (m_actions[i]) m_actions[i]->setText(qs(mainText(static_cast<MainCaption>(i), l)));
    m_toolbar->applyCaptions(l);
    m_bench->applyCaptions(l);
    updateUndoItems();
    m_treePane->rebuild(l);
    applyTransferState();
    rebuildWindowMenu();
    refreshTitle();
}

void MainWindow::refreshTitle() {
    // "[*]" is where the desktop shows the modified mark: "*ZT-640HN[...]".
    setWindowTitle(QStringLiteral("[*]") + qs(titleBarText(m_s.ws, m_s.language.current)));
    updateModified();
    m_panels[1]->setText(qs(statusModelText(m_s.ws.band)));
    m_panels[2]->setText(m_portLabel.isEmpty() ? qs(statusPortText(m_s.port.portNumber, m_s.language.current))
                                               : m_portLabel);
}

void MainWindow::updateModified() {
    if (!m_modifiedPanel) return;
    const bool modified = !isUnchanged(m_s.ws);
    setWindowModified(modified);
    const Language l = m_s.language.current;
    m_modifiedPanel->setText(qs(mainText(MainCaption::ModifiedPanel, l)));
    m_modifiedPanel->setToolTip(qs(mainText(MainCaption::ModifiedTip, l)));
    m_modifiedPanel->setVisible(modified);
    // The bench says whether it would write an unsaved document.
    if (m_bench) m_bench->documentChanged();
}

void MainWindow::showStatus(const QString& text) { m_panels[0]->setText(text); }

void MainWindow::checkLanguageShown() {
    if (m_s.language.current == m_s.language.shown) return;
    m_s.language.shown = m_s.language.current;
    changeLanguage();
    closeAllEditors();
    showEditor(EditorKind::ChannelTable);
    cascade();
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) checkLanguageShown();
    return QMainWindow::event(e);
}

// --- editor windows -----------------------------------------------------------

void MainWindow::showEditor(EditorKind kind) {
    m_area->showEditor(kind);
    // A window opened now follows a transfer under way too.
    applyTransferState();
}

void MainWindow::closeEditor(EditorKind kind) { m_area->closeEditor(kind); }

void MainWindow::closeAllEditors() { m_area->closeAll(); }

void MainWindow::cascade() { m_area->cascade(); }

QMdiArea* MainWindow::mdiArea() const { return m_area->widget(); }

std::vector<EditorKind> MainWindow::openEditors() const { return m_area->openEditors(); }

CompareWindow* MainWindow::compareWindow() const { return m_compare->window(); }

void MainWindow::commitPendingEdits() { m_area->commitPendingEdits(); }

// --- undo ---------------------------------------------------------------------

void MainWindow::recordCommand(MainCaption command, ChangeScope scope) {
    m_s.history.record(m_s.ws, commandChangeName(command), scope);
}

void MainWindow::undo() {
    if (m_transferUnderWay) return;
    commitPendingEdits();
    if (m_s.history.undo(m_s.ws)) showRestoredDocument();
}

void MainWindow::redo() {
    if (m_transferUnderWay) return;
    commitPendingEdits();
    if (m_s.history.redo(m_s.ws)) showRestoredDocument();
}

void MainWindow::showRestoredDocument() {
    m_s.ws.views.replaced();
    for (QWidget* window : m_area->windows()) reshowSettingsWindow(window);
    refreshTitle();
}

void MainWindow::updateUndoItems() {
    const Language l = m_s.language.current;
    QAction* undoItem = action(MainCaption::Undo);
    QAction* redoItem = action(MainCaption::Redo);
    if (!undoItem || !redoItem) return;
    undoItem->setText(qs(undoItemText(m_s.history.undoName(), false, l)));
    redoItem->setText(qs(undoItemText(m_s.history.redoName(), true, l)));
    undoItem->setEnabled(m_s.history.canUndo() && !m_transferUnderWay);
    redoItem->setEnabled(m_s.history.canRedo() && !m_transferUnderWay);
}

// --- document -----------------------------------------------------------------

void MainWindow::loadNewDoc() { renewDocument(commandChangeName(MainCaption::New)); }

void MainWindow::renewDocument(const ChangeName& step) {
    closeAllEditors();
    if (!loadNewDocumentTemplate(m_s.ws, m_s.paths, m_services.today())) m_s.ws.snapshot = m_s.ws.doc;
    // What New replaced comes back with Edit > Undo.
    m_s.history.record(m_s.ws, step, ChangeScope::WholeDocument);
    changeLanguage();
    showEditor(EditorKind::ChannelTable);
    refreshTitle();
    cascade();
}

void MainWindow::loadNewDocDeferred() {
    m_renewStep = commandChangeName(MainCaption::New);
    m_renewTimer.start();
}

void MainWindow::changeBandDeferred(const Band& band) {
    m_s.ws.band = band;
    m_renewStep = bandChangeName();
    m_renewTimer.start();
}

void MainWindow::documentReplaced() {
    showEditor(EditorKind::ChannelTable);
    refreshTitle();
    changeLanguage();
    cascade();
}

bool MainWindow::switchToProgramFor(const std::string& version) {
    if (!m_services.startProgramFor(version)) return false;
    m_ending = true;
    m_services.endProgram();
    return true;
}

bool MainWindow::startProgramForVersion(const std::string& version) {
    if (!m_files->offerSave()) return false;
    return switchToProgramFor(version);
}

void MainWindow::frequencyCheck() {
    commitPendingEdits();
    if (!runFrequencyCheck(m_s.ws, *m_prompter, true)) return;
    recordCommand(MainCaption::CheckAllChannelFrequency, ChangeScope::Content);
    // Repaired: the channel window shows the new frequencies.
    closeEditor(EditorKind::ChannelTable);
    showEditor(EditorKind::ChannelTable);
}

// --- radio commands -----------------------------------------------------------

void MainWindow::startBandCheck() {
    if (!transferRunning()) m_services.radio->checkRadioBand();
}

bool MainWindow::transferRunning() const { return m_services.radio->transferRunning(); }

void MainWindow::readRadioInformation() {
    if (!transferRunning()) m_services.radio->readInformation();
}

void MainWindow::readFromRadio() {
    if (!transferRunning() && m_bench->stopIfWriting()) m_services.radio->readFromRadio();
}

void MainWindow::writeToRadio() {
    if (transferRunning()) return;
    // An entry still being typed in an editor reaches the document first.
    commitPendingEdits();
    m_writeTimer.start();
}

void MainWindow::saveDiagnosticReport() {
    const Language l = m_s.language.current;
    const auto file = m_services.fileDialogs->saveFile("zt640hn-diagnostic-report.txt", mainText(MainCaption::TextFileFilter, l));
    if (!file) return;
    const FileStatus written = writeFileAtomically(*file, m_services.radio->diagnosticReport(l));
    if (!written) {
        m_prompter->ask(Prompt{MessageId::FileError, Icon::Critical, Buttons::Ok, fileErrorArgs(FileAction::Write, *file, written)});
        return;
    }
    const std::string saved = fillCaption(kReportSaved, l, {pathText(std::filesystem::absolute(*file))});
    m_prompter->ask(Prompt{MessageId::Custom, Icon::Information, Buttons::Ok, {}, Caption{saved.c_str(), saved.c_str()}});
}

void MainWindow::communicationPort() {
    m_services.radio->communicationPort();
    refreshTitle();
}

void MainWindow::setTransferUnderWay(bool running) {
    m_transferUnderWay = running;
    applyTransferState();
    if (running) statusBar()->clearMessage();
    // The transfer's entries are in the history now.
    else m_history->refresh();
}

void MainWindow::showStatusNote(const QString& text) { statusBar()->showMessage(text); }

bool MainWindow::openImageAsDocument(const image::RadioImage& radioImage) {
    if (transferRunning() || !m_bench->stopIfWriting() || !m_files->offerSave()) return false;
    closeAllEditors();
    image::takeImageAsRead(radioImage, m_s);
    recordCommand(MainCaption::OpenHistoryEntry, ChangeScope::WholeDocument);
    documentReplaced();
    return true;
}

void MainWindow::applyTransferState() {
    // The toolbar's radio buttons are these menu items.
    const bool enabled = !m_transferUnderWay;
    using C = MainCaption;
    for (C id : {C::CheckRadioBand, C::EmbeddedMessage, C::ReadFromRadio, C::WriteToRadio, C::CompareWithRadio,
                 C::CommunicationPort})
        action(id)->setEnabled(enabled);
    updateUndoItems();
    m_treePane->setRadioNodesEnabled(enabled);
    for (QWidget* button : mdiArea()->findChildren<QWidget*>(QStringLiteral("checkBand"))) button->setEnabled(enabled);
}

// --- modal windows ------------------------------------------------------------

void MainWindow::showLanguageSetup() {
    m_services.windows->languageSetup();
    checkLanguageShown();
}

void MainWindow::showAbout() { m_services.windows->about(); }
void MainWindow::showPrintSelection() { m_services.windows->printSelection(); }

// --- shutdown -----------------------------------------------------------------

Prompter& MainWindow::prompter() { return *m_prompter; }

void MainWindow::endWithoutQuestions() {
    m_noQuestions = true;
    m_prompter->setQuiet();
    // A message box open now returns its way-out answer once this call is
    // over; the window closes after it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) modal->close();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // A transfer under way ends first: the port is closed before anything else.
    if (m_services.radio->transferRunning()) m_services.radio->endTransfer();
    if (m_ending) {
        // Another program version took over: no question, no settings.
        m_bench->stopAndWait();
        e->accept();
        return;
    }
    if (!m_noQuestions && (!m_bench->stopIfWriting() || !m_files->offerSave())) {
        e->ignore();
        return;
    }
    // The bench ends with the program, every radio under way recorded first.
    m_bench->stopAndWait();
    if (!isMinimized()) m_services.placement->save(QRect(pos(), size()), devicePixelRatio());
    e->accept();
}

} // namespace zt
