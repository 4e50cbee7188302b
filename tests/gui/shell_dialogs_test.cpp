// The language window, the print selection window with its report, and the
// about windows.
#include "app/about_dialog.h"
#include "app/language_dialog.h"
#include "app/print_dialog.h"
#include "app/prompt_dialog.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace zt;

namespace {

QStringList itemsOf(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

} // namespace

class ShellDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void languageWindowOffersBothLanguages_data();
    void languageWindowOffersBothLanguages();
    void languageWindowOk_data();
    void languageWindowOk();
    void printWindowChecksTheSelection();
    void printWindowPrintsTheChosenParts();
    void reportOfANewDocumentAsPdf();
    void aboutWindows();
    void aQuestionWhoseSafeAnswerIsNoDefaultsToIt();
};

void ShellDialogsTest::languageWindowOffersBothLanguages_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("locale");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("key");      // an arrow key pressed in the list
    QTest::addColumn<QString>("moved"); // what the list then shows
    QTest::newRow("English system") << 1 << 1 << "English" << "Language Setup" << int(Qt::Key_Down) << "中文";
    QTest::newRow("English system, Chinese interface") << 2 << 1 << "中文" << "语言设置" << int(Qt::Key_Up) << "English";
    QTest::newRow("Chinese system") << 1 << 2 << "English" << "Language Setup" << int(Qt::Key_Down) << "中文";
}

void ShellDialogsTest::languageWindowOffersBothLanguages() {
    QFETCH(int, current);
    QFETCH(int, locale);
    InterfaceLanguage language;
    language.current = language.shown = static_cast<Language>(current);
    language.locale = static_cast<Language>(locale);
    MemoryIniStore ini;
    LanguageDialog dialog(language, ini);
    // Both languages on every system, each in its own name; the one in force is the list's entry.
    QCOMPARE(itemsOf(dialog.languageBox()), (QStringList{"English", "中文"}));
    QTEST(dialog.languageBox()->currentText(), "shown");
    QCOMPARE(dialog.languageBox()->currentIndex(), current - 1);
    QTEST(dialog.windowTitle(), "title");
    QCOMPARE(dialog.okButton()->text(), current == 1 ? QStringLiteral("&OK") : QStringLiteral("确定(&O)"));
    QCOMPARE(dialog.cancelButton()->text(), current == 1 ? QStringLiteral("&Cancel") : QStringLiteral("取消(&C)"));
    QFETCH(int, key);
    QTest::keyClick(dialog.languageBox(), static_cast<Qt::Key>(key));
    QTEST(dialog.languageBox()->currentText(), "moved");
    dialog.okButton()->click();
    QCOMPARE(language.current, static_cast<Language>(3 - current));
}

void ShellDialogsTest::languageWindowOk_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("language"); // afterwards
    QTest::addColumn<QString>("stored"); // "CurrentLanguage", empty when not written
    QTest::newRow("another language") << "中文" << 2 << "2";
    QTest::newRow("typed in English") << "Chinese" << 2 << "2";
    QTest::newRow("the same language is still written") << "English" << 1 << "1";
    QTest::newRow("a name of neither language is Cancel") << "Französisch" << 1 << "";
}

void ShellDialogsTest::languageWindowOk() {
    InterfaceLanguage language;
    language.locale = Language::Chinese;
    MemoryIniStore ini;
    LanguageDialog dialog(language, ini);
    QFETCH(QString, chosen);
    dialog.languageBox()->setEditText(chosen);
    dialog.okButton()->click();
    QFETCH(QString, stored);
    QCOMPARE(dialog.result(), stored.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
    QTEST(static_cast<int>(language.current), "language");
    QCOMPARE(language.shown, Language::English); // the main window compares the two on activation
    QCOMPARE(QString::fromStdString(ini.read("language", "CurrentLanguage").value_or("")), stored);
}

void ShellDialogsTest::printWindowChecksTheSelection() {
    Session s;
    test::ScriptedPrompter prompter;
    int printed = 0;
    PrintDialog dialog(s, prompter, nullptr, nullptr, [&](const QString&, QPrinter&, QWidget*) {
        ++printed;
        return true;
    });
    for (int g = 0; g < kGroupCount; ++g) {
        QCOMPARE(dialog.startBox(g)->value(), 1);
        QCOMPARE(dialog.endBox(g)->value(), 60);
        QCOMPARE(dialog.groupBox(g)->text(), QStringLiteral("Channel Information Group ") + QChar('A' + g));
    }
    QVERIFY(!dialog.embeddedBox()->isEnabled()); // no information block read yet

    prompter.expect(MessageId::PrintSelectionEmpty);
    dialog.okButton()->click();
    QCOMPARE(printed, 0);
    QVERIFY(!dialog.result());

    dialog.groupBox(3)->setChecked(true);
    dialog.startBox(3)->setValue(50);
    dialog.endBox(3)->setValue(10);
    prompter.expect(MessageId::Custom);
    dialog.okButton()->click();
    QCOMPARE(printed, 0);

    dialog.selectAll();
    QVERIFY(dialog.optionsBox()->isChecked() && dialog.localBox()->isChecked() && dialog.groupBox(5)->isChecked());
    QVERIFY(!dialog.embeddedBox()->isChecked());
    dialog.clearAll();
    QVERIFY(!dialog.selection().anySelected());
    QCOMPARE(QString::fromStdString(prompter.problems()), QString());
    QCOMPARE(QString::fromStdString(renderPrompt(prompter.asked().at(0), Language::English)),
             QStringLiteral("Please select printing items."));
}

void ShellDialogsTest::printWindowPrintsTheChosenParts() {
    Session s;
    s.language.current = Language::Chinese;
    applyNewDocumentDefaults(s.ws.doc, s.ws.band, "20261212");
    RmgRecord message;
    message.valid = true;
    message.DealerCode.setPadded("D-42");
    test::ScriptedPrompter prompter;
    QString html;
    PrintDialog dialog(s, prompter, &message, nullptr, [&](const QString& page, QPrinter&, QWidget*) {
        html = page;
        return true;
    });
    QCOMPARE(dialog.windowTitle(), QStringLiteral("打印列表"));
    dialog.groupBox(1)->setChecked(true);
    dialog.embeddedBox()->setChecked(true);
    dialog.okButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(html.contains(QStringLiteral("ZT_640HN 对讲机编程信息")));
    QVERIFY(html.contains(QStringLiteral("信道信息组 B")));
    QVERIFY(!html.contains(QStringLiteral("信道信息组 A")));
    QVERIFY(html.contains(QStringLiteral("D-42")));
    QVERIFY(!html.contains(QStringLiteral("可选功能")));
}

void ShellDialogsTest::reportOfANewDocumentAsPdf() {
    Session s;
    applyNewDocumentDefaults(s.ws.doc, s.ws.band, "20261212");
    PrintSelection all;
    all.groups.fill(true);
    all.options = all.localInformation = true;
    test::TempDir dir;
    const QString pdf = QString::fromStdString((dir / "report.pdf").string());
    QVERIFY(writeReportPdf(QString::fromStdString(buildReportHtml(s, all, nullptr, Language::Chinese)), pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.size() > 1000);
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
}

void ShellDialogsTest::aboutWindows() {
    test::ScriptedPrompter prompter;
    AboutDialog english(Language::English, prompter);
    QCOMPARE(english.windowTitle(), QStringLiteral("About ZT_640HN"));
    QCOMPARE(english.versionLine(), QStringLiteral("Version 3.10.0"));
    QVERIFY(!english.systemInfoButton());
    // The history store it names: a long path shortened in the middle with
    // the whole of it in the tooltip.
    const QString store = QStringLiteral("sqlite:/home/user/.local/share/ZT_640HN/history.sqlite");
    AboutDialog named(Language::English, prompter, nullptr, {}, store);
    auto* history = named.findChild<PathLine*>(QStringLiteral("historyLine"));
    QVERIFY(history);
    QCOMPARE(history->path(), store);
    PathLine longLine(QStringLiteral("Backups: "), QStringLiteral("/home/user/") + QString(200, 'x') + QStringLiteral("/end"));
    longLine.resize(300, longLine.sizeHint().height());
    longLine.show();
    QVERIFY(longLine.text().contains(QChar(0x2026)));
    QVERIFY(longLine.text().startsWith(QStringLiteral("Backups: /home/")));
    QVERIFY(longLine.text().endsWith(QStringLiteral("/end")));
    QCOMPARE(longLine.toolTip(), longLine.path());
    QVERIFY(longLine.sizeHint().width() < 1000);

    bool toolFound = false;
    int launches = 0;
    AboutDialog chinese(Language::Chinese, prompter, nullptr, [&] {
        ++launches;
        return toolFound;
    });
    QCOMPARE(chinese.windowTitle(), QStringLiteral("关于 ZT_640HN"));
    QCOMPARE(chinese.versionLine(), QStringLiteral("版本 3.10.0"));
    QCOMPARE(chinese.systemInfoButton()->text(), QStringLiteral("系统信息(&S)..."));
    prompter.expect(MessageId::SystemInfoUnavailable);
    chinese.systemInfoButton()->click();
    toolFound = true;
    chinese.systemInfoButton()->click();
    QCOMPARE(launches, 2);
    QCOMPARE(QString::fromStdString(prompter.problems()), QString());
    QCOMPARE(QString::fromStdString(renderPrompt(prompter.asked().at(0), Language::Chinese)),
             QStringLiteral("此时系统信息不可用"));
}

void ShellDialogsTest::aQuestionWhoseSafeAnswerIsNoDefaultsToIt() {
    Language language = Language::English;
    PromptDialog prompts(language, nullptr);
    Prompt stop{MessageId::StopRadiosBeingWritten, Icon::Warning, Buttons::YesNo,
                {"2", "SIM-A000002 (47 %), SIM-B000002 (45 %)"}};
    stop.byDefault = Answer::No;
    auto box = prompts.box(stop);
    QCOMPARE(box->text(), QStringLiteral("2 radios are being written: SIM-A000002 (47 %), SIM-B000002 (45 %). Stop "
                                         "them and leave them half-written?"));
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
    language = Language::Chinese;
    stop.args = {"1", "SIM-A000002 (47 %)"};
    box = prompts.box(stop);
    QCOMPARE(box->text(), QString::fromUtf8("1 台对讲机正在写入：SIM-A000002 (47 %)。停止写入并让它只写入一半吗？"));
    QCOMPARE(box->defaultButton()->text(), QString::fromUtf8("否(&N)"));
    // Unset, the message box picks its first button when it shows.
    stop.byDefault.reset();
    QCOMPARE(prompts.box(stop)->defaultButton(), nullptr);
}

QTEST_MAIN(ShellDialogsTest)
#include "shell_dialogs_test.moc"
