// The optional features, local information and embedded message windows.
// Set ZT_SHOT_DIR to a folder to get a picture of each window in each language.
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "settings/embedded_message_window.h"
#include "settings/local_information_window.h"
#include "settings/option_features_window.h"
#include "settings/settings_windows_ui.h"
#include "tests/gui/fake_editor_host.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QInputMethodEvent>
#include <QTest>

#include <memory>

namespace zt {

class SettingsWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeEditorHost> m_host;
    RadioDocument& doc() { return m_host->s.ws.doc; }

    void newDocument(Language language = Language::English) {
        m_host = std::make_unique<test::FakeEditorHost>("20260101");
        m_host->s.language.current = language;
        m_host->s.versions.pairs = {{"V310", "V310"}};
    }

    static void shot(QWidget& w, const QString& name) {
        const QByteArray dir = qgetenv("ZT_SHOT_DIR");
        if (dir.isEmpty()) return;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }

    static void typeInto(QWidget& window, QLineEdit* box, const QString& text) {
        window.activateWindow();
        box->setFocus();
        box->selectAll();
        // Characters are sent as key events carrying their text, as a
        // keyboard layout with such characters would.
        for (QChar c : text) {
            const int key = c.unicode() < 128 ? QKeySequence(QString(c.toUpper()))[0].key() : Qt::Key_unknown;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }

    // Saves the document into a temp folder, starts again from a new
    // document and opens the file.
    void saveAndReopen() {
        test::TempDir dir;
        const auto path = dir / "round.dat";
        QVERIFY(saveDataFile(path, m_host->s.ws, "V310", m_host->p));
        const RadioDocument saved = doc();
        applyNewDocumentDefaults(doc(), m_host->s.ws.band, "20260101");
        const OpenResult r = openDataFile(path, m_host->s.ws, m_host->s.versions, "V310", m_host->p);
        QCOMPARE(r.outcome, OpenOutcome::Opened);
        QCOMPARE(QString::fromStdString(m_host->p.problems()), QString());
        QVERIFY(doc() == saved);
    }

private slots:
    // --- optional features ---------------------------------------------------

    void newDocumentShowsTheDefaults() {
        newDocument();
        OptionFeaturesWindow w(*m_host);
        QCOMPARE(w.windowTitle(), QString("Optional Features"));
        QCOMPARE(w.closeButton()->text(), QString("&Close"));
        const std::pair<int, const char*> lists[] = {
            {kListTot, "60"},           {kListRbFrequency, "1050"},      {kListRbTime, "150"},
            {kListCwSideTone, "1050"},  {kListFrequencyStep, "10Hz"},    {kListLcdDisplay, "ON"},
            {kListScanMode, "Squelch Scan"}, {kListScanResume, "5"},     {kListLcdDisplayInTx, "Tx Frequency Display"},
            {kListSwrValue, "6.0"},     {kListBatteryMin, "11.0"},       {kListBatteryMax, "16.0"},
            {kListFmDelay, "50"},       {kListAmDelay, "50"},            {kListSsbCwDelay, "50"},
            {kListMicGain, "31"},       {kListMonGain, "15"},            {kListSingleTone, "1000"},
            {kListClarifierMode, "Fine"}, {kListPushMode, "Coarse"},     {kListCwSideVolume, "31"},
            {kListBeepVolume, "31"},    {kListBacklight, "Blue"},
        };
        for (const auto& [id, text] : lists) QCOMPARE(w.list(id)->currentText(), QString(text));
        for (int id : kOptionCheckDisplayOrder) {
            const bool ticked = id <= kCheckCw || id == kCheckSwrProtect || id == kCheckDcProtect;
            QVERIFY2(w.check(id)->isChecked() == ticked, qPrintable(w.check(id)->text()));
        }
        QCOMPARE(w.rxOffsetBox()->text(), QString("0"));
        QCOMPARE(w.txOffsetBox()->text(), QString("0"));
        for (QWidget* fixed : std::initializer_list<QWidget*>{w.check(kCheckSingleChangeData), w.check(kCheckSingleChangeRxTx),
                                                              w.check(kCheckCommonOption), w.rxOffsetBox(), w.txOffsetBox()})
            QVERIFY(!fixed->isEnabled());
        QVERIFY(doc() == m_host->s.ws.snapshot);  // showing a clean document changes nothing
        shot(w, "option_features_en");
    }

    void captionsAndLabelAlignmentFollowTheLanguage() {
        for (Language l : {Language::English, Language::Chinese}) {
            newDocument(l);
            OptionFeaturesWindow w(*m_host);
            w.show();
            for (int id = 0; id < kOptionListCount; ++id) {
                QCOMPARE(w.listLabel(id)->text(), QString::fromStdString(optionListCaption(id, l)));
                const QRect label = w.listLabel(id)->geometry();
                const QRect list = w.list(id)->geometry();
                QCOMPARE(label.left(), list.left() - label.width() - OptionFeaturesWindow::kLabelGap);
                QCOMPARE(label.top(), list.top());
                QVERIFY(label.width() >= w.listLabel(id)->sizeHint().width());
            }
            // Rows run top to bottom in display order.
            for (std::size_t i = 1; i < kOptionListDisplayOrder.size(); ++i)
                QVERIFY(w.list(kOptionListDisplayOrder[i])->y() > w.list(kOptionListDisplayOrder[i - 1])->y());
            QVERIFY(w.sizeHint().width() <= 900 && w.sizeHint().height() <= 650);
            if (l == Language::Chinese) {
                QCOMPARE(w.windowTitle(), QString("可选功能"));
                QCOMPARE(w.list(kListTot)->itemText(0), QString("关"));
                QCOMPARE(w.list(kListRbTime)->currentText(), QString("150"));
                QCOMPARE(w.check(kCheckLsb)->text(), QString("使用LSB"));
                QCOMPARE(w.closeButton()->text(), QString("关闭(&C)"));
                shot(w, "option_features_zh");
            }
        }
    }

    void choicesAreWrittenStraightIntoTheDocument() {
        newDocument();
        OptionFeaturesWindow w(*m_host);
        w.list(kListRbFrequency)->setCurrentIndex(0);
        w.list(kListSwrValue)->setCurrentIndex(188);
        w.list(kListBatteryMin)->setCurrentIndex(80);
        w.list(kListBacklight)->setCurrentIndex(7);
        w.list(kListPushMode)->setCurrentIndex(1);
        w.check(kCheckBusy)->click();
        w.check(kCheckSwrProtect)->click();
        const auto& o = doc().OptionSettings;
        QCOMPARE(o.RbFrequency, std::int16_t(30));
        QCOMPARE(o.SwrProtectValue, std::int16_t(200));
        QCOMPARE(o.BatteryProtectMin, std::int16_t(170));
        QCOMPARE(doc().BacklightColor, std::uint8_t(8));
        QCOMPARE(o.PushMode, std::int16_t(1));
        QCOMPARE(o.Busy, std::int16_t(1));
        QCOMPARE(o.SwrProtectEnabled, std::int16_t(0));
    }

    void theLastModeStaysEnabled() {
        newDocument();
        OptionFeaturesWindow w(*m_host);
        const int modes[] = {kCheckLsb, kCheckUsb, kCheckFm, kCheckAm, kCheckPa, kCheckCw};
        for (int id : modes) QTest::mouseClick(w.check(id), Qt::LeftButton, {}, QPoint(5, w.check(id)->height() / 2));
        for (int id : modes) QCOMPARE(w.check(id)->isChecked(), id == kCheckCw);
        const auto& o = doc().OptionSettings;
        QCOMPARE(o.LsbEnable + o.UsbEnable + o.FmEnable + o.AmEnable + o.PaEnable, 0);
        QCOMPARE(o.CwEnable, std::int16_t(1));
        // Ticking another mode lets the last one go.
        w.check(kCheckAm)->click();
        w.check(kCheckCw)->click();
        QVERIFY(!w.check(kCheckCw)->isChecked());
        QCOMPARE(o.AmEnable, std::int16_t(1));
        QCOMPARE(o.CwEnable, std::int16_t(0));
    }

    void valuesOutsideTheListsAreShownSafely() {
        newDocument();
        auto& o = doc().OptionSettings;
        o.RbFrequency = 500;
        o.SingleTone = -7;
        o.SwrProtectValue = 32767;
        o.TotIndex = -32768;
        o.Echo = 7;
        o.Busy = 7;
        o.LsbEnable = o.UsbEnable = o.FmEnable = o.AmEnable = o.PaEnable = o.CwEnable = 0;
        o.RxClarifierOffset = -12;
        for (std::uint8_t backlight : {std::uint8_t(0), std::uint8_t(200)}) {
            doc().BacklightColor = backlight;
            OptionFeaturesWindow w(*m_host);
            QCOMPARE(w.list(kListRbFrequency)->currentText(), QString("300"));
            QCOMPARE(w.list(kListSingleTone)->currentText(), QString("300"));
            QCOMPARE(w.list(kListSwrValue)->currentText(), QString("1.2"));
            QCOMPARE(w.list(kListTot)->currentText(), QString("Off"));
            QCOMPARE(w.list(kListBacklight)->currentText(), QString("Blue"));
            QVERIFY(w.check(kCheckEcho)->isChecked());
            QVERIFY(!w.check(kCheckBusy)->isChecked());
            QVERIFY(!w.check(kCheckLsb)->isChecked() && !w.check(kCheckCw)->isChecked());
            QCOMPARE(w.rxOffsetBox()->text(), QString("-120"));
            // Lists show without storing; a ticked box stores 1; an unticked one keeps its value.
            QCOMPARE(o.RbFrequency, std::int16_t(500));
            QCOMPARE(o.TotIndex, std::int16_t(-32768));
            QCOMPARE(doc().BacklightColor, backlight);
            QCOMPARE(o.Echo, std::int16_t(1));
            QCOMPARE(o.Busy, std::int16_t(7));
            QCOMPARE(o.LsbEnable, std::int16_t(0));
        }
    }

    void reShowDataFollowsAReplacedDocument() {
        newDocument();
        OptionFeaturesWindow w(*m_host);
        doc().OptionSettings.MicGain = 0;
        doc().OptionSettings.HiCut = 1;
        doc().BacklightColor = 4;
        w.showStoredValues();
        QCOMPARE(w.list(kListMicGain)->currentText(), QString("OFF"));
        QVERIFY(w.check(kCheckHiCut)->isChecked());
        QCOMPARE(w.list(kListBacklight)->currentText(), QString("Red"));
        QCOMPARE(doc().OptionSettings.MicGain, std::int16_t(0));
    }

    void optionsSurviveASaveAndOpen() {
        newDocument();
        {
            OptionFeaturesWindow w(*m_host);
            w.list(kListCwSideTone)->setCurrentIndex(270);
            w.list(kListScanResume)->setCurrentIndex(59);
            w.list(kListBacklight)->setCurrentIndex(3);
            w.check(kCheckNbAnl)->click();
            w.check(kCheckPa)->click();
        }
        saveAndReopen();
        OptionFeaturesWindow w(*m_host);
        QCOMPARE(w.list(kListCwSideTone)->currentText(), QString("3000"));
        QCOMPARE(w.list(kListScanResume)->currentText(), QString("60"));
        QCOMPARE(w.list(kListBacklight)->currentText(), QString("Red"));
        QVERIFY(w.check(kCheckNbAnl)->isChecked());
        QVERIFY(!w.check(kCheckPa)->isChecked());
    }

    // --- local information ---------------------------------------------------

    void linesAreStoredWhenLeft() {
        newDocument();
        LocalInformationWindow w(*m_host);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QString("Local Information"));
        QCOMPARE(w.lineBox(1)->text(), QString());
        // The limit is shown before anything is typed, and said to a screen reader.
        for (int line : {1, 2}) {
            QCOMPARE(w.lineBox(line)->placeholderText(), QString("up to 32 characters"));
            QVERIFY(w.lineBox(line)->toolTip().contains("32"));
            QCOMPARE(w.lineBox(line)->accessibleName(), QString("Local Information %1").arg(line));
        }

        const QString full(32, 'W');
        typeInto(w, w.lineBox(1), full + "X");
        QCOMPARE(w.lineBox(1)->text(), full);  // the 33rd character is refused
        QTest::keyClick(w.lineBox(1), Qt::Key_Return);
        QVERIFY(w.lineBox(2)->hasFocus());     // Enter moves on
        QCOMPARE(QByteArray(doc().LocalInformation.Line1.bytes.data(), 32), full.toLatin1());

        typeInto(w, w.lineBox(2), "Hello");
        QTest::keyClick(w.lineBox(2), Qt::Key_Tab);
        QCOMPARE(QByteArray(doc().LocalInformation.Line2.bytes.data(), 32),
                 QByteArray("Hello") + QByteArray(1, '\0') + QByteArray(26, ' '));

        LocalInformationWindow again(*m_host);
        QCOMPARE(again.lineBox(1)->text(), full);
        QCOMPARE(again.lineBox(2)->text(), QString("Hello"));
    }

    void onlyTypedAsciiReachesTheDocument() {
        newDocument();
        LocalInformationWindow w(*m_host);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::clipboard()->setText("PASTED");
        // Characters the radio cannot show are refused, and the user is told which.
        m_host->p.expect(MessageId::LocalLineRefused);
        m_host->p.expect(MessageId::LocalLineRefused);
        typeInto(w, w.lineBox(1), QString::fromUtf8("aé中b"));
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(m_host->p.problems()), QString());
        QCOMPARE(m_host->p.asked().at(1).args, std::vector<std::string>{"中"});
        QCOMPARE(iconOf(m_host->p.asked().at(1)), Icon::Warning);
        // So does a text an input method brings.
        m_host->p.expect(MessageId::LocalLineRefused);
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8("c台"));
        QApplication::sendEvent(w.lineBox(1), &typed);
        QCoreApplication::processEvents();
        QCOMPARE(m_host->p.asked().back().args, std::vector<std::string>{"台"});
        QCOMPARE(w.lineBox(1)->text(), QString("abc"));
        w.lineBox(1)->setText("ab");
        QTest::keyClick(w.lineBox(1), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(w.lineBox(1), Qt::Key_Insert, Qt::ShiftModifier);
        QTest::mouseClick(w.lineBox(1), Qt::MiddleButton);
        QCOMPARE(w.lineBox(1)->text(), QString("ab"));

        w.lineBox(1)->selectAll();
        QTest::keyClick(w.lineBox(1), Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(w.lineBox(1), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(w.lineBox(1)->text(), QString("ab"));
        QCOMPARE(QApplication::clipboard()->text(), QString("PASTED"));

        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), w.lineBox(1)->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w.lineBox(1), &menu);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(!w.lineBox(1)->acceptDrops());

        // A write to the radio commits the box without leaving it.
        w.commitPendingEdit();
        QCOMPARE(doc().LocalInformation.Line1.untilNul(), std::string("ab"));
    }

    void aLineLeftUnchangedKeepsItsBytes() {
        newDocument();
        // A line from a radio: text, NUL, then zeros and a byte above 127.
        auto& line = doc().LocalInformation.Line1;
        line.bytes.fill('\0');
        line.bytes[0] = 'O';
        line.bytes[1] = 'K';
        line.bytes[20] = char(0xE9);
        const RadioDocument before = doc();
        LocalInformationWindow w(*m_host);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        typeInto(w, w.lineBox(1), "");
        QTest::keyClick(w.lineBox(1), Qt::Key_Return);
        w.commitPendingEdit();
        QVERIFY(doc() == before);
    }

    void closingTheWindowCommitsTheLineBeingTyped() {
        newDocument();
        {
            LocalInformationWindow w(*m_host);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            typeInto(w, w.lineBox(2), "abc");
            QVERIFY(w.lineBox(2)->hasFocus());
        }
        QCOMPARE(doc().LocalInformation.Line2.untilNul(), std::string("abc"));
    }

    void localInformationSurvivesASaveAndOpen() {
        newDocument(Language::Chinese);
        {
            LocalInformationWindow w(*m_host);
            QCOMPARE(w.windowTitle(), QString("本机信息"));
            QCOMPARE(w.lineBox(1)->placeholderText(), QString("最多 32 个字符"));
            w.lineBox(1)->setText("Line one");
            w.lineBox(2)->setText(QString(32, '#'));
            w.commitPendingEdit();
            shot(w, "local_information_zh");
        }
        saveAndReopen();
        LocalInformationWindow w(*m_host);
        QCOMPARE(w.lineBox(1)->text(), QString("Line one"));
        QCOMPARE(w.lineBox(2)->text(), QString(32, '#'));
        m_host->s.language.current = Language::English;
        LocalInformationWindow en(*m_host);
        shot(en, "local_information_en");
    }

    // --- as children of the main window -------------------------------------

    void factoriesGiveCommittingChildWindowsThatCloseTheirFrame() {
        newDocument();
        QMdiArea area;
        area.show();
        QWidget* windows[] = {createOptionFeaturesWindow(*m_host, nullptr), createLocalInformationWindow(*m_host, nullptr)};
        for (QWidget* w : windows) {
            QVERIFY(dynamic_cast<PendingEditCommitter*>(w) != nullptr);
            QMdiSubWindow* sub = area.addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
            QPointer<QMdiSubWindow> guard(sub);
            w->findChild<QPushButton*>("closeButton")->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(guard.isNull());
        }
        QVERIFY(area.subWindowList().isEmpty());
    }

    // --- embedded message ----------------------------------------------------

    void embeddedMessageShowsTheRecord() {
        const std::string bandText = "25.615000 - 30.105000 MHz";
        RmgRecord r;
        r.AreaCode = std::string("EU  \0x", 6);
        r.SerialNumber.setNulPadded("SN12345");
        r.ProductionDate.setPadded("2026-01-02");
        r.MaintenanceDate.setNulPadded("2026-03-04");
        r.MaintenanceReason.setNulPadded("Replaced the final stage");
        r.FirmwareVersion = "V310";
        r.ManufactureCode.setNulPadded("B7");
        r.UserCode.setPadded("U001");
        r.DealerCode.setNulPadded("D-42");
        r.StockDate.setNulPadded("2026-02-01");
        r.SellDate.setNulPadded("2026-02-15");
        r.Seller.setNulPadded("Jo");
        r.RadioType = "6351";

        for (Language l : {Language::English, Language::Chinese}) {
            EmbeddedMessageWindow v(bandText, l);
            v.showRecord(r);
            v.show();
            QVERIFY(QTest::qWaitForWindowExposed(&v));
            QVERIFY(v.isModal());
            QCOMPARE(v.box(RmgCaptionId::AreaCode)->text(), QString("EU"));
            QCOMPARE(v.box(RmgCaptionId::SerialNumber)->text(), QString("SN12345"));
            QCOMPARE(v.box(RmgCaptionId::ProductionDate)->text(), QString("2026-01-02      "));
            QCOMPARE(v.box(RmgCaptionId::Version)->text(), QString("V310"));
            QCOMPARE(v.box(RmgCaptionId::UserCode)->text(), QString("U001"));
            QCOMPARE(v.box(RmgCaptionId::Seller)->text(), QString("Jo"));
            QCOMPARE(v.reasonBox()->toPlainText(), QString("Replaced the final stage"));
            QCOMPARE(v.radioTypeList()->count(), 1);
            QCOMPARE(v.radioTypeList()->currentText(), QString("6351"));
            QCOMPARE(v.frequencyList()->count(), 1);
            QCOMPARE(v.frequencyList()->currentText(), QString("25.615000 - 30.105000 MHz"));
            QVERIFY(v.box(RmgCaptionId::DealerCode)->isReadOnly() && v.reasonBox()->isReadOnly());
            // Boxes that only show look it: the window's background, not a box's.
            for (QWidget* box : std::initializer_list<QWidget*>{v.box(RmgCaptionId::AreaCode), v.box(RmgCaptionId::Seller),
                                                                v.box(RmgCaptionId::Version), v.reasonBox()})
                QCOMPARE(box->palette().color(QPalette::Base), v.palette().color(QPalette::Window));
            QVERIFY(v.captionLabel(RmgCaptionId::Seller)->alignment() & Qt::AlignRight);
            QCOMPARE(v.box(RmgCaptionId::Seller)->mapTo(&v, QPoint()).x(),
                     v.box(RmgCaptionId::AreaCode)->mapTo(&v, QPoint()).x());
            if (l == Language::English) {
                QCOMPARE(v.windowTitle(), QString("Embedded Message"));
                QCOMPARE(v.captionLabel(RmgCaptionId::MaintenanceReason)->text(), QString("Maintained\nDescription"));
                QCOMPARE(v.dealerFrame()->title(), QString("Dealer Information"));
                QCOMPARE(v.closeButton()->text(), QString("&Close"));
                shot(v, "embedded_message_en");
            } else {
                QCOMPARE(v.windowTitle(), QString("嵌入信息"));
                QCOMPARE(v.captionLabel(RmgCaptionId::AreaCode)->text(), QString("销售区号"));
                QCOMPARE(v.captionLabel(RmgCaptionId::MaintenanceReason)->text().section('\n', 1), QString());
                QCOMPARE(v.dealerFrame()->title(), QString());
                QCOMPARE(v.closeButton()->text(), QString("关闭(&C)"));
                shot(v, "embedded_message_zh");
            }
            // Refilling from the record replaces whatever was there.
            v.box(RmgCaptionId::Seller)->setText("typed");
            v.showRecord(r);
            QCOMPARE(v.box(RmgCaptionId::Seller)->text(), QString("Jo"));
        }
    }
};

} // namespace zt

QTEST_MAIN(zt::SettingsWindowsTest)
#include "settings_windows_test.moc"
