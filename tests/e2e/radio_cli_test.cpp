// zt640hn-cli against the virtual radio over real pseudo-terminals.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zt::test {
namespace {

using nlohmann::json;

std::vector<int> range(int from, int to, int step) {
    std::vector<int> v;
    for (int a = from; a <= to; a += step) v.push_back(a);
    return v;
}

/// The parts of a document that travel through the radio.
json radioPart(RadioBench& bench, const std::string& file) {
    const CliRun r = bench.cli({"--json", "dump", bench.path(file)}, false);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const json doc = json::parse(r.out);
    return {{"GroupChannelCount", doc["GroupChannelCount"]}, {"Channels", doc["Channels"]},
            {"OptionSettings", doc["OptionSettings"]},      {"BacklightColor", doc["BacklightColor"]},
            {"LocalInformation", doc["LocalInformation"]},   {"Band", doc["Band"]}};
}

TEST(RadioCli, ReadAllAsksEveryBlockAndSavesTheDocument) {
    RadioBench bench;
    const CliRun r = bench.cli({"read", "-o", bench.path("radio.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Read Data Completed."), std::string::npos);
    EXPECT_NE(r.err.find("100%"), std::string::npos);
    EXPECT_EQ(fileBytes(bench.file("radio.dat")).size(), 14536u);
    // The raw image read is in the history, and turns back into the same document.
    const auto reads = bench.readImages();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(fileBytes(reads[0]).size(), 8192u);
    ASSERT_EQ(bench.cli({"image-unpack", QString::fromStdString(reads[0].string()), "-o", bench.path("restored.dat")},
                        false)
                  .exitCode,
              0);
    EXPECT_EQ(radioPart(bench, "radio.dat"), radioPart(bench, "restored.dat"));
    bench.radio().stop();
    EXPECT_EQ(bench.loggedAddresses("52"), range(0x0000, 0x1DC0, 0x40));
}

TEST(RadioCli, WriteAllThenReadAllGivesTheSameDocument) {
    RadioBench bench;
    ASSERT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);
    const CliRun w = bench.cli({"--quiet", "write", bench.path("mine.dat")});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    EXPECT_NE(w.out.find("Write Data Completed."), std::string::npos);
    EXPECT_EQ(w.err, "");
    const CliRun r = bench.cli({"--quiet", "--json", "read", "-o", bench.path("back.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(json::parse(r.out), json({{"written", bench.path("back.dat").toStdString()}}));
    EXPECT_EQ(radioPart(bench, "mine.dat"), radioPart(bench, "back.dat"));
    bench.radio().stop();
    EXPECT_EQ(bench.loggedAddresses("57"), range(0x0010, 0x1DD0, 0x10));
}

TEST(RadioCli, InformationReadAndBandCheck) {
    RadioBench bench({"--band", "1", "--firmware", "V310"});
    const CliRun info = bench.cli({"--json", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const json j = json::parse(info.out);
    EXPECT_EQ(j["RadioModelCode"], "6351");
    EXPECT_EQ(j["FirmwareVersion"], "V310");
    for (const char* key : {"AreaCode", "SerialNumber", "ProductionDate", "MaintenanceDate", "MaintenanceReason",
                            "ManufactureCode", "UserCode", "DealerCode", "StockDate", "SellDate", "Seller"})
        EXPECT_TRUE(j.contains(key)) << key;

    const CliRun band = bench.cli({"band"});
    ASSERT_EQ(band.exitCode, 0) << band.err;
    EXPECT_EQ(band.out, "25.615000 - 30.105000 MHz\n");
    const CliRun adopt = bench.cli({"--yes", "--json", "band"});
    ASSERT_EQ(adopt.exitCode, 0) << adopt.err;
    EXPECT_EQ(json::parse(adopt.out), json({{"band", 1},
                                            {"text", "25.615000 - 30.105000 MHz"},
                                            {"adopted", true},
                                            {"channelsFixed", false}}));
}

TEST(RadioCli, WrongRadioFailsAndLeavesTheFilesAlone) {
    struct Case {
        const char* name;
        QStringList radio;
        bool write;
        const char* message;
    };
    const Case cases[] = {
        {"model", {"--model", "6350"}, false, "Model type is wrong."},
        {"firmware", {"--firmware", "V999"}, false, "incompatible version"},
        {"band on write", {"--band", "1"}, true, "Frequency band type is wrong."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioBench bench(c.radio);
        ASSERT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);
        const auto before = fileBytes(bench.file("mine.dat"));
        const CliRun r = c.write ? bench.cli({"write", bench.path("mine.dat")})
                                 : bench.cli({"read", "-o", bench.path("mine.dat")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(fileBytes(bench.file("mine.dat")), before);
        bench.radio().stop();
        EXPECT_TRUE(bench.loggedAddresses("57").empty());
    }
}

TEST(RadioCli, SilentOrHungUpRadioFailsWithoutAFile) {
    struct Case {
        const char* name;
        QStringList radio;
        QStringList options;
        const char* message;
    };
    const Case cases[] = {
        {"silent", {"--fault", "silent"}, {"--retries", "0", "--no-search"}, "No answer from the radio on "},
        // The line is gone: said as such, and the port is not opened again.
        {"hang-up", {"--fault", "hangup:12"}, {"--retries", "1", "--no-search"},
         "The connection to the radio was lost during the read: nothing read has been kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioBench bench(c.radio);
        const CliRun r = bench.cli(c.options + QStringList{"--quiet", "read", "-o", bench.path("out.dat")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(bench.file("out.dat")));
        EXPECT_TRUE(bench.readImages().empty());
    }
}

TEST(RadioCli, CorruptedAndDroppedRepliesAreRetried) {
    RadioBench clean;
    ASSERT_EQ(clean.cli({"--quiet", "read", "-o", clean.path("clean.dat")}).exitCode, 0);

    RadioBench bench({"--fault", "corrupt:20", "--fault", "drop:41", "--fault", "garbage:60"});
    const CliRun r = bench.cli({"--no-search", "--retries", "3", "read", "-o", bench.path("out.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("No answer from the radio; trying again."), std::string::npos);
    EXPECT_EQ(radioPart(bench, "out.dat"), radioPart(clean, "clean.dat"));
}

} // namespace
} // namespace zt::test

namespace zt::test {
namespace {

TEST(RadioCli, PortsKeepTheirNumbersBetweenRuns) {
    RadioBench bench;
    const CliRun first = bench.cli({"ports"}, false);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const CliRun second = bench.cli({"ports"}, false);
    EXPECT_EQ(first.out, second.out);
    // "NUMBER DEVICE BYID DRIVER USB" lines in rising number order.
    std::istringstream lines(first.out);
    int previous = 0;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int number = 0;
        std::string device, byId, driver, usb;
        EXPECT_TRUE(words >> number >> device >> byId >> driver >> usb) << line;
        EXPECT_GT(number, previous);
        previous = number;
    }
}

} // namespace
} // namespace zt::test
