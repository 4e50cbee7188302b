// The serial adapter, the port numbering and the runner on a real
// pseudo-terminal, with a scripted radio on the master side.
#include "ports/port_list_qt.h"
#include "ports/serial_port_qt.h"
#include "ports/transfer_runner_qt.h"
#include "tests/core/transfer_harness.h"
#include "tests/support/test_app.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zt::test {
namespace {

/// Runs the event loop until `done` holds, for at most `seconds`; a failure
/// names `what` when it never does.
bool waitFor(const std::function<bool()>& done, const std::string& what, int seconds = 30) {
    // The deadline is set once, so the total wait is limited however many loop passes there are.
    QDeadlineTimer deadline(std::chrono::seconds{seconds});
    while (!done()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "gave up after " << seconds << " s waiting for " << what;
            return false;
        }
        // Each pass delivers pending Qt events for up to 10 ms, which is what runs the
        // pseudo-terminal notifier, the serial port's reads and the runner's signals; the short
        // sleep keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ::usleep(1000);
    }
    return true;
}

/// The radio end of a pseudo-terminal: requests are parsed as they arrive
/// and answered by a ScriptedRadio; each reply is written in two pieces so
/// that the receiving side sees it split.
class PtyRadio {
public:
    ScriptedRadio radio;

    // Opens the master side with O_NOCTTY so that the test process does not take it as its
    // controlling terminal; grantpt and unlockpt must come before the slave named by ptsname can
    // be opened by the code under test.
    PtyRadio() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(m_master);
        unlockpt(m_master);
        m_device = QString::fromLocal8Bit(ptsname(m_master));
        // Non-blocking, so the read in onReadable, and the direct reads in the tests, return at
        // once when nothing is waiting instead of hanging.
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        // The notifier fires only while the event loop runs, which is why every wait in these
        // tests goes through processEvents.
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { onReadable(); });
    }
    int master() const { return m_master; }
    /// Only the scripted radio answers when this is on.
    bool answering = true;

    // The destructor calls hangUp even after a test has already done so; the m_master check makes
    // the second call do nothing.
    ~PtyRadio() { hangUp(); }
    /// Closes the radio's end, as a peer that hangs up.
    void hangUp() {
        // The notifier is dropped before the descriptor is closed, so it never watches a closed or
        // reused descriptor.
        m_notifier.reset();
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }
    const QString& device() const { return m_device; }

private:
    // Reads whatever is waiting, keeps it in m_buffer across calls, and answers every complete
    // request found at its front.
    void onReadable() {
        std::uint8_t chunk[512];
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        // When answering is off, the bytes are still read off the master but are dropped rather
        // than buffered, so they never turn into requests later.
        if (n <= 0 || !answering) return;
        m_buffer.insert(m_buffer.end(), chunk, chunk + n);
        for (;;) {
            // takeRequest looks only at the front of the buffer; Incomplete means more bytes must
            // arrive, so the loop waits for the next read, while a chunk that holds several
            // requests is answered one request at a time.
            const zt::radio::wire::Taken req = zt::radio::wire::takeRequest(m_buffer);
            if (req.request == zt::radio::wire::Request::Incomplete) break;
            const auto size = static_cast<std::ptrdiff_t>(req.size);
            const Bytes frame(m_buffer.begin(), m_buffer.begin() + size);
            // The request's bytes are cut off the front of the buffer, so the next pass parses
            // whatever follows them.
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + size);
            if (auto reply = radio.handle(frame)) {
                // The reply is split in two, for example 5 bytes as 2 and then 3, so the port
                // under test has to put the pieces back together.
                const std::size_t half = reply->size() / 2;
                ::write(m_master, reply->data(), half);
                ::write(m_master, reply->data() + half, reply->size() - half);
            }
        }
    }

    int m_master = -1;
    QString m_device;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Bytes m_buffer;
};

// Gives each runner test a session rooted in a fresh temporary folder, an empty image and
// information record, and a scripted prompter.
struct RunnerFixture {
    TempDir dir;
    Session session;
    image::RadioImage image{};
    RmgRecord information;
    ScriptedPrompter prompter;

    RunnerFixture() {
        testApp();
        session.paths.root = dir.path();
        session.versions.pairs.push_back({"V310", "V310"});
        applyNewDocumentDefaults(session.ws.doc, session.ws.band, "20260101");
    }

    // Connects to finished before starting, so that a transfer which ends at once is not missed;
    // when start refuses, nothing is waited for and lastResult is returned as it stands.
    link::TransferResult run(link::TransferRunnerQt& runner, link::TransferKind kind) {
        bool finished = false;
        const auto connection =
            QObject::connect(&runner, &link::TransferRunnerQt::finished, [&finished] { finished = true; });
        if (runner.start(kind)) waitFor([&] { return finished; }, "the transfer to finish", 60);
        QObject::disconnect(connection);
        return runner.lastResult();
    }
};

TEST(TransferRunner, ReadsAndWritesARadioOnAPseudoTerminal) {
    RunnerFixture f;
    PtyRadio radio;
    link::TransferRunnerQt runner(f.session, f.image, f.information, f.prompter);
    runner.setDevice(radio.device());
    std::vector<int> progress;
    QObject::connect(&runner, &link::TransferRunnerQt::progressChanged, [&](int p) { progress.push_back(p); });

    // Expectations are matched in order: first the confirmation, answered Ok, then the completion
    // message.
    f.prompter.expect(MessageId::ConfirmRead, Answer::Ok);
    f.prompter.expect(MessageId::ReadDone);
    ASSERT_TRUE(f.run(runner, link::TransferKind::ReadAll).ok()) << f.prompter.problems();
    // After the read, the image's first 0x1E00 bytes equal the scripted radio's memory.
    EXPECT_TRUE(std::equal(f.image.begin(), f.image.begin() + 0x1E00, radio.radio.memory.begin()));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_FALSE(runner.busy());

    f.prompter.expect(MessageId::ConfirmWrite, Answer::Ok);
    f.prompter.expect(MessageId::WriteDone);
    ASSERT_TRUE(f.run(runner, link::TransferKind::WriteAll).ok()) << f.prompter.problems();
    // The write is checked only over offsets 0x10 to 0x1DE0 of the image and of the radio's
    // memory.
    EXPECT_TRUE(std::equal(f.image.begin() + 0x10, f.image.begin() + 0x1DE0, radio.radio.memory.begin() + 0x10));
    EXPECT_EQ(f.prompter.problems(), "");
}

TEST(SerialPort, HandsOverOnlyOnceTheAwaitedLengthIsThere) {
    testApp();
    PtyRadio radio;
    radio.answering = false;
    link::PortListQt ports(QString{});
    link::SerialPortQt line(ports);
    std::vector<Bytes> delivered;
    line.setReceiver([&](std::span<const std::uint8_t> b) { delivered.emplace_back(b.begin(), b.end()); });
    link::PortFailure why;
    ASSERT_TRUE(line.open({{0, 0, 2}, radio.device().toStdString()}, why));
    EXPECT_EQ(line.port().stopBits(), QSerialPort::TwoStop);
    EXPECT_EQ(line.port().baudRate(), 9600);
    line.setReceiveThreshold(5);

    const std::uint8_t head[] = {'W', 0x1F, 0x00}, tail[] = {0x00, 0x1F};
    ASSERT_EQ(::write(radio.master(), head, 3), 3);
    // The three bytes are in, still with the system (which wakes the port
    // only for the bytes missing) or read by Qt.
    ASSERT_TRUE(waitFor(
        [&] {
            // The bytes may still be in the system's queue (FIONREAD on the port's descriptor) or
            // already in Qt's buffer; counting both shows that all three arrived, wherever they
            // are.
            int queued = 0;
            ::ioctl(static_cast<int>(line.port().handle()), FIONREAD, &queued);
            return queued + line.port().bytesAvailable() >= 3;
        },
        "three bytes at the port"));
    // One more pass of the event loop, so any early hand-over of the three bytes would already
    // have happened before the check below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered.empty());
    ASSERT_EQ(::write(radio.master(), tail, 2), 2);
    ASSERT_TRUE(waitFor([&] { return !delivered.empty(); }, "the five bytes to be handed over"));
    // The five bytes come in one call, not as a piece of 3 and a piece of 2.
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], (Bytes{'W', 0x1F, 0x00, 0x00, 0x1F}));

    // Written frames reach the other end as they are.
    const Bytes frame = link::frames::readBlockFrame(0x1D80, 64);
    line.write(frame);
    Bytes got(frame.size());
    std::size_t have = 0;
    // (Read here without the event loop, which would hand the bytes to the radio's notifier.)
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The master is non-blocking, so a read with nothing waiting fails, and the loop sleeps and
    // tries again until the frame is complete or 30 seconds have passed.
    while (have < got.size() && std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = ::read(radio.master(), got.data() + have, got.size() - have);
        if (n > 0) have += static_cast<std::size_t>(n);
        else ::usleep(1000);
    }
    ASSERT_EQ(have, got.size()) << "gave up waiting for the frame at the other end";
    EXPECT_EQ(got, frame);
}

TEST(SerialPort, CountsWhatItThrowsAwayAndClosesWhenTheOtherEndHangsUp) {
    testApp();
    PtyRadio radio;
    radio.answering = false;
    link::PortListQt ports(QString{});
    link::SerialPortQt line(ports);
    link::PortFailure why;
    ASSERT_TRUE(line.open({{0, 0, 1}, radio.device().toStdString()}, why));
    const auto waiting = [&] {
        int queued = 0;
        ::ioctl(static_cast<int>(line.port().handle()), FIONREAD, &queued);
        return queued + line.port().bytesAvailable();
    };

    // What waits unread is thrown away by clear() and counted.
    const std::uint8_t stray[] = {0x55, 0x13};
    // A threshold of 64 is far above the 2 stray bytes, so they stay waiting rather than being
    // handed over.
    line.setReceiveThreshold(64);
    ASSERT_EQ(::write(radio.master(), stray, 2), 2);
    ASSERT_TRUE(waitFor([&] { return waiting() >= 2; }, "two stray bytes at the port"));
    // clear reports how many bytes it threw away: 2 the first time, and 0 when called again on an
    // empty port.
    EXPECT_EQ(line.clear(), 2u);
    EXPECT_EQ(line.clear(), 0u);

    // The other end hangs up: the port closes by itself, at once (a
    // terminal that hung up reads as end of file, again and again).
    radio.hangUp();
    // Only 5 seconds here, because the port is expected to close as soon as the end of file is
    // seen.
    EXPECT_TRUE(waitFor([&] { return !line.isOpen(); }, "the port to close after the hang-up", 5));
}

// With the scripted radio silent, the runner asks the no-answer question; answering Cancel ends
// the band check as Failed, with no other prompt.
TEST(TransferRunner, SilentRadioEndsInTheRetryQuestionAndFails) {
    RunnerFixture f;
    PtyRadio radio;
    radio.radio.silent = true;
    link::TransferRunnerQt runner(f.session, f.image, f.information, f.prompter);
    runner.setDevice(radio.device());
    runner.setSearchEnabled(false);
    f.prompter.expect(MessageId::NoAnswer, Answer::Cancel);
    const auto r = f.run(runner, link::TransferKind::BandCheck);
    EXPECT_EQ(r.outcome, link::TransferOutcome::Failed);
    EXPECT_EQ(f.prompter.problems(), "");
}

TEST(TransferRunner, PortThatCannotOpenSaysWhyInTheCatalogue) {
    RunnerFixture f;
    link::TransferRunnerQt runner(f.session, f.image, f.information, f.prompter);
    // The path names nothing in the temporary folder, so opening it fails with the device-missing
    // reason.
    runner.setDevice(QString::fromStdString((f.dir.path() / "no-such-tty").string()));
    f.prompter.expect(MessageId::PortErrorWithReason);
    const auto r = f.run(runner, link::TransferKind::ReadInformation);
    EXPECT_EQ(r.outcome, link::TransferOutcome::PortError);
    EXPECT_EQ(r.portError, link::PortFailure{MessageId::PortDeviceMissing});
    ASSERT_EQ(f.prompter.asked().size(), 1u);
    // The prompt keeps its failure reason, so it can be rendered again later in another language,
    // here as the heading and the reason joined by \r\n.
    EXPECT_EQ(renderPrompt(f.prompter.asked()[0], Language::Chinese),
              "无法打开通信端口。\r\n该端口的设备不存在：适配器可能已被拔出。");
}

TEST(SerialPort, ADeviceAnotherProgramHoldsIsInUseNotForbidden) {
    testApp();
    PtyRadio radio;
    TempDir dir;
    // Both ports share one list, which is backed by a settings file in the temporary folder.
    const link::PortListQt ports(QString::fromStdString((dir.path() / "mysetup.ini").string()));
    link::SerialPortQt first(ports), second(ports);
    link::SerialSettings s{{0, 0, 1}, radio.device().toStdString()};
    link::PortFailure why;
    ASSERT_TRUE(first.open(s, why));
    // The first port still holds the pseudo-terminal, so the second one must report it as in use
    // rather than forbidden.
    EXPECT_FALSE(second.open(s, why));
    EXPECT_EQ(why, link::PortFailure{MessageId::PortInUse});
    // With the device cleared, the port is looked up by its number, and number 200 is not in the
    // list.
    s.device.clear();
    s.portNumber = 200; // no port has it
    EXPECT_FALSE(second.open(s, why));
    EXPECT_EQ(why, link::PortFailure{MessageId::PortNotListed});
}

TEST(SerialPort, EveryQtErrorHasACatalogueReason) {
    using E = QSerialPort::SerialPortError;
    // Lack of permission comes with a second catalogue message, the hint about joining dialout,
    // which the rendering at 353 adds as a further line.
    const link::PortFailure noPermission{MessageId::PortNoPermission, MessageId::PortJoinDialout};
    const struct {
        E error;
        bool mayUse;
        link::PortFailure why;
    } cases[] = {
        {E::DeviceNotFoundError, true, {MessageId::PortDeviceMissing}},
        {E::PermissionError, false, noPermission},
        {E::PermissionError, true, {MessageId::PortInUse}}, // a lock held by another program
        {E::OpenError, true, {MessageId::PortInUse}},
        {E::UnsupportedOperationError, true, {MessageId::PortSettingsRejected}},
        {E::ResourceError, true, {MessageId::PortOtherFault}},
        {E::UnknownError, true, {MessageId::PortOtherFault}},
    };
    // PermissionError maps two ways: with mayUse false it is a missing permission, and with mayUse
    // true it is taken as another program's lock, the same as OpenError.
    for (const auto& c : cases) EXPECT_EQ(link::portFailureFor(c.error, c.mayUse), c.why) << int(c.error);
    const Prompt shown{MessageId::PortErrorWithReason, Icon::Critical, Buttons::Ok, {}, {}, noPermission};
    EXPECT_EQ(renderPrompt(shown, Language::English),
              "Cannot Open Communication Port.\r\nYou have no permission to use this port.\r\n"
              "Join the dialout group with: sudo usermod -aG dialout $USER (then log out and log in again).");
}

TEST(PortList, NumbersStayWithTheirDevicesAcrossRuns) {
    testApp();
    TempDir dir;
    const QString ini = QString::fromStdString((dir.path() / "mysetup.ini").string());
    const QString byId = QString::fromStdString((dir.path() / "by-id").string());
    QDir().mkpath(byId);
    // Makes an empty file under the given name, which is enough for the list to take it as a
    // device.
    auto device = [&](const char* name) {
        const QString path = QString::fromStdString((dir.path() / name).string());
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    };
    const QString usbA = device("ttyUSB0"), usbB = device("ttyUSB1"), plain = device("ttyS0");
    // Only the two USB devices get by-id links, so ttyS0 keeps its plain file name as its stable
    // name and, by the check at 383, shows no adapter name.
    QFile::link(usbA, byId + "/usb-Maker_Cable_A-if00-port0");
    QFile::link(usbB, byId + "/usb-Maker_Cable_B-if00-port0");

    // Builds a new list on each call from the same ini file, so any number that carries over
    // between calls must come from that file; with system enumeration off, only the devices passed
    // in are listed.
    auto numbers = [&](QStringList devices) {
        link::PortListQt list(ini, byId);
        list.setSystemEnumeration(false);
        for (const auto& d : devices) list.addExtraDevice(d);
        std::map<QString, int> out;
        QStringList order;
        for (const auto& p : list.ports()) {
            out[p.stableName] = p.number;
            order << p.stableName;
            // The adapter's name is there for the user only where the system gives one.
            EXPECT_EQ(p.adapter, p.stableName.startsWith("usb-") ? p.stableName : QString()) << p.device.toStdString();
        }
        return std::pair{out, order};
    };
    // On a first run, numbers follow the order the devices were given: B gets 1, ttyS0 gets 2, A
    // gets 3.
    const auto first = numbers({usbB, plain, usbA}).first;
    EXPECT_EQ(first.at("usb-Maker_Cable_B-if00-port0"), 1);
    EXPECT_EQ(first.at("ttyS0"), 2);
    EXPECT_EQ(first.at("usb-Maker_Cable_A-if00-port0"), 3);

    // Cable B now shows up under another device node, cable A is gone, and
    // a new device gets the smallest number nobody holds.
    QFile::remove(byId + "/usb-Maker_Cable_B-if00-port0");
    const QString moved = device("ttyUSB7");
    // B's by-id name now points at ttyUSB7, and since numbers follow the stable name, B keeps 1.
    QFile::link(moved, byId + "/usb-Maker_Cable_B-if00-port0");
    const QString fresh = device("ttyACM0");
    const auto [second, order] = numbers({fresh, plain, moved});
    EXPECT_EQ(second.at("usb-Maker_Cable_B-if00-port0"), 1);
    EXPECT_EQ(second.at("ttyS0"), 2);
    // ttyACM0 gets 4, not 3, because numbers 1 to 3 are still held, 3 by cable A even though it is
    // gone.
    EXPECT_EQ(second.at("ttyACM0"), 4);
    // The list comes out sorted by number, not in the order the devices were added.
    EXPECT_EQ(order, (QStringList{"usb-Maker_Cable_B-if00-port0", "ttyS0", "ttyACM0"}));
}

TEST(PortList, PortArgumentsAndFlowControl) {
    struct Case {
        const char* text;
        bool valid;
        int number;
        const char* device;
    };
    // COMn, in any letter case, or a bare number selects a port by number; a path selects that
    // device with number 0; an empty argument and "300" are rejected.
    const Case cases[] = {{"COM3", true, 3, ""},        {"com12", true, 12, ""}, {"7", true, 7, ""},
                          {"/dev/pts/4", true, 0, "/dev/pts/4"}, {"", false, 0, ""},  {"300", false, 0, ""}};
    for (const auto& c : cases) {
        const auto p = link::parsePortArgument(c.text);
        ASSERT_EQ(p.has_value(), c.valid) << c.text;
        if (!p) continue;
        EXPECT_EQ(p->number, c.number) << c.text;
        EXPECT_EQ(p->device, QString(c.device)) << c.text;
    }
    // Binary data never runs under XON/XOFF: 1 opens as 0, 3 as 2.
    EXPECT_EQ(link::flowControlFor(0), QSerialPort::NoFlowControl);
    EXPECT_EQ(link::flowControlFor(1), QSerialPort::NoFlowControl);
    EXPECT_EQ(link::flowControlFor(2), QSerialPort::HardwareControl);
    EXPECT_EQ(link::flowControlFor(3), QSerialPort::HardwareControl);
}

} // namespace
} // namespace zt::test
