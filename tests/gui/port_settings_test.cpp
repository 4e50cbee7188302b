// The Communication Port window follows the system's ports.
#include "app/port_settings_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace zt;

class PortSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void selectsTheStoredPortOrTheFirst() {
        std::vector<PortEntry> ports{{1, "ttyS0"}, {4, "ttyUSB0"}};
        PortSettings port;
        struct Case {
            int stored;
            int expected;
        };
        for (const Case c : {Case{3, 1}, Case{4, 4}, Case{12, 1}}) {
            port.portNumber = static_cast<std::int16_t>(c.stored);
            PortSettingsDialog dialog(Language::English, port.portNumber, [&] { return ports; });
            QCOMPARE(dialog.selectedPort(), c.expected);
            MemoryIniStore ini;
            dialog.applyTo(port, ini);
            QCOMPARE(port.portNumber, c.expected);
            QCOMPARE(ini.read("language", "comPort").value_or(""), std::to_string(c.expected));
        }
    }

    void followsPortsThatComeAndGo() {
        std::vector<PortEntry> ports{{2, "ttyUSB0"}, {5, "/dev/ttyUSB1", "usb-Maker_Cable_A1B2-if00-port0"}};
        PortSettings port;
        port.portNumber = 5;
        PortSettingsDialog dialog(Language::English, port.portNumber, [&] { return ports; });
        QCOMPARE(dialog.selectedPort(), 5);
        // The cable is recognised by its maker and serial number beside the device.
        QCOMPARE(dialog.portList()->itemText(1),
                 QStringLiteral("COM5  (/dev/ttyUSB1)  usb-Maker_Cable_A1B2-if00-port0"));
        ports.pop_back(); // the selected adapter is unplugged
        QTRY_COMPARE_WITH_TIMEOUT(dialog.selectedPort(), 2, 3000);
        ports.push_back({7, "ttyACM0"}); // a new one appears; the selection stays
        QTRY_COMPARE_WITH_TIMEOUT(dialog.portList()->count(), 2, 3000);
        QCOMPARE(dialog.selectedPort(), 2);
        ports.clear();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.portList()->count(), 0, 3000);
        QCOMPARE(dialog.selectedPort(), 0);
        MemoryIniStore ini;
        dialog.applyTo(port, ini);
        QCOMPARE(port.portNumber, 0);
        QVERIFY(!ini.read("language", "comPort").has_value());
    }

    void findCableSelectsThePortThatAppears() {
        std::vector<PortEntry> ports{{1, "ttyS0"}, {3, "/dev/ttyUSB0", "usb-Old_Cable-if00-port0"}};
        PortSettingsDialog dialog(Language::Chinese, 1, [&] { return ports; });
        dialog.show();
        QTest::mouseClick(dialog.findButton(), Qt::LeftButton);
        QCOMPARE(dialog.findStep()->text(), QStringLiteral("请拔下写频线，然后按“下一步”"));
        QTest::mouseClick(dialog.nextButton(), Qt::LeftButton);
        QCOMPARE(dialog.findStep()->text(), QStringLiteral("请插上写频线，然后按“下一步”"));
        QTest::mouseClick(dialog.nextButton(), Qt::LeftButton); // nothing new yet
        QVERIFY(dialog.findStep()->isVisible());
        QCOMPARE(dialog.selectedPort(), 1);
        ports.push_back({6, "/dev/ttyUSB1", "usb-Maker_Cable_A1B2-if00-port0"});
        QTest::mouseClick(dialog.nextButton(), Qt::LeftButton);
        QCOMPARE(dialog.selectedPort(), 6);
        QVERIFY(!dialog.findStep()->isVisible());
        QVERIFY(dialog.findButton()->isVisible());
        MemoryIniStore ini;
        PortSettings port;
        dialog.applyTo(port, ini);
        QCOMPARE(port.portNumber, 6);
    }

    void keepsTheCableChoice() {
        std::vector<PortEntry> ports{{1, "ttyS0"}};
        for (Language language : {Language::English, Language::Chinese}) {
            PortSettings port;
            port.cable = static_cast<std::int16_t>(Cable::DtrOff);
            PortSettingsDialog dialog(language, 1, [&] { return ports; });
            dialog.setCable(port.cable);
            QCOMPARE(dialog.cableList()->count(), kCableChoices);
            QCOMPARE(dialog.cableList()->currentText(),
                     language == Language::English ? QStringLiteral("DTR off") : QStringLiteral("DTR 关"));
            dialog.cableList()->setCurrentIndex(static_cast<int>(Cable::BothOff));
            MemoryIniStore ini;
            dialog.applyTo(port, ini);
            QCOMPARE(port.cable, static_cast<std::int16_t>(Cable::BothOff));
            QCOMPARE(ini.read("language", "Cable").value_or(""), std::string("3"));
        }
    }
};

QTEST_MAIN(PortSettingsTest)
#include "port_settings_test.moc"
