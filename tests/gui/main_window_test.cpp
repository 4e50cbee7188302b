// The main window driven through its menus, toolbar and tree, with the
// questions answered by a script and the file dialogs by a fake.
#include "base/stop_signals_qt.h"
#include "channels/channel_edit_window.h"
#include "channels/channel_table_model.h"
#include "channels/channel_table_window.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "settings/local_information_window.h"
#include "settings/option_features_window.h"
#include "tests/gui/main_window_shell.h"

#include <QComboBox>
#include <QScrollArea>
#include <QSpinBox>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

#include <csignal>
#include <fstream>

using namespace zt;

namespace {

// A subwindow that is also a PendingEditCommitter and only counts how often it is asked to commit.
// The Write to Radio test uses it to show that the command commits the open editor's pending entry
// before any write reaches the radio.
struct PendingEditor : QWidget, PendingEditCommitter {
    int commits = 0;
    void commitPendingEdit() override { ++commits; }
};

/// An editor that stores the line being typed when it goes away.
struct LastWordEditor : QWidget {
    explicit LastWordEditor(Session& s) : m_s(s) {}
    // The destructor writes Line2 into whatever document the session holds when the widget is
    // finally destroyed. The New test then expects the new document's Line2 to be empty, so this
    // write must not land in the document that replaced the old one.
    ~LastWordEditor() override { m_s.ws.doc.LocalInformation.Line2.setPadded("typed"); }
    // A reference is enough here. The Session is a member of the shell declared before `w`, so the
    // main window and the subwindows in its MDI area are destroyed first, while the session still
    // exists.
    Session& m_s;
};

/// The main window, with what its tests look at.
struct Shell : test::MainWindowShell {
    using MainWindowShell::MainWindowShell;
    // Toolbar actions are found by their button's key. For several buttons the key is Chinese
    // text, for example "打开" for Open, and the same key is used whatever language the window
    // shows.
    QAction* tool(const char* key) const { return w->toolButton(QString::fromUtf8(key)); }
    // Edits Line1 of the local information directly in the session's document, without going
    // through any editor. The tests use it to make the document differ from its saved state, so
    // that New, Open, close and starting another version ask their save questions.
    void modify(const char* text = "edited") { s.ws.doc.LocalInformation.Line1.setPadded(text); }
    // The full path of a file in the shell's temporary folder, as a QString for the Qt classes
    // that read it.
    QString path(const char* name) const { return QString::fromStdString((dir / name).string()); }
    /// A data file holding the current document with `line1` as its first line.
    std::string dataFile(const char* name, const char* line1) {
        // Works on a copy, so the session's own document keeps its first line. Only the copy gets
        // the new line and the version before it is written.
        RadioDocument d = s.ws.doc;
        d.LocalInformation.Line1.setPadded(line1);
        // "V310" is the one version the shell's session knows: its version pairs map "V310" to
        // itself. A file with this version opens instead of being refused as another version.
        d.Version.setPadded("V310");
        const std::string p = (dir / name).string();
        // The file is written before its path is returned, so callers can queue the path straight
        // into the fake open dialog.
        writeRecordFile(p, d);
        return p;
    }
    QStringList editorTitles() const {
        QStringList titles;
        // Titles come in the order subWindowList gives, which is creation order by default. The
        // refused-open test compares this list before and after each attempt.
        for (QMdiSubWindow* sub : w->mdiArea()->subWindowList()) titles << sub->windowTitle();
        return titles;
    }
    // text() returns what setPadded stored, so modify() reads back "edited". A fresh document
    // gives an empty string here.
    std::string line1() const { return s.ws.doc.LocalInformation.Line1.text(); }
    // findChild searches the whole MDI area and returns the first match, or null if there is none.
    // With a single editor of a kind open, that is the editor.
    template <class W> W* editor() const { return w->mdiArea()->findChild<W*>(); }
    ChannelTableWindow* grid() const { return editor<ChannelTableWindow>(); }
    // Groups count from 0, so 0 is group A and 2 is group C. Frequencies come back as a string of
    // Hz digits: "28.5" typed in the grid reads "28500000". The "(none)" answer tells a channel
    // the document does not hold apart from one whose frequency is empty.
    std::string rx(int g, int n) const {
        const ChannelRecord* c = findChannel(s.ws.doc, g, n);
        return c ? c->RxFrequency.text() : "(none)";
    }
    // The item's text names the step it would undo, as in "&Undo Channel A-7 RX Frequency". It is
    // plain "&Undo" when there is nothing to undo.
    QString undoText() const { return item(MainCaption::Undo)->text(); }
    /// Types into the grid's cell and stores it with Enter.
    void typeInGrid(int n, int col, const char* text) {
        // Column 1 is the RX frequency, as the undo step names show. The row given is the channel
        // number, and the model reads that channel one row lower: channel 7 is model row 6.
        grid()->setCurrentCell(n, col);
        QTest::keyClicks(grid()->textEditor(), text);
        // Enter stores the cell. Without it the text stays in the cell editor, which is the case
        // the toolbar Save test sets up on purpose.
        QTest::keyClick(grid()->textEditor(), Qt::Key_Return);
    }
};

/// The items of a menu, "-" for a separator.
QStringList layoutOf(const QList<QAction*>& actions) {
    QStringList out;
    // A separator is listed as "-". An item with no text falls back to its object name, so it
    // still has a place in the compared list.
    for (QAction* a : actions) out << (a->isSeparator() ? QStringLiteral("-") : a->text().isEmpty() ? a->objectName() : a->text());
    return out;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void captionsInBothLanguages_data();
    void captionsInBothLanguages();
    void menusToolbarAndTreeFollowTheLayout();
    void toolbarButtonsAreTheMenuItems();
    void newWithAndWithoutTheQuestion();
    void openOfAModifiedDocument_data();
    void openOfAModifiedDocument();
    void saveOfAnUntitledDocumentGoesToSaveAs();
    void openThenNewKeepsTheFileName();
    void languageChangeClosesEditorsAndRecaptions();
    void languageOfTheSettingsFileTakesOverOnActivation();
    void closingAsksToSaveAndStoresThePlacement_data();
    void closingAsksToSaveAndStoresThePlacement();
    void terminationEndsWithoutQuestions();
    void writeCommitsPendingEntriesAndResizeLeavesTheRadioAlone();
    void frequencyCheckRepairsAndReopensTheChannelWindow();
    void anotherProgramVersionStartsOnlyAfterTheSaveQuestion();
    void undoAndRedoGoBackAndForthAcrossTheWindows();
    void commandsThatReplaceTheDocumentAreUndone();
    void ctrlSSavesAndUndoFindsTheSavedState();
    void windowMenuListsOpenWindowsAndTiles();
    void everyEditorFitsTheDefaultWindow_data();
    void everyEditorFitsTheDefaultWindow();
    void modifiedPanelFollowsTheSavedState();
    void refusedOpenSaysWhyAndKeepsTheWindows();
    void bandChangeIsUndoneByName();
    void qtsOwnDialogsSpeakTheWindowsLanguage();
    void aChannelListGoesIntoTheGroupChosen();
    void theWheelChangesOnlyAControlWithTheFocus();
    void eachScaleFactorKeepsItsOwnPlacement();
    void fiveWindowsTiledKeepTheirSmallestUsefulSize();
};

void MainWindowTest::captionsInBothLanguages_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("fileMenu");
    QTest::addColumn<QString>("treeNode");
    QTest::addColumn<QString>("openTip");
    // The language goes in as an int and is cast back to Language in the test. Each row lists the
    // captions expected for that language, while the band range in the title is the same in both.
    QTest::newRow("English") << 1 << "ZT-640HN[28.000000 - 29.700000 MHz][File Name:new.dat]" << "COM1" << "&File"
                             << "Channel Information" << "Open";
    QTest::newRow("Chinese") << 2 << "ZT-640HN[28.000000 - 29.700000 MHz][文件名:new.dat]" << "通信口1" << "文件&F"
                             << "信道信息" << "打开";
}

void MainWindowTest::captionsInBothLanguages() {
    QFETCH(int, language);
    Shell shell(static_cast<Language>(language));
    MainWindow& w = *shell.w;
    // "[*]" is where the desktop puts its modified mark; a new document has none.
    QTEST(w.windowTitle().remove(QStringLiteral("[*]")), "title");
    QVERIFY(!w.isWindowModified());
    // Panel 1 repeats the model and band range from the title, and this text is the same in both
    // languages.
    QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("ZT-640HN[28.000000 - 29.700000 MHz]"));
    // Panel 2 shows the communication port in the caption of the language shown.
    QTEST(w.statusPanel(2)->text(), "port");
    QTEST(shell.item(MainCaption::MenuFile)->text(), "fileMenu");
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("ZT-640HN"));
    // The root node starts expanded, with four child nodes. The first child's caption is checked
    // against the row.
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 4);
    QTEST(root->child(0)->text(0), "treeNode");
    // The Open button is found by its fixed key in both rows; only its tooltip follows the
    // language.
    QTEST(shell.tool("打开")->toolTip(), "openTip");
    // The channel window opens with the new document.
    QCOMPARE(shell.w->openEditors(), std::vector<EditorKind>{EditorKind::ChannelTable});
    QVERIFY(shell.editorTitles().at(0).startsWith(root->child(0)->text(0)));
    // Every test here ends with this check: the scripted prompter must report no problems with the
    // questions it was asked.
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::menusToolbarAndTreeFollowTheLayout() {
    Shell shell;
    MainWindow& w = *shell.w;
    // Reads the actions of the submenu that hangs from a top-level menu item.
    auto menuOf = [&](MainCaption id) { return shell.item(id)->menu()->actions(); };
    QCOMPARE(layoutOf(menuOf(MainCaption::MenuFile)),
             (QStringList{"&New", "&Open", "&Save", "Save &As", "-", "&Import Channels",
                          "&Export Channels (CSV)…", "-", "&Compare with File…", "-", "&Print…", "-", "E&xit"}));
    QCOMPARE(layoutOf(menuOf(MainCaption::ImportChannels)), (QStringList{"From a &CSV File…", "&Ready-made List…"}));
    QCOMPARE(layoutOf(menuOf(MainCaption::MenuProgram)),
             (QStringList{"&Read from Radio", "&Write to Radio", "&Compare with Radio", "-", "&History…", "&Bench…",
                          "-", "&Verify after Write", "Write &Only What Changed"}));
    QCOMPARE(layoutOf(menuOf(MainCaption::MenuEdit)),
             (QStringList{"&Undo", "&Redo", "-", "&Channel Information", "-", "&Option Features", "-", "-",
                          "Local &Information", "Embedded &Message"}));
    // While the channel window is open, the Edit menu offers its commands on many channels.
    QMenu* edit = shell.item(MainCaption::MenuEdit)->menu();
    // Emitting aboutToShow by hand runs what opening the menu would run. That is the moment the
    // channel window's commands are added to the Edit menu.
    emit edit->aboutToShow();
    QCOMPARE(layoutOf(edit->actions()),
             (QStringList{"&Undo", "&Redo", "-", "&Channel Information", "&Set for Selection…", "Fi&ll Down",
                          "I&nsert Channel", "Delete and S&hift Up", "Sort &by Frequency", "Compac&t", "-",
                          "&Option Features", "-", "-", "Local &Information", "Embedded &Message"}));
    // Index 4 is "&Set for Selection…", which carries Ctrl+E.
    QCOMPARE(edit->actions().at(4)->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    emit edit->aboutToShow(); // listed once, however often the menu opens
    // Sixteen is the full list above, so the second aboutToShow added nothing.
    QCOMPARE(edit->actions().size(), 16);
    QCOMPARE(layoutOf(menuOf(MainCaption::MenuSetup)),
             (QStringList{"&Communication Port", "&Language Setup", "&Initial Setting", "&History…", "-",
                          "Serial &Trace", "Chec&k Connection…"}));
    QCOMPARE(layoutOf(menuOf(MainCaption::MenuView)), (QStringList{"Tree &View", "-", "&Toolbar", "&Status Bar"}));
    QCOMPARE(layoutOf(menuOf(MainCaption::MenuHelp)), (QStringList{"Save &Diagnostic Report…", "-", "&About ZT_640HN"}));
    const struct {
        MainCaption item;
        const char* keys;
    } shortcuts[] = {{MainCaption::New, "Ctrl+N"},  {MainCaption::Open, "Ctrl+O"}, {MainCaption::Save, "Ctrl+S"},
                     {MainCaption::Print, "Ctrl+P"}, {MainCaption::Undo, "Ctrl+Z"}, {MainCaption::Redo, "Ctrl+Y"}};
    // Each item's primary shortcut is compared.
    for (const auto& s : shortcuts) QCOMPARE(shell.item(s.item)->shortcut(), QKeySequence(QString::fromLatin1(s.keys)));
    // Redo also accepts Ctrl+Shift+Z as a second shortcut next to Ctrl+Y.
    QVERIFY(shell.item(MainCaption::Redo)->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
    // Tree View, Toolbar and Status Bar all start checked.
    for (MainCaption id : {MainCaption::TreeView, MainCaption::Toolbar, MainCaption::StatusBar})
        QVERIFY(shell.item(id)->isChecked());

    // The toolbar is found by its object name, "toolbar".
    auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("toolbar"));
    QStringList buttons;
    // Buttons are listed by the object names of their widgets, not by their captions, so the list
    // does not change with the language.
    for (QAction* a : toolbar->actions()) buttons << (a->isSeparator() ? "-" : toolbar->widgetForAction(a)->objectName());
    QCOMPARE(buttons, (QStringList{"新建", "打开", "保存", "-", "打印", "-", "ReadRadio", "CommSet", "WriteRadio", "-",
                                   "-", "-", "About"}));
    QCOMPARE(shell.tool("About")->toolTip(), QStringLiteral("About ZT_640HN"));
    shell.tool("打印")->trigger();
    shell.tool("About")->trigger();
    // Print and About go to the fake windows. They note each request in order instead of opening a
    // dialog.
    QCOMPARE(shell.windows.opened, (QStringList{"print", "about"}));

    // The tree pane: its close button hides it and clears the check mark.
    QVERIFY(w.treePane()->isVisible());
    // The tree pane's minimum width is 300 / 15, that is 20 pixels.
    QCOMPARE(w.treePane()->minimumWidth(), 300 / 15);
    // "删除" is the key of the tree pane's close button. Triggering it hides the pane and clears the
    // Tree View check mark; the Tree View item then brings the pane back.
    shell.tool("删除")->trigger();
    QVERIFY(!w.treePane()->isVisible());
    QVERIFY(!shell.item(MainCaption::TreeView)->isChecked());
    shell.item(MainCaption::TreeView)->trigger();
    QVERIFY(w.treePane()->isVisible());
    // Turning the status bar off hides its panels, so panel 2 is no longer visible.
    shell.item(MainCaption::StatusBar)->trigger();
    QVERIFY(!w.statusPanel(2)->isVisible());

    // Tree nodes run their menu items; the Window menu lists the editors.
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    // Tree nodes 1 to 3 run their menu items. Nodes 1 and 2 open Option Features and Local
    // Information. Node 3 runs Embedded Message, which only asks the radio for its information and
    // opens no editor.
    emit w.tree()->itemClicked(root->child(1), 0);
    emit w.tree()->itemClicked(root->child(2), 0);
    emit w.tree()->itemClicked(root->child(3), 0);
    QCOMPARE(shell.w->openEditors(), (std::vector<EditorKind>{EditorKind::ChannelTable, EditorKind::OptionFeatures,
                                                              EditorKind::LocalInformation}));
    // The fake radio noted the single Read Information call made by node 3.
    QCOMPARE(shell.radio.calls, QStringList{"info"});
    QMenu* windowMenu = shell.item(MainCaption::MenuWindow)->menu();
    // The Window menu is rebuilt on aboutToShow. After two fixed commands and Close All it numbers
    // the editors from "&1", in the order editorTitles gives.
    emit windowMenu->aboutToShow();
    const QStringList titles = shell.editorTitles();
    QCOMPARE(layoutOf(windowMenu->actions()), (QStringList{"&Cascade", "&Tile", "-", "Close All &Windows", "-",
                                                           "&1 " + titles[0], "&2 " + titles[1], "&3 " + titles[2]}));
    // Close All Windows empties the MDI area, the channel window included.
    shell.item(MainCaption::CloseAllWindows)->trigger();
    QVERIFY(shell.editorTitles().isEmpty());
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::toolbarButtonsAreTheMenuItems() {
    Shell shell;
    // Every button but New is its menu item, so it does all the item does.
    using C = MainCaption;
    // Pairs of button key and menu item. Each button must be the same QAction as its item, so the
    // item's text, enabled state and handler all reach the button as well.
    const std::pair<const char*, MainCaption> same[] = {{"打开", C::Open},          {"保存", C::Save},
                                                        {"打印", C::Print},         {"ReadRadio", C::ReadFromRadio},
                                                        {"CommSet", C::CommunicationPort}, {"WriteRadio", C::WriteToRadio},
                                                        {"About", C::About}};
    for (const auto& [key, id] : same) {
        QCOMPARE(shell.tool(key), shell.item(id));
        // Each shared action also carries an icon for its button.
        QVERIFY(!shell.item(id)->icon().isNull());
    }
    // New is the one button with an action of its own: the toolbar New asks nothing, while the
    // menu New asks ClearAllData, as the next test shows.
    QVERIFY(shell.tool("新建") != shell.item(C::New));

    // Save stores the cell still being typed before it writes the file.
    shell.grid()->setCurrentCell(8, 1);
    // "28.7" is typed into channel 8's RX cell but not stored with Enter.
    QTest::keyClicks(shell.grid()->textEditor(), "28.7");
    const std::string target = (shell.dir / "typed.dat").string();
    // The document is untitled, so Save goes to Save As. Save As takes this path from the fake
    // dialog's queue.
    shell.dialogs.saves = {target};
    shell.tool("保存")->trigger();
    const auto saved = readRecordFile(target);
    QVERIFY(saved);
    const ChannelRecord* typed = findChannel(*saved, 0, 8);
    QVERIFY(typed);
    // The saved file holds the typed cell as channel 8 of group A: 28.7 MHz becomes "28700000". So
    // Save stored the pending entry before it wrote.
    QCOMPARE(typed->RxFrequency.text(), std::string("28700000"));
    // After the save the workspace counts as unchanged.
    QVERIFY(isUnchanged(shell.s.ws));
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::newWithAndWithoutTheQuestion() {
    Shell shell;
    shell.modify();
    // The toolbar New replaces a modified document without the ClearAllData question.
    shell.tool("新建")->trigger(); // no question
    QCOMPARE(shell.line1(), std::string());
    QVERIFY(isUnchanged(shell.s.ws));

    shell.modify();
    // The menu New asks ClearAllData. Cancel leaves "edited" in place; Ok on the next try replaces
    // the document.
    shell.prompter.expect(MessageId::ClearAllData, Answer::Cancel);
    shell.item(MainCaption::New)->trigger();
    QCOMPARE(shell.line1(), std::string("edited"));
    shell.prompter.expect(MessageId::ClearAllData, Answer::Ok);
    shell.item(MainCaption::New)->trigger();
    QCOMPARE(shell.line1(), std::string());
    QVERIFY(isUnchanged(shell.s.ws));
    // The question is a warning with OK and Cancel.
    QCOMPARE(shell.prompter.asked().at(0).icon, Icon::Warning);
    QCOMPARE(shell.prompter.asked().at(0).buttons, Buttons::OkCancel);
    // The new document comes up with the channel window as its only editor.
    QCOMPARE(shell.w->openEditors(), std::vector<EditorKind>{EditorKind::ChannelTable});

    // An editor's last entry goes into the document being replaced, not
    // into the new one.
    shell.w->mdiArea()->addSubWindow(new LastWordEditor(shell.s))->show();
    shell.tool("新建")->trigger();
    // Runs any deletions still queued by deleteLater, so the LastWordEditor is gone and its
    // destructor has run before Line2 is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(shell.s.ws.doc.LocalInformation.Line2.text(), std::string());

    // loadNewDocDeferred lets the caller's own event finish first.
    shell.modify();
    // The load is posted. Right after the call the edit is still there, and QTRY_COMPARE spins the
    // event loop until the new document has arrived.
    shell.w->loadNewDocDeferred();
    QCOMPARE(shell.line1(), std::string("edited"));
    QTRY_COMPARE(shell.line1(), std::string());
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::openOfAModifiedDocument_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("saved");
    // The answer is passed as an int and cast back to Answer. Yes and No both open the other file;
    // only Yes writes the edit to disk first.
    QTest::newRow("Yes saves, then opens") << static_cast<int>(Answer::Yes) << true << true;
    QTest::newRow("No opens without saving") << static_cast<int>(Answer::No) << true << false;
    QTest::newRow("Cancel stops") << static_cast<int>(Answer::Cancel) << false << false;
}

void MainWindowTest::openOfAModifiedDocument() {
    QFETCH(int, answer);
    QFETCH(bool, opened);
    QFETCH(bool, saved);
    Shell shell;
    const std::string current = shell.dataFile("current.dat", "on disk");
    const std::string other = shell.dataFile("other.dat", "other file");
    // Marks the document as loaded from current.dat, so the title and a Yes answer both use that
    // file.
    shell.s.ws.untitled = false;
    shell.s.ws.filePath = current;
    // The title is refreshed by hand because the file fields were set directly, past the window.
    shell.w->refreshTitle();
    shell.modify();
    shell.dialogs.opens = {other};
    // The save question is answered with this row's answer.
    shell.prompter.expect(MessageId::SavePrompt, static_cast<Answer>(answer));
    shell.tool("打开")->trigger();

    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
    QCOMPARE(shell.prompter.asked().at(0).icon, Icon::Warning);
    QCOMPARE(shell.prompter.asked().at(0).buttons, Buttons::YesNoCancel);
    // Cancel keeps the edited document and its title. Yes and No show the other file's first line
    // and name.
    QCOMPARE(shell.line1(), std::string(opened ? "other file" : "edited"));
    QVERIFY(shell.w->windowTitle().endsWith(opened ? "[File Name:other.dat]" : "[File Name:current.dat]"));
    const auto onDisk = readRecordFile(current);
    QVERIFY(onDisk);
    // Only a Yes answer writes "edited" into current.dat; otherwise the file keeps "on disk".
    QCOMPARE(onDisk->LocalInformation.Line1.text(), std::string(saved ? "edited" : "on disk"));
    QCOMPARE(shell.w->openEditors(), std::vector<EditorKind>{EditorKind::ChannelTable});
}

void MainWindowTest::saveOfAnUntitledDocumentGoesToSaveAs() {
    Shell shell;
    shell.modify();
    const std::string target = (shell.dir / "first.dat").string();
    shell.dialogs.saves = {target};
    shell.item(MainCaption::Save)->trigger(); // no overwrite question
    // The Save As dialog was offered "new.dat", the name an untitled document shows in the title.
    QCOMPARE(shell.dialogs.proposed, std::vector<std::string>{"new.dat"});
    QVERIFY(readRecordFile(target));
    // After the save the document is titled with the chosen file and counts as unchanged.
    QVERIFY(!shell.s.ws.untitled);
    QVERIFY(isUnchanged(shell.s.ws));
    QVERIFY(shell.w->windowTitle().endsWith("[File Name:first.dat]"));

    // A cancelled Save As changes nothing.
    shell.s.ws.untitled = true;
    shell.modify("edited again");
    shell.item(MainCaption::Save)->trigger();
    QVERIFY(!isUnchanged(shell.s.ws));
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::openThenNewKeepsTheFileName() {
    Shell shell;
    // The opened file's path comes from the fake's open queue, so Open asks nothing.
    shell.dialogs.opens = {shell.dataFile("radio.dat", "from file")};
    shell.item(MainCaption::Open)->trigger();
    QCOMPARE(shell.line1(), std::string("from file"));
    QVERIFY(shell.w->windowTitle().endsWith("[File Name:radio.dat]"));

    // The toolbar New clears the document but keeps the file name in the title.
    shell.tool("新建")->trigger();
    QCOMPARE(shell.line1(), std::string());
    QVERIFY(shell.w->windowTitle().endsWith("[File Name:radio.dat]"));
    // The document is titled, so Save asks OverwriteFile with the bare file name as its argument.
    // Ok then writes the empty first line over radio.dat.
    shell.prompter.expect(MessageId::OverwriteFile, Answer::Ok);
    shell.tool("保存")->trigger();
    QCOMPARE(shell.prompter.asked().at(0).args, std::vector<std::string>{"radio.dat"});
    QCOMPARE(readRecordFile((shell.dir / "radio.dat").string())->LocalInformation.Line1.text(), std::string());
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::languageChangeClosesEditorsAndRecaptions() {
    Shell shell;
    shell.item(MainCaption::OptionFeatures)->trigger();
    shell.item(MainCaption::LocalInformation)->trigger();
    // Three editors are open: the channel window plus the two just opened.
    QCOMPARE(shell.editorTitles().size(), 3);
    // What the language window's OK does when Chinese is chosen.
    shell.windows.onLanguage = [&] { shell.s.language.current = Language::Chinese; };
    // Language Setup runs the callback. When the language has changed, the window closes every
    // editor, reopens only the channel window, and recaptions the menus, tree, title and port
    // panel in the new language.
    shell.item(MainCaption::LanguageSetup)->trigger();

    QCOMPARE(shell.w->openEditors(), std::vector<EditorKind>{EditorKind::ChannelTable});
    QVERIFY(shell.editorTitles().at(0).startsWith(QStringLiteral("信道信息")));
    QCOMPARE(shell.s.language.shown, Language::Chinese);
    QCOMPARE(shell.item(MainCaption::MenuFile)->text(), QStringLiteral("文件&F"));
    QCOMPARE(shell.item(MainCaption::Open)->text(), QStringLiteral("打开(&O)"));
    QCOMPARE(shell.w->tree()->topLevelItem(0)->child(3)->text(0), QStringLiteral("嵌入信息"));
    QVERIFY(shell.w->windowTitle().endsWith("[文件名:new.dat]"));
    QCOMPARE(shell.w->statusPanel(2)->text(), QStringLiteral("通信口1"));

    // Choosing the language already in force changes nothing.
    shell.item(MainCaption::OptionFeatures)->trigger();
    // With no callback the language stays Chinese. The Option Features window just opened
    // survives, which makes two editors.
    shell.windows.onLanguage = nullptr;
    shell.item(MainCaption::LanguageSetup)->trigger();
    QCOMPARE(shell.editorTitles().size(), 2);
}

void MainWindowTest::languageOfTheSettingsFileTakesOverOnActivation() {
    // "CurrentLanguage" = 2 on an English system: the window comes up in
    // Chinese while LanguageShown still holds the locale's language.
    Shell shell(Language::Chinese, Language::English);
    QCOMPARE(shell.item(MainCaption::MenuFile)->text(), QStringLiteral("文件&F"));
    shell.item(MainCaption::OptionFeatures)->trigger();
    // Activation makes the shown language follow the current one. Like a language change, it
    // closes Option Features and leaves only the channel window.
    shell.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.w.get()));
    QCOMPARE(shell.s.language.shown, Language::Chinese);
    QCOMPARE(shell.w->openEditors(), std::vector<EditorKind>{EditorKind::ChannelTable});
}

void MainWindowTest::closingAsksToSaveAndStoresThePlacement_data() {
    QTest::addColumn<bool>("minimised");
    QTest::newRow("normal") << false;
    QTest::newRow("minimised") << true;
}

void MainWindowTest::closingAsksToSaveAndStoresThePlacement() {
    QFETCH(bool, minimised);
    Shell shell;
    // Reads the same file the shell's WindowPlacementStore writes to.
    QSettings stored(shell.path("placement.ini"), QSettings::IniFormat);
    shell.w->resize(800, 600);
    shell.modify();
    shell.prompter.expect(MessageId::SavePrompt, Answer::Cancel);
    // Cancel refuses the close.
    QVERIFY(!shell.w->close());
    shell.prompter.expect(MessageId::SavePrompt, Answer::Yes); // untitled: Save As, cancelled
    QVERIFY(!shell.w->close());
    // Neither refused close stored a placement.
    QVERIFY(!stored.contains("Settings/MainWidth"));

    if (minimised) shell.w->showMinimized();
    shell.prompter.expect(MessageId::SavePrompt, Answer::No);
    // No closes without saving.
    QVERIFY(shell.w->close());
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
    // sync() rereads the file, so the values written by the close can be seen.
    stored.sync();
    if (minimised) {
        // A window closed while minimised stores no size.
        QVERIFY(!stored.contains("Settings/MainWidth"));
        return;
    }
    // Sizes are stored multiplied by 15: 800 becomes 12000 and 600 becomes 9000.
    QCOMPARE(stored.value("Settings/MainWidth").toInt(), 800 * 15);
    QCOMPARE(stored.value("Settings/MainHeight").toInt(), 600 * 15);
    // The store's load divides back to pixels, giving 800 by 600.
    QCOMPARE(shell.placement.load().size(), QSize(800, 600));
}

void MainWindowTest::terminationEndsWithoutQuestions() {
    Shell shell;
    // StopSignals runs this callback when a stop signal arrives; here it ends the window without
    // any question.
    const StopSignals termination([&] { shell.w->endWithoutQuestions(); });
    shell.w->resize(700, 500);
    // The document is left modified, to show that termination neither asks nor saves.
    shell.modify(); // no save question, and nothing saved
    ::raise(SIGTERM);
    while (shell.w->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Questions asked on the way out are answered unseen.
    QCOMPARE(shell.w->prompter().ask(Prompt{MessageId::SavePrompt, Icon::Warning, Buttons::YesNoCancel}), Answer::Cancel);
    // Afterwards the window's prompter answers Cancel by itself, and the script was never asked
    // anything.
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
    QVERIFY(shell.prompter.asked().empty());
    // The placement is still stored on termination: 700 by 500.
    QCOMPARE(shell.placement.load().size(), QSize(700, 500));
}

void MainWindowTest::writeCommitsPendingEntriesAndResizeLeavesTheRadioAlone() {
    Shell shell;
    // The subwindow that the MDI area creates takes ownership of the editor.
    auto* editor = new PendingEditor;
    shell.w->mdiArea()->addSubWindow(editor)->show();
    shell.item(MainCaption::WriteToRadio)->trigger();
    // The commit happens at once when the command runs. The write itself follows on a timer, so
    // QTRY_COMPARE waits for it.
    QCOMPARE(editor->commits, 1);
    QTRY_COMPARE(shell.radio.calls, QStringList{"write"}); // after the write timer

    // Resizing, minimising and restoring the window call nothing on the radio.
    shell.w->resize(500, 400);
    shell.w->showMinimized();
    shell.w->showNormal();
    QCoreApplication::processEvents();
    QCOMPARE(shell.radio.calls, QStringList{"write"});

    shell.item(MainCaption::ReadFromRadio)->trigger();
    shell.item(MainCaption::CheckRadioBand)->trigger();
    shell.tool("CommSet")->trigger();
    // Each command noted one call, in the order the commands ran.
    QCOMPARE(shell.radio.calls, (QStringList{"write", "read", "band", "port"}));

    // An unexpected error ends the command with a message naming it.
    shell.radio.fail = true;
    shell.prompter.expect(MessageId::ProcedureError);
    shell.item(MainCaption::EmbeddedMessage)->trigger();
    QCOMPARE(shell.prompter.asked().back().args, std::vector<std::string>{"frmMain_mnuEmbeddedMessage_Click_Error"});
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::frequencyCheckRepairsAndReopensTheChannelWindow() {
    Shell shell;
    QAction* check = shell.item(MainCaption::CheckAllChannelFrequency);
    // The default document is all in band, so the check only says AllInRange.
    shell.prompter.expect(MessageId::AllInRange);
    check->trigger();

    // 35 MHz is above the top of the band shown in the title, 29.7 MHz.
    shell.s.ws.doc.slot(0, 1).RxFrequency.setPadded("35000000");
    shell.item(MainCaption::OptionFeatures)->trigger();
    // Declining the repair leaves the frequency as it was.
    shell.prompter.expect(MessageId::OfferRepair, Answer::No);
    check->trigger();
    QCOMPARE(shell.s.ws.doc.slot(0, 1).RxFrequency.text(), std::string("35000000"));
    shell.prompter.expect(MessageId::OfferRepair, Answer::Yes);
    check->trigger();
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
    // A Yes answer changes the frequency.
    QVERIFY(shell.s.ws.doc.slot(0, 1).RxFrequency.text() != "35000000");
    // The channel window is opened anew; the other editors stay.
    QCOMPARE(shell.w->openEditors(),
             (std::vector<EditorKind>{EditorKind::OptionFeatures, EditorKind::ChannelTable}));
}

void MainWindowTest::anotherProgramVersionStartsOnlyAfterTheSaveQuestion() {
    Shell shell;
    shell.modify();
    shell.prompter.expect(MessageId::SavePrompt, Answer::Cancel);
    // Cancel on the save question returns false and starts nothing.
    QVERIFY(!shell.w->startProgramForVersion("V300"));
    QVERIFY(shell.started.empty());

    shell.startSucceeds = false;
    shell.prompter.expect(MessageId::SavePrompt, Answer::No);
    // This time the start is attempted: "V300" is recorded, the start fails, and the call returns
    // false.
    QVERIFY(!shell.w->startProgramForVersion("V300"));
    QCOMPARE(shell.ended, 0); // the other program did not start: this one goes on

    shell.startSucceeds = true;
    shell.prompter.expect(MessageId::SavePrompt, Answer::No);
    // A successful start is the second recorded "V300". It also tells this program to end once.
    QVERIFY(shell.w->startProgramForVersion("V300"));
    QCOMPARE(shell.started, (std::vector<std::string>{"V300", "V300"}));
    QCOMPARE(shell.ended, 1);
    // The document is still modified, yet close asks nothing now that another version has taken
    // over.
    QVERIFY(shell.w->close()); // no further question once another version took over
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::undoAndRedoGoBackAndForthAcrossTheWindows() {
    Shell shell;
    // A fresh window has no history, so Undo is disabled and unnamed.
    QVERIFY(!shell.item(MainCaption::Undo)->isEnabled());
    QCOMPARE(shell.undoText(), QStringLiteral("&Undo"));

    // A cell of the grid, a list of the optional features, a line of the local information.
    shell.typeInGrid(7, 1, "28.5");
    // A grid step is named by its channel and column.
    QCOMPARE(shell.undoText(), QStringLiteral("&Undo Channel A-7 RX Frequency"));
    shell.w->showEditor(EditorKind::OptionFeatures);
    auto* options = shell.editor<OptionFeaturesWindow>();
    // The list at kOptionListCount - 2 is moved one entry up. Its step name is only checked to
    // have something after "&Undo ".
    const int beep = options->list(kOptionListCount - 2)->currentIndex();
    options->list(kOptionListCount - 2)->setCurrentIndex(beep - 1);
    const QString optionStep = shell.undoText();
    QVERIFY2(optionStep.startsWith(QStringLiteral("&Undo ")) && optionStep.size() > 6, qPrintable(optionStep));
    shell.w->showEditor(EditorKind::LocalInformation);
    auto* local = shell.editor<LocalInformationWindow>();
    local->lineBox(1)->setText(QStringLiteral("CLUB"));
    // editingFinished is emitted by hand, because setText alone does not emit it; the line is
    // recorded as a step then.
    emit local->lineBox(1)->editingFinished();
    QCOMPARE(shell.undoText(), QStringLiteral("&Undo Local Information 1"));
    QVERIFY(!isUnchanged(shell.s.ws));

    // Back to the start: every window shows the restored values at once.
    shell.item(MainCaption::Undo)->trigger();
    QCOMPARE(local->lineBox(1)->text(), QString());
    QCOMPARE(shell.item(MainCaption::Redo)->text(), QStringLiteral("&Redo Local Information 1"));
    shell.item(MainCaption::Undo)->trigger();
    QCOMPARE(options->list(kOptionListCount - 2)->currentIndex(), beep);
    shell.item(MainCaption::Undo)->trigger();
    // The third undo removes channel A-7 again, so its model row 6 is blank and Undo is disabled
    // once more.
    QCOMPARE(shell.rx(0, 7), std::string("(none)"));
    QCOMPARE(shell.grid()->model()->index(6, 1).data().toString(), QString());
    QVERIFY(isUnchanged(shell.s.ws));
    QVERIFY(!shell.item(MainCaption::Undo)->isEnabled());

    // And forward again; then Ctrl+Z in the grid's cell, with nothing typed, undoes the document.
    for (int i = 0; i < 3; ++i) shell.item(MainCaption::Redo)->trigger();
    QCOMPARE(shell.rx(0, 7), std::string("28500000"));
    QCOMPARE(shell.line1(), std::string("CLUB"));
    QVERIFY(!isUnchanged(shell.s.ws));
    // The window must be active for the key clicks to reach the shortcuts.
    shell.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.w.get()));
    shell.w->showEditor(EditorKind::ChannelTable);
    shell.grid()->setCurrentCell(7, 2);
    // With nothing typed in the cell, Ctrl+Z undoes the last document step, the Local Information
    // line, and Ctrl+Y redoes it.
    QTest::keyClick(shell.grid()->textEditor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shell.line1(), std::string());
    QTest::keyClick(shell.grid()->textEditor(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(shell.line1(), std::string("CLUB"));

    // A step is named in the language shown.
    shell.s.language.current = Language::Chinese;
    // After the language changes, the undo step's name is given again in Chinese.
    shell.w->changeLanguage();
    QCOMPARE(shell.undoText(), QStringLiteral("撤销 本机信息 1(&U)"));
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::commandsThatReplaceTheDocumentAreUndone() {
    Shell shell;
    shell.typeInGrid(5, 1, "28.55");
    // A copy of the work, so a later Undo can be compared with it field by field.
    const RadioDocument work = shell.s.ws.doc;

    // New from the toolbar asks nothing; Undo brings the work back, still unsaved.
    shell.tool("新建")->trigger();
    QCOMPARE(shell.rx(0, 5), std::string("(none)"));
    QVERIFY(isUnchanged(shell.s.ws));
    // A toolbar New is recorded as a step called "New".
    QCOMPARE(shell.undoText(), QStringLiteral("&Undo New"));
    shell.item(MainCaption::Undo)->trigger();
    // Undoing New restores the exact document and its modified state. The grid shows the channel
    // with six decimals.
    QCOMPARE(shell.s.ws.doc, work);
    QVERIFY(!isUnchanged(shell.s.ws));
    QCOMPARE(shell.grid()->model()->index(4, 1).data().toString(), QStringLiteral("28.550000"));

    // Initial Setting.
    shell.item(MainCaption::InitialSetting)->trigger();
    QCOMPARE(shell.undoText(), QStringLiteral("&Undo Initial Setting"));
    shell.item(MainCaption::Undo)->trigger();
    QCOMPARE(shell.s.ws.doc, work);

    // The frequency repair.
    shell.s.ws.doc.slot(0, 1).TxFrequency.setPadded("35000000");
    // Takes the direct edit into the history as its own step. Undo after the repair then stops at
    // 35000000 instead of going further back.
    shell.s.history.absorb(shell.s.ws);
    shell.prompter.expect(MessageId::OfferRepair, Answer::Yes);
    shell.item(MainCaption::CheckAllChannelFrequency)->trigger();
    // The repair brings 35000000 down to 29700000, the top of the band.
    QCOMPARE(shell.s.ws.doc.slot(0, 1).TxFrequency.text(), std::string("29700000"));
    shell.item(MainCaption::Undo)->trigger();
    QCOMPARE(shell.s.ws.doc.slot(0, 1).TxFrequency.text(), std::string("35000000"));

    // A channel list imported, with a row that breaks a rule said in one message.
    const QString csv = shell.path("list.csv");
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Location,Frequency\r\n2,28.2\r\n3,31\r\n");
    }
    shell.dialogs.opens = {csv.toStdString()};
    // The rejected row is reported in one Custom message, while the good row is imported.
    shell.prompter.expect(MessageId::Custom);
    shell.item(MainCaption::ImportChannelsFile)->trigger();
    QCOMPARE(shell.rx(0, 2), std::string("28200000"));
    QVERIFY(shell.prompter.texts().back().find("Line 3: Frequency 31: Frequency is out of range.") != std::string::npos);
    QCOMPARE(shell.undoText(), QStringLiteral("&Undo Import Channels"));
    shell.item(MainCaption::Undo)->trigger();
    // One Undo removes the whole import; channel 5, typed earlier, stays.
    QCOMPARE(shell.rx(0, 2), std::string("(none)"));
    QCOMPARE(shell.rx(0, 5), std::string("28550000"));

    // Opening a file starts its own history.
    shell.prompter.expect(MessageId::SavePrompt, Answer::No);
    shell.dialogs.opens = {shell.dataFile("other.dat", "other")};
    shell.item(MainCaption::Open)->trigger();
    // The opened file starts with an empty history.
    QVERIFY(!shell.item(MainCaption::Undo)->isEnabled());
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::ctrlSSavesAndUndoFindsTheSavedState() {
    Shell shell;
    // Key clicks reach the Ctrl+S shortcut only while the window is active.
    shell.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.w.get()));
    shell.typeInGrid(9, 1, "29.2");
    const std::string target = (shell.dir / "saved.dat").string();
    shell.dialogs.saves = {target};
    // Ctrl+S typed in the grid's cell editor saves. The document is untitled, so the path comes
    // from the saves queue.
    QTest::keyClick(shell.grid()->textEditor(), Qt::Key_S, Qt::ControlModifier);
    // The channel typed for channel 9 is read back from slot(0, 2) of the saved file.
    QCOMPARE(readRecordFile(target)->slot(0, 2).RxFrequency.text(), std::string("29200000"));
    QVERIFY(isUnchanged(shell.s.ws));

    shell.typeInGrid(10, 1, "29.3");
    shell.item(MainCaption::Undo)->trigger();
    // The first Undo returns exactly to the saved state, so the workspace is unchanged again. The
    // next Undo goes past it.
    QVERIFY(isUnchanged(shell.s.ws)); // undone to what was saved
    shell.item(MainCaption::Undo)->trigger();
    QVERIFY(!isUnchanged(shell.s.ws));
    // Undoing past the save keeps the saved file's name in the title.
    QVERIFY(shell.w->windowTitle().endsWith("[File Name:saved.dat]"));
    shell.item(MainCaption::Redo)->trigger();
    QVERIFY(isUnchanged(shell.s.ws));

    // A titled document: Ctrl+S asks before it overwrites.
    shell.typeInGrid(11, 1, "29.4");
    shell.prompter.expect(MessageId::OverwriteFile, Answer::Ok);
    // Now that the document is titled, Ctrl+S on the main window asks before overwriting.
    QTest::keyClick(shell.w.get(), Qt::Key_S, Qt::ControlModifier);
    // Channel 10 was undone and channel 9 redone, so of the typed channels only 9 and 11 count
    // toward the group's 3.
    QCOMPARE(readRecordFile(target)->GroupChannelCount[0], 3);

    // A save that fails says so, with the file and the reason on a second line,
    // and the document stays modified.
    shell.typeInGrid(12, 1, "29.5");
    // The folder "missing" does not exist, so the write fails.
    const std::string nowhere = (shell.dir / "missing" / "x.dat").string();
    shell.dialogs.saves = {nowhere};
    shell.prompter.expect(MessageId::FileError);
    shell.item(MainCaption::SaveAs)->trigger();
    // The message's first line is "file error."; the second names the path and the reason.
    QCOMPARE(QString::fromStdString(shell.prompter.texts().back()),
             QString::fromStdString("file error.\r\nCannot write " + nowhere + ": no such file or folder."));
    QVERIFY(!isUnchanged(shell.s.ws));
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::windowMenuListsOpenWindowsAndTiles() {
    Shell shell;
    QMenu* windowMenu = shell.item(MainCaption::MenuWindow)->menu();
    // Lists the titles of the numbered entries. mid(3) drops the three characters of a prefix such
    // as "&1 ".
    auto listed = [&] {
        emit windowMenu->aboutToShow();
        QStringList titles;
        for (QAction* a : windowMenu->actions())
            if (a->text().startsWith('&') && a->text().at(1).isDigit()) titles << a->text().mid(3);
        return titles;
    };
    // The grid's "channelEdit" button opens the channel edit window next to it.
    shell.grid()->findChild<QPushButton*>(QStringLiteral("channelEdit"))->click();
    QCOMPARE(listed().size(), 2);
    // Closed by its own button, and by the frame's close box.
    shell.editor<ChannelEditWindow>()->findChildren<QPushButton*>().front()->click();
    // A window minimized in its frame is still open, and comes back whole.
    shell.w->showEditor(EditorKind::OptionFeatures);
    // The subwindow just shown is the active one.
    QMdiSubWindow* minimized = shell.w->mdiArea()->activeSubWindow();
    minimized->showMinimized();
    // Pending deletions run before counting, so the count of 2 shows the minimised window was not
    // deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(listed().size(), 2);
    minimized->showNormal();
    QVERIFY(shell.editor<OptionFeaturesWindow>()->isVisible());
    // Closing the frame leaves only the channel window listed.
    minimized->close();
    QCOMPARE(listed(), QStringList{shell.grid()->windowTitle()});
    shell.w->showEditor(EditorKind::OptionFeatures);
    // The editor's parent widget is its QMdiSubWindow frame.
    shell.editor<OptionFeaturesWindow>()->parentWidget()->close();
    QCOMPARE(listed(), QStringList{shell.grid()->windowTitle()});
    // Closed from inside (the window itself, not its frame).
    shell.w->showEditor(EditorKind::ChannelEdit);
    // The editor widget itself is closed. It must be gone from the list both at once and after the
    // pending deletions have run.
    shell.editor<ChannelEditWindow>()->close();
    QCOMPARE(listed(), QStringList{shell.grid()->windowTitle()});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(listed(), QStringList{shell.grid()->windowTitle()});
    // Chosen again, it opens whole, not an empty frame.
    shell.w->showEditor(EditorKind::ChannelEdit);
    // Shown again, the editor comes back visible inside its frame.
    QVERIFY(shell.editor<ChannelEditWindow>()->isVisible());
    QCOMPARE(listed().size(), 2);
    shell.editor<ChannelEditWindow>()->findChildren<QPushButton*>().front()->click();

    // Tile: the windows side by side in rows and columns, none over another,
    // each whole inside the area and at least its smallest useful size.
    auto tiledWell = [&](int windows) {
        // Tiles, then checks four things: the number of windows, that each fits inside the
        // viewport, each at least its minimum size hint, and that no two overlap.
        shell.item(MainCaption::Tile)->trigger();
        const auto subs = shell.w->mdiArea()->subWindowList();
        const QRect area = shell.w->mdiArea()->viewport()->rect();
        bool good = subs.size() == windows;
        for (QMdiSubWindow* a : subs) {
            good = good && area.contains(a->geometry()) && a->width() >= a->minimumSizeHint().width() &&
                   a->height() >= a->minimumSizeHint().height();
            for (QMdiSubWindow* b : subs) good = good && (a == b || !a->geometry().intersects(b->geometry()));
        }
        return good;
    };
    // The channel window takes the whole width: the local information goes below it.
    shell.w->showEditor(EditorKind::LocalInformation);
    // The channel window and Local Information: the channel window takes the width, and the local
    // information goes below it.
    QVERIFY(tiledWell(2));
    // Two windows that fit beside each other are put beside each other.
    shell.w->closeEditor(EditorKind::ChannelTable);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell.w->showEditor(EditorKind::ChannelEdit);
    QVERIFY(tiledWell(2));
    const auto two = shell.w->mdiArea()->subWindowList();
    // Those two fit side by side, so both share the same top edge.
    QCOMPARE(two[0]->y(), two[1]->y());
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::everyEditorFitsTheDefaultWindow_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << static_cast<int>(Language::English);
    QTest::newRow("Chinese") << static_cast<int>(Language::Chinese);
}

void MainWindowTest::everyEditorFitsTheDefaultWindow() {
    QFETCH(int, language);
    Shell shell(static_cast<Language>(language));
    // A new window opens at 966 by 700.
    QCOMPARE(shell.w->size(), QSize(966, 700));
    QCoreApplication::processEvents();
    // Screenshots are saved only when ZT_SCREENSHOT_DIR is set.
    const QString dir = qEnvironmentVariable("ZT_SCREENSHOT_DIR");
    const char* names[] = {"channels", "channel-edit", "options", "local"};
    for (EditorKind kind : {EditorKind::ChannelTable, EditorKind::ChannelEdit, EditorKind::OptionFeatures,
                            EditorKind::LocalInformation}) {
        shell.w->showEditor(kind);
        // The channel window with its find bar open too.
        if (kind == EditorKind::ChannelTable) shell.grid()->showFind();
        QCoreApplication::processEvents();
        QMdiArea* area = shell.w->mdiArea();
        const QRect inside = area->viewport()->rect();
        for (QMdiSubWindow* sub : area->subWindowList()) {
            const QRect g = sub->geometry();
            // Every subwindow has to lie inside the viewport. The failure message gives its
            // geometry and the viewport's size.
            QVERIFY2(inside.contains(g), qPrintable(QStringLiteral("%1: %2,%3 %4x%5 outside %6x%7")
                                                        .arg(sub->windowTitle())
                                                        .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                                                        .arg(inside.width()).arg(inside.height())));
            // Its Close button whole, and the window no smaller than its layout wants.
            for (QPushButton* button : sub->widget()->findChildren<QPushButton*>()) {
                // Each button's rectangle is mapped into viewport coordinates. Buttons hidden
                // within their subwindow are skipped.
                const QRect at(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
                if (button->isVisibleTo(sub) && !inside.contains(at)) QFAIL(qPrintable(button->text()));
            }
            // The editor is no smaller than its layout's minimum size hint.
            QVERIFY(sub->widget()->width() >= sub->widget()->minimumSizeHint().width());
            QVERIFY(sub->widget()->height() >= sub->widget()->minimumSizeHint().height());
        }
        // Neither scroll bar is shown at the default size.
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        if (!dir.isEmpty()) {
            // The kind's enum value indexes `names`, so that array follows the order of the
            // EditorKind values.
            const auto index = static_cast<std::size_t>(kind);
            const QString suffix = language == static_cast<int>(Language::Chinese) ? "zh" : "en";
            QVERIFY(shell.w->grab().save(dir + "/fit-" + names[index] + "-" + suffix + ".png"));
        }
    }
}

void MainWindowTest::modifiedPanelFollowsTheSavedState() {
    Shell shell;
    QLabel* panel = shell.w->modifiedPanel();
    // The panel and the window's mark always agree.
    auto modified = [&] {
        // Fails whenever the panel's visibility and the window's modified mark disagree, then
        // reports the mark.
        if (panel->isVisibleTo(shell.w.get()) != shell.w->isWindowModified()) QTest::qFail("panel and mark differ", __FILE__, __LINE__);
        return shell.w->isWindowModified();
    };
    QVERIFY(!modified());
    shell.typeInGrid(7, 1, "28.5");
    QVERIFY(modified());
    QCOMPARE(panel->text(), QStringLiteral("Modified"));
    QVERIFY(!panel->toolTip().isEmpty());
    // Undo goes back to the saved point, which clears both the panel and the mark.
    shell.item(MainCaption::Undo)->trigger(); // back to the saved point
    QVERIFY(!modified());
    shell.item(MainCaption::Redo)->trigger();
    QVERIFY(modified());
    shell.dialogs.saves = {(shell.dir / "saved.dat").string()};
    // The document is untitled, so Save takes the queued path.
    shell.item(MainCaption::Save)->trigger();
    QVERIFY(!modified());
    // A line of the local information, in Chinese.
    shell.s.language.current = Language::Chinese;
    shell.w->changeLanguage();
    shell.w->showEditor(EditorKind::LocalInformation);
    auto* local = shell.editor<LocalInformationWindow>();
    local->lineBox(2)->setText(QStringLiteral("CLUB"));
    emit local->lineBox(2)->editingFinished();
    QVERIFY(modified());
    // In Chinese the panel reads "已修改".
    QCOMPARE(panel->text(), QStringLiteral("已修改"));
    // A new document from the toolbar is unmodified again.
    shell.tool("新建")->trigger();
    QVERIFY(!modified());
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::refusedOpenSaysWhyAndKeepsTheWindows() {
    Shell shell;
    const std::string mine = shell.dataFile("mine.dat", "mine");
    shell.dialogs.opens = {mine};
    shell.item(MainCaption::Open)->trigger();
    shell.item(MainCaption::OptionFeatures)->trigger();
    shell.item(MainCaption::LocalInformation)->trigger();
    const auto editors = shell.w->openEditors();
    const QStringList titles = shell.editorTitles();
    // Writes raw bytes in binary, so the file holds exactly the string given.
    auto write = [&](const char* name, const std::string& bytes) {
        const std::string p = (shell.dir / name).string();
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    };
    // A buffer of kDocumentSize bytes; the cases below use only its length. The expected reasons
    // put the full size at 14536.
    std::string record(kDocumentSize, '\0');
    const struct {
        std::string path;
        MessageId message;
        std::string why;
    } cases[] = {
        {write("empty.dat", ""), MessageId::UnknownDataFileVersion, "0 bytes, not 14536"},
        {write("notes.txt", "notes of the club\n"), MessageId::UnknownDataFileVersion, "not a data file of this program"},
        {write("other.dat", "X310" + record.substr(4)), MessageId::UnknownDataFileVersion, "unknown version \"X310\""},
        {write("cut.dat", "V310" + record.substr(4, 100)), MessageId::NoSuchVersion, "104 bytes, not 14536"},
    };
    for (const auto& c : cases) {
        shell.dialogs.opens = {c.path};
        shell.prompter.expect(c.message);
        shell.item(MainCaption::Open)->trigger();
        // The file and why, on a second line; the document and its windows as they were.
        QCOMPARE(QString::fromStdString(shell.prompter.texts().back()).section(QStringLiteral("\r\n"), 1),
                 QString::fromStdString(c.path + ": " + c.why + "."));
        QCOMPARE(shell.line1(), std::string("mine"));
        QVERIFY(shell.w->windowTitle().endsWith("[File Name:mine.dat]"));
        // After every refusal the document, title, editors and their titles are as they were.
        QVERIFY(shell.w->openEditors() == editors);
        QCOMPARE(shell.editorTitles(), titles);
    }
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::bandChangeIsUndoneByName() {
    Shell shell;
    shell.typeInGrid(4, 1, "28.4");
    // The band list sits inside the channel window.
    auto* band = shell.grid()->findChild<QComboBox*>(QStringLiteral("bandList"));
    // Changing the band asks ClearAllData; Ok lets it go ahead.
    shell.prompter.expect(MessageId::ClearAllData, Answer::Ok);
    band->setCurrentIndex(1);
    // The change is applied after the combo box's own signal, so QTRY_COMPARE polls for the new
    // band text and the undo name.
    QTRY_COMPARE(shell.s.ws.band.text, std::string(kBandText1));
    QTRY_COMPARE(shell.undoText(), QStringLiteral("&Undo Band Change"));
    shell.item(MainCaption::Undo)->trigger();
    QCOMPARE(shell.s.ws.band.text, std::string(kBandText0));
    // Undo brings back the first band together with channel 4, which was typed before the change.
    QCOMPARE(shell.rx(0, 4), std::string("28400000"));
    shell.s.language.current = Language::Chinese;
    shell.w->changeLanguage();
    // The redo step's name follows the language shown.
    QCOMPARE(shell.item(MainCaption::Redo)->text(), QStringLiteral("重做 频段更改(&R)"));
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

// QTEST_MAIN defines main(), which runs each private slot. The slot definitions after it are
// members declared in the class above, so their place in the file does not matter.
QTEST_MAIN(MainWindowTest)
void MainWindowTest::aChannelListGoesIntoTheGroupChosen() {
    Shell shell;
    // Writes the text into the temporary folder and returns its path as a std::string for the fake
    // dialog.
    const auto write = [&](const char* name, const char* text) {
        QFile f(shell.path(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return shell.path(name).toStdString();
    };
    const std::string plain = write("plain.csv", "Location,Frequency\r\n1,28.3\r\n");
    // Channel A-1 as it starts, for checking that the imports leave it alone.
    const std::string a1 = shell.rx(0, 1);
    // Cancelled: nothing changes, nothing is said.
    shell.dialogs.opens = {plain};
    // With no group chosen, the import stops: no change, no note, no message.
    shell.dialogs.importGroups = {std::nullopt};
    shell.item(MainCaption::ImportChannelsFile)->trigger();
    QCOMPARE(shell.rx(0, 1), a1);
    QVERIFY(shell.dialogs.replacesNotes.empty());
    // Group C chosen (A proposed, the group shown): told what it replaces, and done.
    shell.dialogs.opens = {plain};
    // Group 2 is C, so the plain list goes into group C as channel C-1.
    shell.dialogs.importGroups = {2};
    shell.prompter.expect(MessageId::Custom);
    shell.item(MainCaption::ImportChannelsFile)->trigger();
    QCOMPARE(shell.dialogs.replacesNotes.back(), std::string("The list replaces the channels of group C."));
    QCOMPARE(shell.rx(2, 1), std::string("28300000"));
    QCOMPARE(shell.rx(0, 1), a1);
    // Rows that name their groups replace those, whatever group is chosen.
    shell.dialogs.opens = {write("groups.csv", "Location,Frequency\r\n61,28.4\r\n182,28.5\r\n")};
    shell.dialogs.importGroups = {5};
    shell.prompter.expect(MessageId::Custom);
    shell.item(MainCaption::ImportChannelsFile)->trigger();
    QCOMPARE(shell.dialogs.replacesNotes.back(), std::string("The list replaces the channels of groups B, D."));
    QCOMPARE(shell.rx(3, 2), std::string("28500000"));
    // A file that is no channel list says so and asks nothing.
    shell.dialogs.opens = {write("notes.csv", "just a note\r\n")};
    shell.prompter.expect(MessageId::Custom);
    shell.item(MainCaption::ImportChannelsFile)->trigger();
    // A file that is no channel list adds no third note; only its message says why.
    QCOMPARE(shell.dialogs.replacesNotes.size(), std::size_t(2));
    QVERIFY(shell.prompter.texts().back().starts_with("The file holds no channel list:"));
    QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
}

void MainWindowTest::theWheelChangesOnlyAControlWithTheFocus() {
    Shell shell;
    shell.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.w.get()));
    // As a scale factor of 2 leaves the window: Option Features scrolls.
    shell.w->resize(944, 492);
    shell.w->showEditor(EditorKind::OptionFeatures);
    QCoreApplication::processEvents();
    auto* scroll = shell.w->mdiArea()->findChild<OptionFeaturesWindow*>()->findChild<QScrollArea*>();
    QVERIFY(scroll && scroll->verticalScrollBar()->maximum() > 0);
    // Sends one notch of the wheel downward (angle delta -120) straight to the widget.
    const auto wheelDown = [](QWidget* w) {
        QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    };
    QComboBox* box = nullptr;
    // Takes the first visible combo box with more than one entry that sits at entry 0, so a move
    // to entry 1 can be seen.
    for (QComboBox* c : scroll->widget()->findChildren<QComboBox*>())
        if (!box && c->isVisible() && c->count() > 1 && c->currentIndex() == 0) box = c;
    QVERIFY(box);
    QSpinBox* number = scroll->widget()->findChild<QSpinBox*>();
    // Scrolling down the window over them changes neither.
    QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
    const int scrolled = scroll->verticalScrollBar()->value();
    // Over the unfocused box the wheel scrolls the page, and the entry stays 0.
    wheelDown(box);
    QCOMPARE(box->currentIndex(), 0);
    QVERIFY(scroll->verticalScrollBar()->value() > scrolled);
    // The page may hold no spin box; when it has one, the wheel must not change its value either.
    if (number) {
        const int value = number->value();
        wheelDown(number);
        QCOMPARE(number->value(), value);
    }
    // Clicked or tabbed into, the wheel is the control's.
    box->setFocus();
    QVERIFY(box->hasFocus());
    wheelDown(box);
    QCOMPARE(box->currentIndex(), 1);
}

void MainWindowTest::eachScaleFactorKeepsItsOwnPlacement() {
    Shell shell;
    // Placements for scale factors 1 and 2 are kept apart and come back unchanged.
    shell.placement.save(QRect(10, 20, 800, 600), 1);
    shell.placement.save(QRect(30, 40, 900, 500), 2);
    QCOMPARE(shell.placement.load(1), QRect(10, 20, 800, 600));
    QCOMPARE(shell.placement.load(2), QRect(30, 40, 900, 500));
    QCOMPARE(shell.placement.load(1.5), QRect(6, 6, 966, 700)); // never kept at 1.5: the first placement
    // Scale factor 1 keeps the keys the program always had.
    QSettings stored(shell.path("placement.ini"), QSettings::IniFormat);
    // Scale factor 1 stores 800 × 15 = 12000 under MainWidth. Scale factor 2 stores 900 × 15 =
    // 13500 under MainWidth_x2.
    QCOMPARE(stored.value("Settings/MainWidth").toInt(), 800 * 15);
    QCOMPARE(stored.value("Settings/MainWidth_x2").toInt(), 900 * 15);
}

void MainWindowTest::fiveWindowsTiledKeepTheirSmallestUsefulSize() {
    Shell shell;
    QCOMPARE(shell.w->size(), QSize(966, 700));
    // With the channel window already open, these three editors plus Bench make five windows.
    for (EditorKind kind : {EditorKind::ChannelEdit, EditorKind::OptionFeatures, EditorKind::LocalInformation})
        shell.w->showEditor(kind);
    shell.item(MainCaption::Bench)->trigger();
    QMdiArea* area = shell.w->mdiArea();
    QCOMPARE(area->subWindowList().size(), 5);
    // At the window's first size all fit; in a small one the area scrolls.
    for (const QSize size : {QSize(966, 700), QSize(966, 420)}) {
        shell.w->resize(size);
        QCoreApplication::processEvents();
        shell.item(MainCaption::Tile)->trigger();
        QCoreApplication::processEvents();
        const QString at = QStringLiteral("%1x%2: ").arg(size.width()).arg(size.height());
        // None over another, none narrower or lower than it can be, none
        // past the area's right edge; what does not fit below is scrolled to.
        const auto subs = area->subWindowList();
        // The lowest bottom edge among the tiled windows.
        int bottom = 0;
        for (QMdiSubWindow* a : subs) {
            QVERIFY2(a->width() >= a->minimumSizeHint().width() && a->height() >= a->minimumSizeHint().height(),
                     qPrintable(at + a->windowTitle()));
            // No window may start left of the area or reach past its right edge.
            QVERIFY2(a->x() >= 0 && a->geometry().right() < area->viewport()->width(), qPrintable(at + a->windowTitle()));
            for (QMdiSubWindow* b : subs) QVERIFY2(a == b || !a->geometry().intersects(b->geometry()), qPrintable(at));
            bottom = std::max(bottom, a->geometry().bottom());
        }
        // At 700 pixels high everything fits, with no scrolling.
        if (size.height() == 700) QVERIFY2(bottom < area->viewport()->height(), qPrintable(at + "scrolls"));
        // When everything fits there is nothing to scroll to.
        if (bottom < area->viewport()->height()) continue;
        QScrollBar* down = area->verticalScrollBar();
        // The scroll range has to cover the overflow. For example, a bottom of 600 in a 350-pixel
        // viewport needs a maximum of at least 250.
        QVERIFY2(down->isVisible() && down->maximum() >= bottom - area->viewport()->height(), qPrintable(at));
    }
}

void MainWindowTest::qtsOwnDialogsSpeakTheWindowsLanguage() {
    // Without Qt's Chinese translation file installed, the test is skipped.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("Qt's translations are not installed here");
    // The file dialog's column captions, as Qt words them.
    const auto captions = [] {
        // Looks the captions up in Qt's own QFileSystemModel context, which is where the file
        // dialog's column captions are translated.
        return QStringList{QCoreApplication::translate("QFileSystemModel", "Name"),
                           QCoreApplication::translate("QFileSystemModel", "Date Modified")};
    };
    Shell shell(Language::Chinese);
    // In a Chinese window Qt's own captions are Chinese too. After changing to English they revert
    // to the English source text.
    QCOMPARE(captions(), (QStringList{QString::fromUtf8("名称"), QString::fromUtf8("修改日期")}));
    shell.s.language.current = Language::English;
    shell.w->changeLanguage();
    QCOMPARE(captions(), (QStringList{"Name", "Date Modified"}));
}

#include "main_window_test.moc"
