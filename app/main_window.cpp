#include "app/main_window.h"
#include "base/text_qt.h"

#include "app/about_dialog.h"
#include "app/compare_sources.h"
#include "app/compare_window.h"
#include "app/editor_factory_ui.h"
#include "base/ini_settings_qt.h"
#include "app/language_dialog.h"
#include "app/print_dialog.h"
#include "app/prompt_dialog.h"
#include "app/radio_commands.h"
#include "base/startup_settings.h"
#include "app/version_launcher_qt.h"
#include "app/window_placement_qt.h"
#include "channels/channel_store.h"
#include "channels/channel_windows_ui.h"
#include "settings/settings_windows_ui.h"
#include "channels/frequency_rules.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "document/document_defaults.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace zt {
namespace {

constexpr int kRenewDelayMs = 200;
constexpr int kWriteDelayMs = 20;
/// The tree pane never gets narrower than 300 twips.
constexpr int kTreePaneMinTwips = 300;
constexpr int kTreePaneStartWidth = 176;
constexpr Caption kVerifyAfterWrite{"&Verify after Write", "写入后校验(&V)"};
constexpr const char* kVerifyKey = "VerifyAfterWrite";
/// The comparison window's first size and place in the document area.
constexpr int kCompareWidth = 700;
constexpr int kCompareHeight = 460;
constexpr int kCompareOffset = 24;


/// Toolbar pictures that no standard icon covers, drawn at start-up.
enum class Picture { Printer, ReadRadio, WriteRadio, Port };

QIcon drawIcon(Picture picture) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    auto arrow = [&p](bool up, QColor colour) {
        QPainterPath path;
        if (up) {
            path.moveTo(18, 2); path.lineTo(23, 8); path.lineTo(20, 8); path.lineTo(20, 13);
            path.lineTo(16, 13); path.lineTo(16, 8); path.lineTo(13, 8); path.closeSubpath();
        } else {
            path.moveTo(18, 14); path.lineTo(23, 8); path.lineTo(20, 8); path.lineTo(20, 2);
            path.lineTo(16, 2); path.lineTo(16, 8); path.lineTo(13, 8); path.closeSubpath();
        }
        p.fillPath(path, colour);
    };
    auto radio = [&p] {
        p.setBrush(QColor(70, 70, 80));
        p.drawRoundedRect(QRectF(2, 10, 17, 11), 2, 2);
        p.setBrush(QColor(150, 220, 150));
        p.drawRect(QRectF(4, 12, 8, 4));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(5, 10), QPointF(5, 3));
    };
    switch (picture) {
    case Picture::Printer:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 2, 12, 8));
        p.setBrush(QColor(120, 120, 130));
        p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 15, 12, 7));
        break;
    case Picture::ReadRadio:
        radio();
        arrow(false, QColor(30, 110, 200));
        break;
    case Picture::WriteRadio:
        radio();
        arrow(true, QColor(200, 70, 30));
        break;
    case Picture::Port: {
        p.setBrush(QColor(90, 120, 160));
        QPolygonF shell({QPointF(2, 7), QPointF(22, 7), QPointF(19, 17), QPointF(5, 17)});
        p.drawPolygon(shell);
        p.setBrush(Qt::white);
        for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(6 + i * 3, 10.5), 0.9, 0.9);
        for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(7.5 + i * 3, 14), 0.9, 0.9);
        break;
    }
    }
    return QIcon(pixmap);
}

/// Qt's own dialogs (file, print, page setup) speak the interface language
/// when the system has Qt's translations installed.
void useQtTranslations(Language language) {
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (language != Language::Chinese) return;
    auto next = std::make_unique<QTranslator>();
    if (next->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        translator = next.release();
        QCoreApplication::installTranslator(translator);
    }
}

/// Tree nodes and the editor each opens.
struct TreeNode {
    const char* key;
    MainCaption caption;
};
constexpr std::array<TreeNode, 4> kTreeNodes = {{
    {"N1", MainCaption::ChannelInformation},
    {"N2", MainCaption::OptionFeatures},
    {"N8", MainCaption::LocalInformation},
    {"N9", MainCaption::EmbeddedMessage},
}};

/// The program's own modal windows.
class DialogWindows final : public ShellWindows {
public:
    DialogWindows(MainWindow& window, IniStore& settings) : m_w(window), m_settings(settings) {}
    void languageSetup() override {
        LanguageDialog dialog(m_w.session().language, m_settings, &m_w);
        dialog.exec();
    }
    void about() override {
        AboutDialog dialog(m_w.session().language.current, m_w.prompter(), &m_w);
        dialog.exec();
    }
    void printSelection() override {
        PrintDialog dialog(m_w.session(), m_w.prompter(), m_w.radioCommands().embeddedMessage(), &m_w);
        dialog.exec();
    }

private:
    MainWindow& m_w;
    IniStore& m_settings;
};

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

namespace {

template <class T, class... Args> T* own(std::vector<std::shared_ptr<void>>& owned, Args&&... args) {
    auto p = std::make_shared<T>(std::forward<Args>(args)...);
    owned.push_back(p);
    return p.get();
}

} // namespace

MainWindow::MainWindow(Session& session, ShellServices services, QWidget* parent)
    : QMainWindow(parent), m_s(session), m_services(std::move(services)) {
    Prompter* shown = m_services.prompter ? m_services.prompter : own<PromptDialog>(m_owned, m_s.language.current, this);
    m_prompter = own<QuietablePrompter>(m_owned, *shown);
    FileDialogs* dialogs = m_services.fileDialogs ? m_services.fileDialogs : own<QtFileDialogs>(m_owned, this);
    m_dialogs = dialogs;
    m_radio = m_services.radio ? m_services.radio : own<RadioCommands>(m_owned);
    IniStore* settings = m_services.settings
                             ? m_services.settings
                             : own<QtIniStore>(m_owned, fromPath(m_s.paths.settingsIni()));
    m_settings = settings;
    m_windows = m_services.windows ? m_services.windows : own<DialogWindows>(m_owned, *this, *settings);
    m_placement = m_services.placement ? m_services.placement : own<WindowPlacementStore>(m_owned);
    if (!m_services.startProgramFor) {
        m_services.startProgramFor = [this](const std::string& version) {
            const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
            return zt::startProgramFor(m_s.paths, m_s.versions, version, *m_prompter, program);
        };
    }
    if (!m_services.today) m_services.today = todayAsSerial;
    if (!m_services.endProgram) {
        m_services.endProgram = [this] {
            close();
            QCoreApplication::exit(0);
        };
    }
    m_files = std::make_unique<FileCommands>(m_s, *m_prompter, *dialogs, static_cast<FileCommandHost&>(*this));

    m_renewTimer.setSingleShot(true);
    m_renewTimer.setInterval(kRenewDelayMs);
    connect(&m_renewTimer, &QTimer::timeout, this, [this] {
        m_renewTimer.stop();
        guarded(QStringLiteral("TimerReNew_Timer"), [this] { loadNewDoc(); });
    });
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(kWriteDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] {
        m_writeTimer.stop();
        guarded(QStringLiteral("TimerWrite_Timer"), [this] { m_radio->writeToRadio(); });
    });

    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    buildMenus();
    buildToolbar();
    buildTreePane();
    buildStatusBar();
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_treePane);
    m_splitter->addWidget(m_mdi);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({kTreePaneStartWidth, 800});
    setCentralWidget(m_splitter);

    const QRect placement = m_placement->load();
    move(placement.topLeft());
    resize(placement.size().expandedTo(QSize(320, 240)));
    changeLanguage();
    loadNewDoc();
    // The history starts with the document the program starts with.
    m_s.history.setChangedCallback([this] { updateUndoItems(); });
    m_s.history.reset(m_s.ws);
}

MainWindow::~MainWindow() {
    m_s.history.setChangedCallback(nullptr);
    // The editors go first, also those already closed but not yet deleted:
    // they hold on to this window as their host.
    for (QMdiSubWindow* sub : m_mdi->findChildren<QMdiSubWindow*>())
        if (sub->widget()) sub->widget()->removeEventFilter(this);
    for (const QPointer<QMdiSubWindow>& sub : m_closing) delete sub.data();
    qDeleteAll(m_mdi->findChildren<QMdiSubWindow*>());
}

// --- building ---------------------------------------------------------------

void MainWindow::guarded(const QString& name, const std::function<void()>& run) {
    // An unexpected error in a command ends that command, names it in a
    // message and leaves the program running.
    const std::string procedure = QStringLiteral("frmMain_%1_Error").arg(name).toStdString();
    runGuarded(*m_prompter, procedure.c_str(), run);
}

QAction* MainWindow::addItem(QMenu* menu, MainCaption id, std::function<void()> run) {
    QAction* a = menu->addAction(QString());
    QString name = QStringLiteral("mnu");
    for (QChar c : QString::fromStdString(withoutAccelerator(mainCaption(id).en)))
        if (c.isLetterOrNumber()) name += c;
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, name, run = std::move(run)] { guarded(name + "_Click", run); });
    m_actions[static_cast<std::size_t>(id)] = a;
    return a;
}

void MainWindow::buildMenus() {
    using C = MainCaption;
    auto menu = [this](C id) {
        QMenu* m = menuBar()->addMenu(QString());
        m_actions[static_cast<std::size_t>(id)] = m->menuAction();
        return m;
    };
    QMenu* file = menu(C::MenuFile);
    addItem(file, C::New, [this] { m_files->newFromMenu(); })->setShortcut(QKeySequence::New);
    addItem(file, C::Open, [this] { m_files->open(); })->setShortcut(QKeySequence::Open);
    addItem(file, C::Save, [this] {
        commitPendingEdits();
        m_files->save();
    })->setShortcut(QKeySequence::Save);
    addItem(file, C::SaveAs, [this] {
        commitPendingEdits();
        m_files->saveAs();
    })->setShortcut(QKeySequence::SaveAs);
    file->addSeparator();
    addItem(file, C::ImportChannels, [this] {
        commitPendingEdits();
        m_files->importChannels();
    });
    addItem(file, C::ExportChannels, [this] {
        commitPendingEdits();
        m_files->exportChannels();
    });
    file->addSeparator();
    addItem(file, C::CompareWithFile, [this] { compareWithFile(); });
    file->addSeparator();
    addItem(file, C::Print, [this] { showPrintSelection(); })->setShortcut(QKeySequence::Print);
    file->addSeparator();
    addItem(file, C::Exit, [this] { close(); });

    QMenu* band = menu(C::MenuBand);
    addItem(band, C::CheckRadioBand, [this] { startBandCheck(); });
    addItem(band, C::CheckAllChannelFrequency, [this] { frequencyCheck(); });

    QMenu* edit = menu(C::MenuEdit);
    addItem(edit, C::Undo, [this] { undo(); })->setShortcut(QKeySequence::Undo);
    // Ctrl+Y and Ctrl+Shift+Z on every system.
    addItem(edit, C::Redo, [this] { redo(); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    addItem(edit, C::ChannelInformation, [this] { showEditor(EditorKind::ChannelTable); });
    edit->addSeparator();
    addItem(edit, C::OptionFeatures, [this] { showEditor(EditorKind::OptionFeatures); });
    edit->addSeparator();
    edit->addSeparator();
    addItem(edit, C::LocalInformation, [this] { showEditor(EditorKind::LocalInformation); });
    addItem(edit, C::EmbeddedMessage, [this] { readRadioInformation(); });

    QMenu* program = menu(C::MenuProgram);
    addItem(program, C::ReadFromRadio, [this] {
        if (!transferRunning()) m_radio->readFromRadio();
    });
    addItem(program, C::WriteToRadio, [this] { writeToRadio(); });
    addItem(program, C::CompareWithRadio, [this] { compareWithRadio(); });
    program->addSeparator();
    m_verifyItem = program->addAction(QString());
    m_verifyItem->setObjectName(QStringLiteral("mnuVerifyAfterWrite"));
    m_verifyItem->setCheckable(true);
    m_verifyItem->setChecked(m_settings->read(kSettingsSection, kVerifyKey).value_or("0") == "1");
    m_radio->setVerifyAfterWrite(m_verifyItem->isChecked());
    connect(m_verifyItem, &QAction::toggled, this, [this](bool on) {
        m_settings->write(kSettingsSection, kVerifyKey, on ? "1" : "0");
        m_radio->setVerifyAfterWrite(on);
    });

    QMenu* setup = menu(C::MenuSetup);
    addItem(setup, C::CommunicationPort, [this] {
        m_radio->communicationPort();
        refreshTitle();
    });
    addItem(setup, C::LanguageSetup, [this] { showLanguageSetup(); });
    addItem(setup, C::InitialSetting, [this] { m_files->initialSetting(); });

    QMenu* view = menu(C::MenuView);
    auto toggle = [this, view](C id, std::function<void(bool)> apply) {
        QAction* a = addItem(view, id, [] {});
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::toggled, this, std::move(apply));
        return a;
    };
    toggle(C::TreeView, [this](bool on) { m_treePane->setVisible(on); });
    view->addSeparator();
    toggle(C::Toolbar, [this](bool on) { m_toolbar->setVisible(on); });
    toggle(C::StatusBar, [this](bool on) { statusBar()->setVisible(on); });

    m_windowMenu = menu(C::MenuWindow);
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { rebuildWindowMenu(); });
    rebuildWindowMenu();

    QMenu* help = menu(C::MenuHelp);
    help->addSeparator();
    addItem(help, C::About, [this] { showAbout(); });
}

void MainWindow::rebuildWindowMenu() {
    using C = MainCaption;
    QAction* cascadeItem = action(C::Cascade);
    QAction* tileItem = action(C::Tile);
    QAction* closeAllItem = action(C::CloseAllWindows);
    if (!cascadeItem) {
        cascadeItem = addItem(m_windowMenu, C::Cascade, [this] { cascade(); });
        tileItem = addItem(m_windowMenu, C::Tile, [this] { tile(); });
        closeAllItem = addItem(m_windowMenu, C::CloseAllWindows, [this] { closeAllEditors(); });
    }
    for (QAction* a : m_windowMenu->actions())
        if (a != cascadeItem && a != tileItem && a != closeAllItem) {
            m_windowMenu->removeAction(a);
            a->deleteLater();
        }
    m_windowMenu->insertSeparator(closeAllItem);
    m_windowMenu->addSeparator();
    // The windows open now (not those closed and still on their way out), the
    // active one checked.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && sub->widget() && !closedFromInside(sub) &&
            !std::count(m_closing.begin(), m_closing.end(), sub))
            windows << sub;
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* sub = windows[i];
        QAction* a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub) m_mdi->setActiveSubWindow(sub);
        });
    }
}

void MainWindow::buildToolbar() {
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(24, 24));
    QStyle* s = style();
    struct Button {
        int position;
        const char* key;
        QIcon icon;
        std::function<void()> run;
    };
    const std::vector<Button> buttons = {
        {1, "新建", s->standardIcon(QStyle::SP_FileIcon), [this] { loadNewDoc(); }},
        {2, "打开", s->standardIcon(QStyle::SP_DialogOpenButton), [this] { m_files->open(); }},
        {3, "保存", s->standardIcon(QStyle::SP_DialogSaveButton), [this] { m_files->save(); }},
        {5, "打印", drawIcon(Picture::Printer), [this] { showPrintSelection(); }},
        {7, "ReadRadio", drawIcon(Picture::ReadRadio),
         [this] {
             if (!transferRunning()) m_radio->readFromRadio();
         }},
        {8, "CommSet", drawIcon(Picture::Port),
         [this] {
             m_radio->communicationPort();
             refreshTitle();
         }},
        {9, "WriteRadio", drawIcon(Picture::WriteRadio), [this] { writeToRadio(); }},
        {13, "About", s->standardIcon(QStyle::SP_MessageBoxInformation), [this] { showAbout(); }},
    };
    // Positions without a button are separators.
    int position = 1;
    for (const Button& b : buttons) {
        for (; position < b.position; ++position) m_toolbar->addSeparator();
        QAction* a = m_toolbar->addAction(b.icon, QString());
        a->setObjectName(QString::fromUtf8(b.key));
        connect(a, &QAction::triggered, this,
                [this, key = QString::fromUtf8(b.key), run = b.run] { guarded("Toolbar_" + key, run); });
        m_toolButtons[a->objectName()] = a;
        ++position;
    }
}

QAction* MainWindow::toolButton(const QString& key) const {
    const auto it = m_toolButtons.find(key);
    return it == m_toolButtons.end() ? nullptr : it->second;
}

void MainWindow::buildTreePane() {
    m_treePane = new QWidget(this);
    m_treePane->setObjectName(QStringLiteral("treePane"));
    m_treePane->setMinimumWidth(kTreePaneMinTwips / kTwipsPerPixel);
    auto* layout = new QVBoxLayout(m_treePane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The pane's own title bar with its close button.
    auto* bar = new QToolBar(m_treePane);
    bar->setObjectName(QStringLiteral("treePaneBar"));
    bar->setIconSize(QSize(12, 12));
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    QAction* hide = bar->addAction(style()->standardIcon(QStyle::SP_TitleBarCloseButton), QString());
    hide->setObjectName(QStringLiteral("删除"));
    connect(hide, &QAction::triggered, this, [this] { action(MainCaption::TreeView)->setChecked(false); });
    m_toolButtons[hide->objectName()] = hide;
    layout->addWidget(bar);
    m_tree = new QTreeWidget(m_treePane);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { guarded(QStringLiteral("TreeView_NodeClick"), [=] { onTreeItem(item); }); });
    layout->addWidget(m_tree);
}

void MainWindow::rebuildTree() {
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {qs(std::string(kModelName))});
    root->setData(0, Qt::UserRole, QStringLiteral("N0"));
    for (const TreeNode& node : kTreeNodes) {
        auto* item = new QTreeWidgetItem(root, {qs(withoutAccelerator(mainText(node.caption, m_s.language.current)))});
        item->setData(0, Qt::UserRole, QString::fromLatin1(node.key));
    }
    root->setExpanded(true);
    applyTransferState();
}

void MainWindow::onTreeItem(QTreeWidgetItem* item) {
    const QString key = item->data(0, Qt::UserRole).toString();
    for (const TreeNode& node : kTreeNodes)
        if (key == QLatin1String(node.key)) action(node.caption)->trigger();
}

void MainWindow::buildStatusBar() {
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    statusBar()->addWidget(m_panels[0], 1);
    statusBar()->addPermanentWidget(m_panels[1]);
    statusBar()->addPermanentWidget(m_panels[2]);
}

// --- captions and title -------------------------------------------------------

void MainWindow::changeLanguage() {
    const Language l = m_s.language.current;
    useQtTranslations(l);
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (m_actions[i]) m_actions[i]->setText(qs(mainText(static_cast<MainCaption>(i), l)));
    auto tip = [l](MainCaption id) { return qs(withoutAccelerator(mainText(id, l))); };
    using C = MainCaption;
    const std::map<QString, MainCaption> tips = {
        {QStringLiteral("新建"), C::New},         {QStringLiteral("打开"), C::Open},
        {QStringLiteral("保存"), C::Save},        {QStringLiteral("打印"), C::PrintTooltip},
        {QStringLiteral("ReadRadio"), C::ReadFromRadio}, {QStringLiteral("CommSet"), C::CommunicationPort},
        {QStringLiteral("WriteRadio"), C::WriteToRadio}, {QStringLiteral("About"), C::About},
        {QStringLiteral("删除"), C::TreeView},
    };
    for (const auto& [key, id] : tips) toolButton(key)->setToolTip(tip(id));
    m_verifyItem->setText(QString::fromUtf8(kVerifyAfterWrite.pick(l)));
    updateUndoItems();
    rebuildTree();
    rebuildWindowMenu();
    refreshTitle();
}

void MainWindow::refreshTitle() {
    setWindowTitle(qs(titleBarText(m_s.ws, m_s.language.current)));
    m_panels[1]->setText(qs(statusModelText(m_s.ws.band)));
    m_panels[2]->setText(m_portLabel.isEmpty() ? qs(statusPortText(m_s.port.portNumber, m_s.language.current))
                                               : m_portLabel);
}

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

bool MainWindow::closedFromInside(const QMdiSubWindow* sub) {
    // A frame minimized or rolled up hides its window too, and keeps it.
    return sub->widget() && sub->widget()->isHidden() && !sub->isMinimized() && !sub->isShaded();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // A window inside a frame that closes itself (not its frame) takes its
    // frame with it, so no empty frame stays behind nor in the Window menu.
    auto* inner = qobject_cast<QWidget*>(watched);
    if (e->type() == QEvent::Hide && inner && inner->isHidden()) {
        auto* sub = qobject_cast<QMdiSubWindow*>(inner->parentWidget());
        if (sub && sub->widget() == inner && closedFromInside(sub) &&
            !std::count(m_closing.begin(), m_closing.end(), sub)) {
            for (const auto& [kind, open] : m_editors)
                if (open == sub) {
                    closeEditor(kind);
                    return false;
                }
            std::erase_if(m_closing, [](const QPointer<QMdiSubWindow>& p) { return p.isNull(); });
            m_closing.emplace_back(sub);
            m_mdi->removeSubWindow(sub);
            sub->hide();
            sub->deleteLater();
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// --- editor windows -----------------------------------------------------------

void MainWindow::showEditor(EditorKind kind) {
    QMdiSubWindow* open = m_editors[kind];
    if (open && !open->isHidden()) {
        m_mdi->setActiveSubWindow(open);
        open->raise();
        return;
    }
    QWidget* editor = createEditor(kind, *this, nullptr);
    QMdiSubWindow* sub = m_mdi->addSubWindow(editor);
    editor->installEventFilter(this);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_editors[kind] = sub;
    sub->show();
    applyTransferState();
    cascade();
}

void MainWindow::closeEditor(EditorKind kind) {
    QMdiSubWindow* open = m_editors[kind];
    m_editors.erase(kind);
    if (!open) return;
    // An editor may close itself from one of its own buttons, so it goes
    // once that event has finished.
    std::erase_if(m_closing, [](const QPointer<QMdiSubWindow>& p) { return p.isNull(); });
    m_closing.emplace_back(open);
    m_mdi->removeSubWindow(open);
    open->hide();
    open->deleteLater();
}

void MainWindow::closeAllEditors() {
    // Every child window goes at once, the editors and any other window shown
    // inside the main window: an entry an editor stores on its way out must
    // reach the document before a command replaces it. Editors never start
    // this from their own events (they use loadNewDocDeferred).
    m_editors.clear();
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) delete sub;
}

void MainWindow::cascade() {
    m_mdi->cascadeSubWindows();
    keepInsideDocumentArea();
}

void MainWindow::tile() { m_mdi->tileSubWindows(); }

void MainWindow::keepInsideDocumentArea() {
    // A window cascaded past the area's right or bottom edge moves back in,
    // as far as its size allows.
    const QRect area = m_mdi->viewport()->rect();
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        QRect r = sub->geometry();
        if (r.right() > area.right()) r.moveRight(area.right());
        if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
        r.moveTopLeft(QPoint(std::max(r.left(), 0), std::max(r.top(), 0)));
        if (r != sub->geometry()) sub->setGeometry(r);
    }
}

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
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) reshowSettingsWindow(sub->widget());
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

std::vector<EditorKind> MainWindow::openEditors() const {
    std::vector<EditorKind> kinds;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        for (const auto& [kind, open] : m_editors)
            if (open == sub) kinds.push_back(kind);
    return kinds;
}

// --- document -----------------------------------------------------------------

void MainWindow::loadNewDoc() {
    closeAllEditors();
    if (!loadNewDocumentTemplate(m_s.ws, m_s.paths, m_services.today())) m_s.ws.snapshot = m_s.ws.doc;
    // What New replaced comes back with Edit > Undo.
    recordCommand(MainCaption::New, ChangeScope::WholeDocument);
    changeLanguage();
    showEditor(EditorKind::ChannelTable);
    refreshTitle();
    cascade();
}

void MainWindow::loadNewDocDeferred() { m_renewTimer.start(); }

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
    if (!transferRunning()) m_radio->checkRadioBand();
}

bool MainWindow::transferRunning() const { return m_radio->transferRunning(); }

void MainWindow::readRadioInformation() {
    if (!transferRunning()) m_radio->readInformation();
}

void MainWindow::setTransferUnderWay(bool running) {
    m_transferUnderWay = running;
    applyTransferState();
}

void MainWindow::applyTransferState() {
    const bool enabled = !m_transferUnderWay;
    using C = MainCaption;
    for (C id : {C::CheckRadioBand, C::EmbeddedMessage, C::ReadFromRadio, C::WriteToRadio, C::CompareWithRadio,
                 C::CommunicationPort})
        action(id)->setEnabled(enabled);
    for (const char* key : {"ReadRadio", "WriteRadio", "CommSet"}) toolButton(QString::fromUtf8(key))->setEnabled(enabled);
    updateUndoItems();
    // The tree's embedded-message node reads the radio too.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("N9")) (*it)->setDisabled(!enabled);
    for (QWidget* button : m_mdi->findChildren<QWidget*>(QStringLiteral("checkBand"))) button->setEnabled(enabled);
}

void MainWindow::commitPendingEdits() {
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (auto* pending = dynamic_cast<PendingEditCommitter*>(sub->widget())) pending->commitPendingEdit();
}

void MainWindow::writeToRadio() {
    if (transferRunning()) return;
    // An entry still being typed in an editor reaches the document first.
    commitPendingEdits();
    m_writeTimer.start();
}

// --- comparison ---------------------------------------------------------------

void MainWindow::compareWithFile() {
    const auto path = m_dialogs->openFile(comparisonFileFilter(m_s.language.current));
    if (!path) return;
    commitPendingEdits();
    const ComparisonFile file = loadComparisonFile(*path, m_s, *m_prompter);
    if (file.document) showComparison(*file.document, false, fileNameOf(pathText(*path)));
    else if (!file.startProgramFor.empty()) startProgramForVersion(file.startProgramFor);
}

void MainWindow::compareWithRadio() {
    if (transferRunning()) return;
    commitPendingEdits();
    m_radio->readForComparison([this](const image::RadioImage& image) {
        guarded(QStringLiteral("CompareWithRadio"), [&] { showComparison(documentFromRadioImage(image, m_s), true, {}); });
    });
}

void MainWindow::showComparison(const RadioDocument& other, bool withRadio, const std::string& otherName) {
    // One comparison at a time: a new one takes the place of the last.
    if (m_compare) {
        m_mdi->removeSubWindow(m_compare);
        delete m_compare.data();
    }
    auto* window = new CompareWindow(documentAsSaved(m_s), other,
                                     withRadio ? CompareWindow::Other::Radio : CompareWindow::Other::File, otherName,
                                     m_s.language.current, [this](const Difference& d) {
                                         guarded(QStringLiteral("CompareWindow_DblClick"), [&] { openDifference(d); });
                                     });
    QMdiSubWindow* sub = m_mdi->addSubWindow(window);
    window->installEventFilter(this);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_compare = sub;
    sub->resize(QSize(kCompareWidth, kCompareHeight).boundedTo(m_mdi->viewport()->size()));
    sub->move(kCompareOffset, kCompareOffset);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
}

CompareWindow* MainWindow::compareWindow() const {
    return m_compare ? qobject_cast<CompareWindow*>(m_compare->widget()) : nullptr;
}

QWidget* MainWindow::editorWindow(EditorKind kind) const {
    const auto it = m_editors.find(kind);
    return it != m_editors.end() && it->second ? it->second->widget() : nullptr;
}

void MainWindow::openDifference(const Difference& d) {
    // The comparison keeps its place while the windows it leads to cascade.
    const QRect comparison = m_compare ? m_compare->geometry() : QRect();
    switch (d.section) {
    case DiffSection::Channels: {
        // The channel window opens again on the difference's group.
        commitPendingEdits();
        RadioDocument& doc = m_s.ws.doc;
        doc.CurrentGroup = static_cast<std::int16_t>(d.group);
        // Showing another group changes nothing to undo.
        m_s.history.absorb(m_s.ws);
        m_s.ws.views.replaced();
        closeEditor(EditorKind::ChannelTable);
        showEditor(EditorKind::ChannelTable);
        if (d.channel > 0) goToChannel(editorWindow(EditorKind::ChannelTable), d.channel);
        break;
    }
    case DiffSection::Options: showEditor(EditorKind::OptionFeatures); break;
    case DiffSection::LocalInformation: showEditor(EditorKind::LocalInformation); break;
    case DiffSection::Band: showEditor(EditorKind::ChannelTable); break;
    }
    if (m_compare) m_compare->setGeometry(comparison);
}

// --- modal windows ------------------------------------------------------------

void MainWindow::showLanguageSetup() {
    m_windows->languageSetup();
    checkLanguageShown();
}

void MainWindow::showAbout() { m_windows->about(); }
void MainWindow::showPrintSelection() { m_windows->printSelection(); }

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
    if (m_radio->transferRunning()) m_radio->endTransfer();
    if (m_ending) {
        // Another program version took over: no question, no settings.
        e->accept();
        return;
    }
    if (!m_noQuestions && !m_files->offerSave()) {
        e->ignore();
        return;
    }
    if (!isMinimized()) m_placement->save(QRect(pos(), size()));
    e->accept();
}

} // namespace zt
