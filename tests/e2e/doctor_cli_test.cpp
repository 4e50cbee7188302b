// doctor and ports against the virtual radio.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zt::test {
namespace {

using nlohmann::json;

TEST(DoctorCli, NamesTheProgramHoldingThePortAndTheRadioThatAnswers) {
    RadioBench bench({"--band", "1"});
    // A second program with the radio's terminal open.
    QProcess holder;
    holder.setStandardInputFile(bench.radio().device());
    holder.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    waitForStart(holder, "sleep");
    const qint64 holderId = holder.processId();
    const CliRun r = bench.cli({"--json", "doctor"});
    holder.kill();
    holder.waitForFinished(5000);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json answer = json::parse(r.out);
    EXPECT_EQ(answer["radio"], json({{"model", "6351"}, {"firmware", "V310"}, {"band", 1}}));
    std::vector<std::string> checks;
    for (const json& f : answer["findings"]) checks.push_back(f["check"]);
    EXPECT_EQ(checks, (std::vector<std::string>{"device", "access", "busy", "thieves", "adapter", "radio"}));
    const json busy = answer["findings"][2];
    EXPECT_EQ(busy["level"], "problem");
    EXPECT_NE(busy["text"].get<std::string>().find("sleep (process " + std::to_string(holderId)),
              std::string::npos)
        << busy;
}

TEST(DoctorCli, ASilentRadioOrAMissingDeviceIsAProblemAndExitsOne) {
    RadioBench bench({"--fault", "silent"});
    const CliRun silent = bench.cli({"--lang", "zh", "doctor"});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_NE(silent.out.find("problem: 在 " + bench.radio().device().toStdString()), std::string::npos) << silent.out;
    const CliRun missing = bench.cli({"--port", "/dev/no-such-cable", "--json", "doctor"}, false);
    EXPECT_EQ(missing.exitCode, 1);
    const json answer = json::parse(missing.out);
    EXPECT_EQ(answer["radio"], nullptr);
    EXPECT_EQ(answer["findings"][0]["level"], "problem");
    EXPECT_EQ(answer["findings"][0]["check"], "device");
}

TEST(DoctorCli, PortsProbeSaysWhichPortHasARadio) {
    RadioBench bench;
    const CliRun r = bench.cli({"--json", "ports", "--probe"}, false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json answer = json::parse(r.out);
    for (const json& p : answer["ports"]) {
        for (const char* key : {"number", "device", "byId", "driver", "usb", "radio"}) EXPECT_TRUE(p.contains(key)) << key;
    }
}

} // namespace
} // namespace zt::test
