// The command line when the cable the settings remember is gone and another
// is plugged in. The program runs in-process so that its port list can be
// given a by-id folder of the test's own, in which the virtual radio's
// terminal stands for the one cable plugged in.
#include "cli/cli_run.h"
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zt::test {
namespace {

namespace fs = std::filesystem;

std::string readAll(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
    std::fclose(f);
    return text;
}

struct InProcess {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CableOffer : public ::testing::Test {
protected:
    RadioBench bench;
    fs::path byId = bench.dir / "by-id";
    std::string gone = (byId / "usb-Old_Cable_A1-if00-port0").string();
    std::string plugged = (byId / "usb-New_Cable_B2-if00-port0").string();

    void SetUp() override {
        fs::create_directories(byId);
        fs::create_symlink(bench.radio().device().toStdString(), plugged);
        qputenv("XDG_DATA_HOME", bench.path("data").toUtf8());
        // The settings remember a cable at port 9 that is not plugged in.
        std::ofstream(bench.file("root") / "language" / "mysetup.ini")
            << "[language]\nCurrentLanguage=1\ncomPort=9\ncomPortById=" << gone << "\n";
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    InProcess run(const std::vector<std::string>& args) {
        std::vector<std::string> all{"--root", bench.file("root").string()};
        all.insert(all.end(), args.begin(), args.end());
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        cli::PortPlaces places;
        places.system = false;
        places.byIdDir = byId.string();
        places.devices = {bench.radio().device().toStdString()};
        const int rc = cli::runCli(all, out, err, places);
        return {rc, readAll(out), readAll(err)};
    }
};

TEST_F(CableOffer, WithoutYesTheCommandNamesThePortToChooseAndSendsNothing) {
    const InProcess r = run({"info"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("The cable " + gone + " is not plugged in. The cable " + plugged + " is: choose it with --port "),
              std::string::npos)
        << r.err;
    bench.radio().stop();
    EXPECT_TRUE(bench.loggedAddresses("52").empty());
}

TEST_F(CableOffer, WithYesThePluggedCableIsUsedAndSaid) {
    const InProcess r = run({"--yes", "--json", "read", "-o", bench.path("radio.dat").toStdString()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("The cable " + gone + " is not plugged in; using the cable " + plugged + " that is."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(fileBytes(bench.file("radio.dat")).size(), 14536u);
}

TEST_F(CableOffer, APortGivenIsUsedWithoutAWord) {
    const InProcess r = run({"--port", bench.radio().device().toStdString(), "info"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("not plugged in"), std::string::npos) << r.err;
}

} // namespace
} // namespace zt::test
