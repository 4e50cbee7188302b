// The virtual radio's line faults as the PC's end of the pseudo-terminal sees
// them: the bytes that come back for the bytes sent, and how late at the least.
#include "tests/core/wire_literals.h"
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSerialPort>

namespace zt::test {
namespace {

using namespace wire_literals;

/// Reads until `want.size()` bytes are in (more only if they arrive
/// together) or what came differs from `want` already.
Bytes readExpected(QSerialPort& port, const Bytes& want) {
    const auto asBytes = [](const QByteArray& b) { return Bytes(b.begin(), b.end()); };
    const QByteArray got = readUntil(
        port, [&](const QByteArray& b) { return static_cast<std::size_t>(b.size()) >= want.size(); },
        std::to_string(want.size()) + " bytes back from the radio", 30,
        [&](const QByteArray& b) {
            const Bytes g = asBytes(b);
            return g.size() > want.size() || !std::equal(g.begin(), g.end(), want.begin());
        });
    return asBytes(got);
}

struct Step {
    Bytes send;
    Bytes back;
    int atLeastMs = 0; ///< from the first byte sent to the last byte back
};

TEST(RadioLine, FaultsOnTheLine) {
    const Bytes noise = {0x00, 0xFF, 0x13, 0x55};
    struct Case {
        const char* name;
        QStringList options;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"echo: each byte back as it arrives, then the reply",
         {"--fault", "echo"},
         {{kProgram, cat({kProgram, kAcknowledge})},
          {kIdentify, cat({kIdentify, kIdentification})},
          {{0x52, 0x1D}, {0x52, 0x1D}}, // half a request: its echo, no reply yet
          {{0x80, 0x10}, cat({{0x80, 0x10}, kBlock1D80})},
          {kLeave, cat({kLeave, kAcknowledge})}}},
        // Paced, each exchange takes at least its bytes in and out at 10 bits
        // a byte: (7 + 1), (1 + 14), (4 + 21) bytes.
        {"echo at 9600 baud",
         {"--fault", "echo", "--baud", "9600"},
         {{kProgram, cat({kProgram, kAcknowledge}), 8},
          {kIdentify, cat({kIdentify, kIdentification}), 15},
          {kRead1D80, cat({kRead1D80, kBlock1D80}), 26}}},
        // The echo is the cable's: it does not wait behind a late reply. (The
        // reply is late by far more than the turn from one step to the next
        // takes, even on a loaded machine.)
        {"echo ahead of a late reply",
         {"--fault", "echo", "--fault", "late:1:1000"},
         {{kProgram, kProgram}, {kIdentify, cat({kIdentify, kAcknowledge, kIdentification}), 900}}},
        {"garbage before the second reply",
         {"--fault", "garbage:2"},
         {{kProgram, kAcknowledge}, {kIdentify, cat({noise, kIdentification})}, {kAcknowledge, kAcknowledge}}},
        {"every reply late",
         {"--fault", "delay:120"},
         {{kProgram, kAcknowledge, 120}, {kIdentify, kIdentification, 120}}},
        {"the second reply late",
         {"--fault", "late:2:200"},
         {{kProgram, kAcknowledge}, {kIdentify, kIdentification, 200}, {kRead1D80, kBlock1D80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            std::ofstream memory(dir / "radio.img", std::ios::binary);
            memory << std::string(8192, '\xFF');
        }
        RadioProcess radio(QStringList{"--memory", QString::fromStdString((dir / "radio.img").string())} + c.options,
                           dir / "frames.log");
        QSerialPort port(radio.device());
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << radio.device().toStdString();
        for (const Step& s : c.steps) {
            QElapsedTimer clock;
            clock.start();
            port.write(reinterpret_cast<const char*>(s.send.data()), static_cast<qint64>(s.send.size()));
            waitForWritten(port, "a frame to the radio", 30);
            const Bytes got = readExpected(port, s.back);
            EXPECT_EQ(got, s.back);
            EXPECT_GE(clock.elapsed(), s.atLeastMs);
            if (got != s.back) break; // the next steps would wait for bytes that never come
        }
    }
}

} // namespace
} // namespace zt::test
