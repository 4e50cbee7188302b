// zt640hn-cli against the virtual radio when the line misbehaves or the user
// stops a transfer.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <atomic>
#include <csignal>
#include <regex>
#include <thread>

namespace zt::test {
namespace {

/// The radio's frame log as (direction, hex bytes) pairs.
std::vector<std::pair<std::string, std::string>> frameLog(const RadioBench& bench) {
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream log(bench.file("frames.log"));
    std::string line;
    const std::regex form(R"(\d+ (RX|TX) (.*))");
    std::smatch m;
    while (std::getline(log, line))
        if (std::regex_match(line, m, form)) out.emplace_back(m[1], m[2]);
    return out;
}

/// The last frame the radio received is 'E', and it was answered.
void expectLeftProgramming(const RadioBench& bench) {
    const auto log = frameLog(bench);
    const auto lastRx = std::find_if(log.rbegin(), log.rend(), [](const auto& f) { return f.first == "RX"; });
    ASSERT_NE(lastRx, log.rend());
    EXPECT_EQ(lastRx->second, "45");
    EXPECT_EQ(log.back(), (std::pair<std::string, std::string>{"TX", "06"}));
}

TEST(LineCli, AnEchoingCableAndNoiseBeforeRepliesCostNoRetry) {
    const QStringList noise{"--fault", "garbage:1", "--fault", "garbage:4", "--fault", "garbage:5",
                            "--fault", "garbage:60", "--fault", "garbage:243"};
    struct Case {
        const char* name;
        QStringList faults;
    };
    const Case cases[] = {
        {"echo", {"--fault", "echo"}},
        {"noise before several replies", noise},
        {"echo and noise", QStringList{"--fault", "echo"} + noise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir radioDir;
        const auto memoryFile = radioDir / "radio.img";
        RadioBench bench(QStringList{"--memory", QString::fromStdString(memoryFile.string())} + c.faults);
        // Any retry question would end the transfer: none may be needed.
        const QStringList strict{"--quiet", "--no-search", "--retries", "0"};
        const CliRun read = bench.cli(strict + QStringList{"read", "-o", bench.path("radio.dat")});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        // The radio keeps its memory in the file when it leaves programming.
        const auto memory = fileBytes(memoryFile);
        const auto reads = bench.readImages();
        ASSERT_EQ(reads.size(), 1u);
        const auto image = fileBytes(reads[0]);
        ASSERT_EQ(memory.size(), 8192u);
        // All a read-all asks for, but the identification the radio sent in place of 0x1D90-0x1D9D.
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0x1D90, memory.begin()));
        EXPECT_TRUE(std::equal(image.begin() + 0x1D9E, image.begin() + 0x1E00, memory.begin() + 0x1D9E));

        ASSERT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);
        const CliRun write = bench.cli(strict + QStringList{"--verify", "write", bench.path("mine.dat")});
        ASSERT_EQ(write.exitCode, 0) << write.err;
        // The radio read back holds what was written.
        EXPECT_NE(write.out.find("Verify Data Completed."), std::string::npos);
        bench.radio().stop();

        // One "PROGRAM" for the read, one for the write and one for its read-back.
        const auto log = frameLog(bench);
        EXPECT_EQ(std::count(log.begin(), log.end(), std::pair<std::string, std::string>{"RX", "50 52 4F 47 52 41 4D"}),
                  3);
    }
}

TEST(LineCli, InterruptingAReadLeavesTheRadioOutOfProgramming) {
    // SIGHUP: the terminal the program ran in was closed.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        RadioBench bench({"--baud", "9600"});
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), bench.path("data"));
        cli.setProcessEnvironment(env);
        cli.start(programPath("zt640hn-cli"),
                  {"--root", bench.path("root"), "--port", bench.radio().device(), "read", "-o", bench.path("out.dat")});
        ASSERT_TRUE(waitForStart(cli, "zt640hn-cli read"));
        cli.setReadChannel(QProcess::StandardError);
        // Stop it once the read is under way.
        QByteArray err = readUntil(
            cli, [](const QByteArray& got) { return got.contains("5%\n"); }, "5% of the read", 60);
        ASSERT_EQ(cli.state(), QProcess::Running) << err.toStdString();
        ::kill(static_cast<pid_t>(cli.processId()), signal);
        waitForEnd(cli, "zt640hn-cli read after the signal", 30);
        err += cli.readAllStandardError();

        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), 1);
        EXPECT_TRUE(err.contains("Transfer Cancelled.")) << err.toStdString();
        EXPECT_FALSE(std::filesystem::exists(bench.file("out.dat")));
        EXPECT_TRUE(bench.readImages().empty());
        bench.radio().stop();
        expectLeftProgramming(bench);
    }
}

TEST(LineCli, APortThatHungUpMidWriteIsNeverOpenedAgain) {
    // The port is a link that, once the first radio has hung up, leads to a
    // second one: as a reused terminal number or an adapter plugged back in
    // under the same name would.
    struct Case {
        const char* lang;
        const char* said;
    };
    const Case cases[] = {
        {"en", "The connection to the radio was lost during the write: the radio may be half-written."},
        {"zh", "写入过程中与对讲机的连接中断：对讲机可能只写入了一部分。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        RadioBench bench({"--fault", "hangup:100"}); // 100 frames answered, the write's 95th block among them
        RadioProcess second({}, bench.file("second.log"));
        const auto port = bench.file("port");
        std::filesystem::create_symlink(bench.radio().device().toStdString(), port);
        ASSERT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);

        std::atomic<bool> done = false;
        std::thread relink([&] {
            // Once the first radio has answered its last frame (one line each way).
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!done && frameLog(bench).size() < 200 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto next = bench.file("next");
            std::filesystem::create_symlink(second.device().toStdString(), next);
            std::filesystem::rename(next, port);
        });
        // Not quiet: a retry question would be printed.
        const CliRun write = bench.cli(
            {"--lang", c.lang, "--port", QString::fromStdString(port.string()), "write", bench.path("mine.dat")}, false);
        done = true;
        relink.join();
        second.stop();

        EXPECT_EQ(write.exitCode, 1);
        EXPECT_NE(write.err.find(c.said), std::string::npos) << write.err;
        // Said at once: no retry before it, no port error.
        EXPECT_EQ(write.err.find("Cannot Open"), std::string::npos) << write.err;
        EXPECT_EQ(write.err.find("trying again"), std::string::npos) << write.err;
        EXPECT_EQ(write.err.find("再次尝试"), std::string::npos) << write.err;
        EXPECT_EQ(write.out, "");
        EXPECT_EQ(fileBytes(bench.file("second.log")).size(), 0u) << "the second radio was reached";
    }
}

TEST(LineCli, AFloodOfAcknowledgesIsNoWrittenRadio) {
    // The peer acknowledges 20 written blocks, then only sends 06 every 10 ms.
    RadioBench bench({"--fault", "ackflood:20"});
    ASSERT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);
    const CliRun write = bench.cli({"--quiet", "--retries", "0", "write", bench.path("mine.dat")});
    EXPECT_EQ(write.exitCode, 1) << write.err;
    EXPECT_EQ(write.out.find("Write Data Completed."), std::string::npos) << write.out;
    // The radio was read back after the write: the read-back's "PROGRAM" is the second.
    bench.radio().stop();
    const auto log = frameLog(bench);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::pair<std::string, std::string>{"RX", "50 52 4F 47 52 41 4D"}),
              2);
}

TEST(LineCli, HandshakingWithXonXoffStillReadsEveryByte) {
    // Every byte value is in the radio, 0x11 and 0x13 (XON, XOFF) in every block.
    TempDir images;
    std::vector<std::uint8_t> memory(8192);
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i % 2 ? 0x11 + i % 3 : i);
    std::ofstream(images / "radio.img", std::ios::binary)
        .write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
    RadioBench bench({"--memory", QString::fromStdString((images / "radio.img").string())});
    const auto ini = bench.file("root") / "language" / "mysetup.ini";
    std::ofstream(ini) << "[language]\nCurrentLanguage=1\nHandshaking=1\nIsFirstRun=0\nStopBit=1\ncomPort=1\n";

    const CliRun r = bench.cli({"--quiet", "--no-search", "--retries", "0", "read", "-o", bench.path("out.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto reads = bench.readImages();
    ASSERT_EQ(reads.size(), 1u);
    const auto read = fileBytes(reads[0]);
    // All that a read-all asks for, but the identification the radio sent in place of 0x1D90-0x1D9D.
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 0x1D90, memory.begin()));
    EXPECT_TRUE(std::equal(read.begin() + 0x1D9E, read.begin() + 0x1E00, memory.begin() + 0x1D9E));
    // The setting stays as the user chose it.
    std::ifstream settings(ini);
    const std::string text{std::istreambuf_iterator<char>(settings), {}};
    EXPECT_NE(text.find("Handshaking=1"), std::string::npos) << text;
}

} // namespace
} // namespace zt::test
