#pragma once
// The multiple-document main window. Its menus, toolbar and tree
// pane open the editor windows, run the file commands on the one document and
// start the radio commands.
#include "document/editor_host.h"
#include "app/file_commands.h"
#include "app/main_captions.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace zt {

class CompareWindow;
class IniStore;
class RadioCommands;
struct Difference;
class WindowPlacementStore;

/// The modal windows the main window opens.
class ShellWindows {
public:
    virtual ~ShellWindows() = default;
    /// Setup > Language Setup.
    virtual void languageSetup() = 0;
    /// Help > About.
    virtual void about() = 0;
    /// The toolbar's print button.
    virtual void printSelection() = 0;
};

/// What the main window works with. Anything left empty gets the real thing:
/// message boxes, file dialogs, the dialogs of the program, the per-user
/// placement store, the settings file of the installation.
struct ShellServices {
    Prompter* prompter = nullptr;
    FileDialogs* fileDialogs = nullptr;
    RadioCommands* radio = nullptr;
    ShellWindows* windows = nullptr;
    WindowPlacementStore* placement = nullptr;
    IniStore* settings = nullptr;
    /// Starts the program version supporting a version; true when it started.
    std::function<bool(const std::string& version)> startProgramFor;
    /// Ends this program at once (after another version started).
    std::function<void()> endProgram;
    /// Today as eight digits, the serial number of a new document.
    std::function<std::string()> today;
};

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
    /// Window > Tile.
    void tile();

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

    void showLanguageSetup();
    void showAbout();
    void showPrintSelection();

    /// File > Compare with File…: the file dialog, then the comparison window.
    void compareWithFile();
    /// Program > Compare with Radio: a read that leaves the document as it
    /// is, then the comparison window.
    void compareWithRadio();
    /// Opens the window a difference belongs to: the channel window at its
    /// group and channel, the optional features or the local information.
    void openDifference(const Difference& difference);
    /// The comparison window last opened, or null.
    CompareWindow* compareWindow() const;

    FileCommands& fileCommands() { return *m_files; }
    RadioCommands& radioCommands() { return *m_radio; }
    QMdiArea* mdiArea() const { return m_mdi; }
    /// The open editor windows, oldest first.
    std::vector<EditorKind> openEditors() const;
    /// The menu item or menu title of a caption, for the tests and the lead.
    QAction* action(MainCaption id) const { return m_actions[static_cast<std::size_t>(id)]; }
    /// A toolbar button by its key ("新建", "打开", "保存", "打印", "ReadRadio",
    /// "CommSet", "WriteRadio", "About").
    QAction* toolButton(const QString& key) const;
    QWidget* treePane() const { return m_treePane; }
    QTreeWidget* tree() const { return m_tree; }
    QLabel* statusPanel(int index) const { return m_panels.at(static_cast<std::size_t>(index)); }
    /// Program > Verify after Write (checkable, kept in the settings file).
    QAction* verifyItem() const { return m_verifyItem; }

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FileCommandHost
    void documentReplaced() override;
    bool switchToProgramFor(const std::string& version) override;

    void buildMenus();
    void buildToolbar();
    void buildTreePane();
    void buildStatusBar();
    void rebuildTree();
    void rebuildWindowMenu();
    /// The window inside `sub` closed itself, not its frame.
    static bool closedFromInside(const QMdiSubWindow* sub);
    void onTreeItem(QTreeWidgetItem* item);
    void frequencyCheck();
    void writeToRadio();
    void runWriteTimer();
    /// Entries still being typed in the editors reach the document.
    void commitPendingEdits();
    void showComparison(const RadioDocument& other, bool withRadio, const std::string& otherName);
    QWidget* editorWindow(EditorKind kind) const;
    QAction* addItem(QMenu* menu, MainCaption id, std::function<void()> run);
    void guarded(const QString& name, const std::function<void()>& run);
    void applyTransferState();
    /// The Edit menu's Undo and Redo items name the steps they would take back.
    void updateUndoItems();
    /// After an undo or redo: the windows show the document as it is now.
    void showRestoredDocument();
    void keepInsideDocumentArea();

    Session& m_s;
    ShellServices m_services;
    std::vector<std::shared_ptr<void>> m_owned;
    class QuietablePrompter;
    /// Every question the window and its editors ask goes through this one.
    QuietablePrompter* m_prompter = nullptr;
    RadioCommands* m_radio = nullptr;
    ShellWindows* m_windows = nullptr;
    WindowPlacementStore* m_placement = nullptr;
    std::unique_ptr<FileCommands> m_files;
    FileDialogs* m_dialogs = nullptr;
    QPointer<QMdiSubWindow> m_compare;

    QMdiArea* m_mdi = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_treePane = nullptr;
    QTreeWidget* m_tree = nullptr;
    QToolBar* m_toolbar = nullptr;
    QMenu* m_windowMenu = nullptr;
    std::array<QAction*, static_cast<std::size_t>(MainCaption::Count_)> m_actions{};
    std::map<QString, QAction*> m_toolButtons;
    std::array<QLabel*, 3> m_panels{};
    std::map<EditorKind, QPointer<QMdiSubWindow>> m_editors;
    /// Editors closed by closeEditor, deleted once the current event is over.
    std::vector<QPointer<QMdiSubWindow>> m_closing;
    QTimer m_renewTimer;
    QTimer m_writeTimer;
    bool m_ending = false;
    bool m_noQuestions = false;
    bool m_transferUnderWay = false;
    QString m_portLabel;
    IniStore* m_settings = nullptr;
    QAction* m_verifyItem = nullptr;
};

} // namespace zt
