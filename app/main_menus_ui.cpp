// The menu bar of the main window: its menus and items, the channel window's
// commands in the Edit menu while it is open, and the Window menu's list.
#include "app/main_window.h"

#include "app/bench_commands_ui.h"
#include "app/compare_commands_ui.h"
#include "app/editor_area_ui.h"
#include "app/history_commands_ui.h"
#include "app/main_tool_bar.h"
#include "app/radio_commands.h"
#include "app/tree_pane_view.h"
#include "base/ini_store.h"
#include "base/startup_settings.h"

#include <QMenuBar>
#include <QStatusBar>

#include <utility>

namespace zt {
namespace {

constexpr const char* kVerifyKey = "VerifyAfterWrite";
constexpr const char* kChangedOnlyKey = "WriteChangedOnly";
constexpr const char* kSerialTraceKey = "SerialTrace";

} // namespace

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

QAction* MainWindow::addSettingToggle(QMenu* menu, MainCaption id, const char* key, std::function<void(bool)> apply) {
    // A checkable item kept in the settings file, applied at start and on every change.
    QAction* a = addItem(menu, id, [] {});
    a->setCheckable(true);
    a->setChecked(m_services.settings->read(kSettingsSection, key).value_or("0") == "1");
    apply(a->isChecked());
    connect(a, &QAction::toggled, this, [this, key, apply = std::move(apply)](bool on) {
        m_services.settings->write(kSettingsSection, key, on ? "1" : "0");
        apply(on);
    });
    return a;
}

void MainWindow::buildMenus() {
    using C = MainCaption;
    auto menu = [this](C id) {
        QMenu* m = menuBar()->addMenu(QString());
        m_actions[static_cast<std::size_t>(id)] = m->menuAction();
        return m;
    };
    // A command that needs the entries still being typed runs after they are stored.
    auto committed = [this](auto command) {
        return [this, command] {
            commitPendingEdits();
            (m_files.get()->*command)();
        };
    };
    // A command that replaces the document asks first while the bench writes radios.
    auto benchAsked = [this](void (FileCommands::*command)()) {
        return [this, command] {
            if (m_bench->stopIfWriting()) (m_files.get()->*command)();
        };
    };
    QMenu* file = menu(C::MenuFile);
    addItem(file, C::New, benchAsked(&FileCommands::newFromMenu))->setShortcut(QKeySequence::New);
    addItem(file, C::Open, benchAsked(&FileCommands::open))->setShortcut(QKeySequence::Open);
    addItem(file, C::Save, committed(&FileCommands::save))->setShortcut(QKeySequence::Save);
    addItem(file, C::SaveAs, committed(&FileCommands::saveAs))->setShortcut(QKeySequence::SaveAs);
    file->addSeparator();
    QMenu* import = file->addMenu(QString());
    m_actions[static_cast<std::size_t>(C::ImportChannels)] = import->menuAction();
    addItem(import, C::ImportChannelsFile, committed(&FileCommands::importChannels));
    addItem(import, C::ImportReadyList, committed(&FileCommands::importReadyList));
    addItem(file, C::ExportChannels, committed(&FileCommands::exportChannels));
    file->addSeparator();
    addItem(file, C::CompareWithFile, [this] { m_compare->compareWithFile(); });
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
    // The channel window's commands on many channels follow while it is open.
    m_channelCommandsEnd = edit->addSeparator();
    connect(edit, &QMenu::aboutToShow, this, [this, edit] { listChannelCommands(edit); });
    addItem(edit, C::OptionFeatures, [this] { showEditor(EditorKind::OptionFeatures); });
    edit->addSeparator();
    edit->addSeparator();
    addItem(edit, C::LocalInformation, [this] { showEditor(EditorKind::LocalInformation); });
    addItem(edit, C::EmbeddedMessage, [this] { readRadioInformation(); });

    QMenu* program = menu(C::MenuProgram);
    addItem(program, C::ReadFromRadio, [this] { readFromRadio(); });
    addItem(program, C::WriteToRadio, [this] { writeToRadio(); });
    addItem(program, C::CompareWithRadio, [this] { m_compare->compareWithRadio(); });
    program->addSeparator();
    addItem(program, C::History, [this] { m_history->showHistory(); });
    addItem(program, C::Bench, [this] { m_bench->showBench(); });
    program->addSeparator();
    addSettingToggle(program, C::VerifyAfterWrite, kVerifyKey, [this](bool on) { m_services.radio->setVerifyAfterWrite(on); });
    addSettingToggle(program, C::WriteChangedOnly, kChangedOnlyKey,
                     [this](bool on) { m_services.radio->setWriteChangedOnly(on); });

    QMenu* setup = menu(C::MenuSetup);
    addItem(setup, C::CommunicationPort, [this] { communicationPort(); });
    addItem(setup, C::LanguageSetup, [this] { showLanguageSetup(); });
    addItem(setup, C::InitialSetting, benchAsked(&FileCommands::initialSetting));
    addItem(setup, C::HistorySetup, [this] { m_history->setup(); });
    setup->addSeparator();
    addSettingToggle(setup, C::SerialTrace, kSerialTraceKey, [this](bool on) { m_services.radio->setTraceEveryTransfer(on); });
    addItem(setup, C::CheckConnection, [this] { m_services.radio->checkConnection(); });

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
    addItem(m_windowMenu, C::Cascade, [this] { cascade(); });
    addItem(m_windowMenu, C::Tile, [this] { m_area->tile(); });
    addItem(m_windowMenu, C::CloseAllWindows, [this] { m_area->closeEveryWindow(); });
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { rebuildWindowMenu(); });
    rebuildWindowMenu();

    QMenu* help = menu(C::MenuHelp);
    addItem(help, C::SaveDiagnosticReport, [this] { saveDiagnosticReport(); });
    help->addSeparator();
    addItem(help, C::About, [this] { showAbout(); });
}

void MainWindow::listChannelCommands(QMenu* edit) {
    for (QAction* a : std::exchange(m_channelCommands, {}))
        if (a) edit->removeAction(a);
    QWidget* channels = m_area->editor(EditorKind::ChannelTable);
    if (!channels) return;
    for (QAction* a : channels->actions()) {
        if (!a->property(kEditMenuProperty).toBool()) continue;
        edit->insertAction(m_channelCommandsEnd, a);
        m_channelCommands.push_back(a);
    }
}

void MainWindow::rebuildWindowMenu() {
    // The menu's own items stay; the list of windows is made anew.
    using C = MainCaption;
    QAction* closeAll = action(C::CloseAllWindows);
    for (QAction* a : m_windowMenu->actions())
        if (a != action(C::Cascade) && a != action(C::Tile) && a != closeAll) {
            m_windowMenu->removeAction(a);
            a->deleteLater();
        }
    m_windowMenu->insertSeparator(closeAll);
    m_windowMenu->addSeparator();
    m_area->listWindows(m_windowMenu);
}

} // namespace zt
