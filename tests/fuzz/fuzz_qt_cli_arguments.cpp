// Argument vectors for zt640hn-cli, run in-process in a folder of its own:
// every run ends with an exit status of 0..5, and with --json standard
// output is exactly one JSON object, {"error": {"exitCode": N, ...}} when
// the status says the command failed.
//
// The input is read as a list of tokens: most bytes pick a word of the
// command line (commands, options, values, the names of the fixture files);
// 0xFF takes the next byte as a length and that many bytes as a file name of
// its own (put below the folder, never a command or an option). The radio
// commands and the word "radio" are left out: they would wait on ports.
#include "cli/cli_run.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "image/image_file.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kWords[] = {
    "new",
    "dump",
    "check",
    "export-csv",
    "import-csv",
    "image-pack",
    "image-unpack",
    "diff",
    "ports",
    "--json",
    "--quiet",
    "--lang",
    "en",
    "zh",
    "fr",
    "-o",
    "--output",
    "--output=",
    "-oout.dat",
    "--band",
    "0",
    "1",
    "2",
    "-1",
    "99999999999",
    "--fix",
    "--into",
    "--group",
    "A",
    "f",
    "Z",
    "--help",
    "--help-all",
    "-h",
    "--yes",
    "--retries",
    "--stop-bits",
    "--handshaking",
    "--no-search",
    "--verify",
    "--",
    "-",
    "",
    "--json=1",
    "--nonsense",
    "-x",
    "-qo",
    "--lang=zh",
    "good.dat",
    "bad.dat",
    "image.img",
    "list.csv",
    "utf16.csv",
    "wide.csv",
    "radio\xE9.dat",
    "\xB3\xB5.dat",
    "out.dat",
    "out.img",
    "out.csv",
    "missing.dat",
    "folder",
    "--root",
};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

fs::path g_folder;
fs::path g_root;
std::FILE* g_null = nullptr;
std::set<std::string> g_fixtures;

void put(const std::string& name, const std::string& bytes) {
    std::ofstream(g_folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    g_fixtures.insert(name);
}

/// The files every run starts with, as they were.
void makeFixtures() {
    zt::RadioDocument doc;
    zt::applyNewDocumentDefaults(doc, zt::bandOfIndex(0), "20260101");
    doc.Version.setPadded("V310");
    const zt::DocumentBytes good = zt::toBytes(doc);
    put("good.dat", std::string(good.begin(), good.end()));
    put("radio\xE9.dat", std::string(good.begin(), good.end()));
    doc.GroupChannelCount[2] = 61;
    const zt::DocumentBytes bad = zt::toBytes(doc);
    put("bad.dat", std::string(bad.begin(), bad.end()));
    put("\xB3\xB5.dat", std::string(bad.begin(), bad.end()));
    put("image.img", std::string(zt::image::kImageSize, '\xFF'));
    put("list.csv", "Location,Frequency,Duplex,Offset\r\n1,28.015,,\r\n2,28015000,+,0.1\r\n61,29.6,split,29.5\r\n");
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("Location,Frequency\r\n1,28.015\r\n"))
        utf16 += std::string{c, '\0'};
    put("utf16.csv", utf16);
    std::string wide = "Location,Frequency";
    for (int i = 0; i < 2000; ++i)
        wide += ",x";
    put("wide.csv", wide + "\r\n");
    fs::create_directories(g_folder / "folder");
    g_fixtures.insert("folder");
}

void resetFolder() {
    for (const auto& e : fs::directory_iterator(g_folder)) {
        const std::string name = e.path().filename().native();
        if (!g_fixtures.count(name)) fs::remove_all(e.path());
    }
    makeFixtures();
}

std::vector<std::string> argumentsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"--root", g_root.native()};
    for (std::size_t i = 0; i < size && args.size() < 40; ++i) {
        if (data[i] != 0xFF) {
            args.emplace_back(kWords[data[i] % kWordCount]);
            continue;
        }
        const std::size_t length = i + 1 < size ? data[++i] % 64 : 0;
        std::string name = "n_";
        for (std::size_t k = 0; k < length && i + 1 < size; ++k) {
            const char c = static_cast<char>(data[++i]);
            name += c == '/' || c == '\0' ? '_' : c; // below the folder, and what argv can hold
        }
        args.push_back(name);
    }
    return args;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    char pattern[] = "/tmp/zt640hn-fuzz-cli-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    g_folder = pattern;
    g_root = g_folder / ".root";
    fs::copy(ZT_ROOT_DIR, g_root, fs::copy_options::recursive);
    g_fixtures.insert(".root");
    g_null = std::fopen("/dev/null", "w");
    makeFixtures();
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = argumentsOf(data, size);
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* out = ::open_memstream(&text, &length);
    // Every name the command line is given lies in the folder; libFuzzer's
    // own paths are relative to where it was started.
    const fs::path started = fs::current_path();
    fs::current_path(g_folder);
    const int status = zt::cli::runCli(args, out, g_null);
    fs::current_path(started);
    std::fclose(out);
    const std::string printed(text, length);
    std::free(text);
    resetFolder();

    if (status < 0 || status > 5) std::abort();
    if (!zt::cli::asksForJson(args)) return 0;
    const auto answer = nlohmann::json::parse(printed, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) std::abort();
    const bool failed = status != 0 && status != 4 && status != 5;
    if (failed != answer.contains("error")) std::abort();
    if (failed && (answer["error"]["exitCode"] != status || !answer["error"]["message"].is_string() ||
                   answer["error"]["message"].get<std::string>().empty()))
        std::abort();
    return 0;
}
