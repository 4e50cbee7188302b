#pragma once
// The multiple-document main window: its menus, toolbar, tree pane and status
// bar. It wires each menu item to the command that does the work (the file
// commands, the comparison, the radio commands, the editor area) and does
// little itself. A toolbar button is its menu item's own action.
#include "document/editor_host.h"
#include "app/file_commands.h"
#include "app/main_captions.h"
#include "app/shell_services_ui.h"
#include "image/radio_image.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QMenu;
class QSplitter;
class QTreeWidget;

namespace zt {

class CompareCommands;
class HistoryCommands;
class BenchCommands;
class CompareWindow;
class EditorArea;
class MainToolBar;
class TreePaneView;
class WheelFocusGuard;
class RadioCommands;
struct Difference;

class MainWindow final : public QMainWindow, public EditorHost, private FileCommandHost {
    Q_OBJECT
public:
    /// Restores the placement, captions the window and loads the new document.
    MainWindow(Session& session, ShellServices services = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // EditorHost
    Session& session() override { return m_s; }
    Prompter& prompter() override;
    void showEditor(EditorKind kind) override;
    void closeEditor(EditorKind kind) override;
    void loadNewDocDeferred() override;
    void changeBandDeferred(const Band& band) override;
    void startBandCheck() override;
    bool transferRunning() const override;
    void refreshTitle() override;

    /// Menus, toolbar tooltips, status bar and tree in the
    /// current language.
    void changeLanguage();
    /// Closes the editors, loads the band's new-document template,
    /// recaptions, opens the channel window, cascades.
    void loadNewDoc() override;
    /// Edit > Embedded Message: reads the radio's information block and shows it.
    void readRadioInformation();
    /// Closes every child window: they are deleted at once, so an editor
    /// must not start it from one of its own events (loadNewDocDeferred is for that).
    void closeAllEditors() override;
    /// Window > Cascade; every window is then moved, where it must be, to lie
    /// wholly inside the document area.
    void cascade();

    /// Edit > Undo and Redo: the entries still being typed are stored first,
    /// then the document, band and (for a replaced document) its file go
    /// back a step, and every open window shows them.
    void undo();
    void redo();
    /// A command changed the document: one step to undo, named by the
    /// command's menu item.
    void recordCommand(MainCaption command, ChangeScope scope);
    /// On activation: a language chosen in the language window takes effect.
    void checkLanguageShown();
    /// A radio of another version: the save question, then the other program
    /// version; true when it started (this program then ends).
    bool startProgramForVersion(const std::string& version);
    /// Ends the program as File > Exit does, but asks nothing (SIGTERM,
    /// SIGINT): open message boxes are closed, every later question gets its
    /// way-out answer unseen, a transfer is ended, the document is not saved,
    /// the placement is.
    void endWithoutQuestions();

    /// A data file named on the command line, opened as File > Open opens
    /// the file chosen.
    void openFile(const std::filesystem::path& path) { m_files->openPath(path); }

    void showLanguageSetup();
    void showAbout();
    void showPrintSelection();

    RadioCommands& radioCommands() { return *m_services.radio; }
    /// Program > History… and Setup > History…
    HistoryCommands& historyCommands() { return *m_history; }
    /// Program > Bench…
    BenchCommands& benchCommands() { return *m_bench; }
    /// An entry of the history as the document (Open as Document): the save
    /// question, then what a read of a radio holding `image` makes of it, one
    /// step to undo. False when the user kept the document.
    bool openImageAsDocument(const image::RadioImage& radioImage);
    /// A line in the status bar until the next transfer (the history could
    /// not take an entry).
    void showStatusNote(const QString& text);
    /// The comparison window last opened, or null.
    CompareWindow* compareWindow() const;
    QMdiArea* mdiArea() const;
    /// The open editor windows, oldest first.
    std::vector<EditorKind> openEditors() const;
    /// The menu item or menu title of a caption, for the tests and the lead.
    QAction* action(MainCaption id) const { return m_actions[static_cast<std::size_t>(id)]; }
    /// A toolbar button's action by its key ("新建", "打开", "保存", "打印",
    /// "ReadRadio", "CommSet", "WriteRadio", "About"; "删除" the tree pane's).
    /// Every button but "新建" is its menu item's own action.
    QAction* toolButton(const QString& key) const;
    QWidget* treePane() const;
    QTreeWidget* tree() const;
    QLabel* statusPanel(int index) const { return m_panels.at(static_cast<std::size_t>(index)); }
    /// The status bar's "Modified" panel, shown while the document differs
    /// from its saved state.
    QLabel* modifiedPanel() const { return m_modifiedPanel; }
    /// Says in the status bar's first panel what just happened (a command
    /// the user cancelled); the next transfer clears it.
    void showStatus(const QString& text);
    /// Program > Verify after Write (checkable, kept in the settings file).
    QAction* verifyItem() const { return action(MainCaption::VerifyAfterWrite); }

    /// While a transfer runs, no command that starts another can be used: the
    /// radio items of the menus, toolbar and tree and the channel window's
    /// band-check button are disabled.
    void setTransferUnderWay(bool running);
    /// What the status bar shows for a port given for this run ("demo", a
    /// device path) instead of the settings' port; empty: the settings' port.
    void setPortLabel(const QString& label) { m_portLabel = label; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // FileCommandHost
    void documentReplaced() override;
    bool switchToProgramFor(const std::string& version) override;

    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void rebuildWindowMenu();
    /// The Edit menu lists the open channel window's commands on many
    /// channels (Set for Selection, Fill Down, ...), its own actions.
    void listChannelCommands(QMenu* edit);
    void frequencyCheck();
    void readFromRadio();
    void writeToRadio();
    void communicationPort();
    /// Help > Save Diagnostic Report...
    void saveDiagnosticReport();
    /// Entries still being typed in the editors reach the document.
    void commitPendingEdits();
    /// A menu item running `run` under the guard that names it in an
    /// unexpected error ("frmMain_mnuSave_Click_Error").
    QAction* addItem(QMenu* menu, MainCaption id, std::function<void()> run);
    /// A checkable item whose state `key` of the settings file keeps; `apply` gets it at start and on change.
    QAction* addSettingToggle(QMenu* menu, MainCaption id, const char* key, std::function<void(bool)> apply);
    void guarded(const QString& name, const std::function<void()>& run);
    void applyTransferState();
    /// The Edit menu's Undo and Redo items name the steps they would take back.
    void updateUndoItems();
    /// The modified panel and the window's modified mark follow the document.
    void updateModified();
    /// loadNewDoc, recorded as one step of the given name.
    void renewDocument(const ChangeName& step);
    /// After an undo or redo: the windows show the document as it is now.
    void showRestoredDocument();

    Session& m_s;
    ShellServices m_services;
    /// What completeServices made for this window.
    std::vector<std::shared_ptr<void>> m_owned;
    class QuietablePrompter;
    /// Every question the window and its editors ask goes through this one.
    std::unique_ptr<QuietablePrompter> m_prompter;
    std::unique_ptr<FileCommands> m_files;
    std::unique_ptr<EditorArea> m_area;
    std::unique_ptr<CompareCommands> m_compare;
    std::unique_ptr<HistoryCommands> m_history;
    std::unique_ptr<BenchCommands> m_bench;

    QSplitter* m_splitter = nullptr;
    TreePaneView* m_treePane = nullptr;
    MainToolBar* m_toolbar = nullptr;
    QMenu* m_windowMenu = nullptr;
    QAction* m_channelCommandsEnd = nullptr;
    std::vector<QPointer<QAction>> m_channelCommands;
    std::array<QAction*, static_cast<std::size_t>(MainCaption::Count_)> m_actions{};
    std::array<QLabel*, 3> m_panels{};
    QLabel* m_modifiedPanel = nullptr;
    QTimer m_renewTimer;
    /// The step the deferred new document makes: New, or a band change.
    ChangeName m_renewStep;
    QTimer m_writeTimer;
    bool m_ending = false;
    bool m_noQuestions = false;
    bool m_transferUnderWay = false;
    QString m_portLabel;
    /// The wheel changes a drop-down or number box only when it has the focus.
    WheelFocusGuard* m_wheelGuard = nullptr;
};

} // namespace zt
