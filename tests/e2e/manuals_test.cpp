// The manual pages and the bash completion follow each program's --help:
// every option, command, fault and window a program names there is in its
// page, and the completion offers exactly the command line's options and
// commands. The README's examples call only what the programs know, and its
// quick start runs as written.
#include "tests/e2e/cli_support.h"
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace zt::test {
namespace {

using Words = std::set<std::string>;

std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(ZT_SOURCE_DIR) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// A program's --help (standard output).
std::string helpOf(const char* program, const char* option, const std::vector<std::string>& env = {}) {
    const RunResult r = runBytes(programPath(program).toStdString(), {option}, env, 60);
    EXPECT_EQ(r.exitCode, 0) << program << " " << option << ": " << r.err;
    return r.out;
}

Words matches(const std::string& text, const std::regex& pattern, int group = 1) {
    Words found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.insert((*it)[group]);
    return found;
}

/// The long options a help names anywhere ("--memory-dir").
Words longOptions(const std::string& help) {
    return matches(help, std::regex(R"((?:^|[^a-z0-9-])(--[a-z][a-z0-9-]*))"));
}

/// The lines of `text` from the first that starts with `from` up to the one
/// that starts with `to` (or the end).
std::string section(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find("\n" + from);
    if (start == std::string::npos) return {};
    const std::size_t end = to.empty() ? std::string::npos : text.find("\n" + to, start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

/// A page's source with its hyphens plain ("\-" is "-").
std::string pageSource(const std::string& name) {
    return std::regex_replace(sourceFile("packaging/man/" + name + ".1"), std::regex(R"(\\-)"), "-");
}

/// What `page` does not set in bold where it names it (\fBNAME, .B NAME,
/// .BI "NAME ..."): the names of `wanted` the page leaves out.
Words missingFromPage(const std::string& page, const Words& wanted) {
    Words missing;
    for (const std::string& w : wanted) {
        const std::regex bold("(\\\\fB|(^|\n)\\.B[IR]? \"?)" + w + "([^a-z0-9-]|$)");
        if (!std::regex_search(page, bold)) missing.insert(w);
    }
    return missing;
}

/// The names of `wanted` that `text` does not hold as a word of their own.
Words missingFromText(const std::string& text, const Words& wanted) {
    Words missing;
    for (const std::string& w : wanted)
        if (!std::regex_search(text, std::regex("(^|[^a-z0-9-])" + w + "([^a-z0-9-]|$)"))) missing.insert(w);
    return missing;
}

std::string listed(const Words& words) {
    std::string out;
    for (const std::string& w : words) out += " " + w;
    return out;
}

/// The words of the completion's `local NAME="..."` list.
Words completionList(const std::string& script, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(script, m, std::regex("local " + name + "=\"([^\"]*)\""))) return {};
    std::istringstream in(m[1].str());
    return {std::istream_iterator<std::string>(in), {}};
}

TEST(Manuals, TheCommandLinesPageAndCompletionFollowItsHelp) {
    const std::string help = helpOf("zt640hn-cli", "--help-all");
    Words options = longOptions(help);
    options.insert({"-o", "-h"});
    // "  new [--band 0|1] -o FILE": the commands, two spaces in.
    const Words commands = matches(section(help, "Commands:", ""), std::regex(R"(\n  ([a-z][a-z0-9-]*))"));
    ASSERT_TRUE(commands.contains("doctor") && options.contains("--trace")) << help;

    const std::string page = pageSource("zt640hn-cli");
    Words named = options;
    named.erase("-h"); // the page names --help
    EXPECT_EQ(listed(missingFromPage(page, named)), "") << "options --help-all names that the page does not";
    EXPECT_EQ(listed(missingFromPage(page, commands)), "") << "commands --help-all names that the page does not";

    const std::string script = sourceFile("packaging/bash-completion/zt640hn-cli");
    EXPECT_EQ(listed(completionList(script, "options")), listed(options));
    EXPECT_EQ(listed(completionList(script, "commands")), listed(commands));
}

TEST(Manuals, TheVirtualRadiosPageFollowsItsHelp) {
    const std::string help = helpOf("zt640hn-radio", "--help");
    const Words options = longOptions(help);
    // "  drop:N       no reply to frame N": the faults, two spaces in.
    const Words faults = matches(section(help, "faults", "a bench"), std::regex(R"(\n  ([a-z]+)(:\S*)? )"));
    ASSERT_TRUE(options.contains("--memory-dir") && faults.contains("ackflood")) << help;

    const std::string page = pageSource("zt640hn-radio");
    EXPECT_EQ(listed(missingFromPage(page, options)), "") << "options --help names that the page does not";
    EXPECT_EQ(listed(missingFromPage(page, faults)), "") << "faults --help names that the page does not";
    // The operator's unplugging.
    ASSERT_NE(help.find("SIGUSR1"), std::string::npos) << help;
    EXPECT_NE(page.find("SIGUSR1"), std::string::npos);
}

TEST(Manuals, TheDesktopProgramsPageFollowsItsHelp) {
    const std::string help = helpOf("zt640hn", "--help", {"QT_QPA_PLATFORM=offscreen"});
    const Words options = longOptions(help);
    // --show's windows: "... at start: about, print, ..., tile (...) or check-connection (...)."
    const std::size_t showAt = help.find("\n  --show");
    const std::string show = help.substr(showAt, help.find("\n  -", showAt + 1) - showAt);
    const std::string list = show.substr(std::min(show.find("start:"), show.size()));
    const std::string flat = std::regex_replace(std::regex_replace(list, std::regex(R"(\s+)"), " "),
                                                std::regex(R"( \([^)]*\))"), ""); // the words after each: what it is
    const Words windows = matches(flat, std::regex(R"((?:: |, | or )([a-z][a-z-]*))"));
    ASSERT_TRUE(options.contains("--screenshot-delay") && windows.contains("check-connection")) << help;

    const std::string page = pageSource("zt640hn");
    EXPECT_EQ(listed(missingFromPage(page, options)), "") << "options --help names that the page does not";
    // The windows in the paragraph of --show.
    const std::string showParagraph = section(page, ".BI --show", ".TP");
    EXPECT_EQ(listed(missingFromText(showParagraph, windows)), "") << "windows of --show the page does not name";
}

/// The README's examples: the lines of its indented blocks and its `code`
/// spans that call `program` ("zt640hn-cli --port X read -o F").
std::vector<std::string> readmeCalls(const std::string& readme, const std::string& program) {
    std::vector<std::string> calls;
    const std::regex call("(^|[\\s`;(])(" + program + "( [^`#\\n]*)?)");
    const std::regex span("`([^`]+)`");
    std::istringstream in(readme);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> pieces;
        if (line.starts_with("    ")) pieces.push_back(line.substr(4));
        for (std::sregex_iterator it(line.begin(), line.end(), span), end; it != end; ++it)
            pieces.push_back((*it)[1]);
        for (const std::string& piece : pieces) {
            std::smatch m;
            if (std::regex_search(piece, m, call)) calls.push_back(m[2]);
        }
    }
    return calls;
}

TEST(Manuals, TheReadmesExamplesCallOnlyWhatTheProgramsKnow) {
    const std::string readme = sourceFile("README.md");
    const std::string cliHelp = helpOf("zt640hn-cli", "--help-all");
    const Words commands = matches(section(cliHelp, "Commands:", ""), std::regex(R"(\n  ([a-z][a-z0-9-]*))"));
    struct Program {
        const char* name;
        Words options;
    };
    const Program programs[] = {
        {"zt640hn-cli", longOptions(cliHelp)},
        {"zt640hn-radio", longOptions(helpOf("zt640hn-radio", "--help"))},
        {"zt640hn", longOptions(helpOf("zt640hn", "--help", {"QT_QPA_PLATFORM=offscreen"}))},
    };
    std::size_t examples = 0;
    for (const Program& p : programs) {
        for (const std::string& call : readmeCalls(readme, p.name)) {
            ++examples;
            // Every option it gives is one the program takes.
            Words unknown;
            for (const std::string& o : longOptions(call))
                if (!p.options.contains(o)) unknown.insert(o);
            EXPECT_EQ(listed(unknown), "") << "in the README: " << call;
            // A command line example in a block names one of its commands.
            if (std::string(p.name) != "zt640hn-cli" || call == p.name || call.find("COMMAND") != std::string::npos)
                continue;
            std::istringstream words(call);
            std::string word;
            bool named = false;
            while (words >> word && !named) named = commands.contains(word);
            const bool helpOnly = call.find("--help") != std::string::npos;
            EXPECT_TRUE(named || helpOnly) << "no command in the README's " << call;
        }
    }
    EXPECT_GT(examples, 40u) << "the README's examples were not found";
}

TEST(Manuals, TheReadmesQuickStartRunsAsWritten) {
    // The block after "The command line without a radio", run by bash as a
    // newcomer would paste it, in a folder of its own, on a copy of the
    // installation; every line must succeed.
    const std::string readme = sourceFile("README.md");
    const std::size_t at = readme.find("**The command line without a radio.**");
    ASSERT_NE(at, std::string::npos);
    std::istringstream in(readme.substr(at));
    std::string block, line;
    while (std::getline(in, line) && !line.starts_with("    ")) {}
    do {
        if (!line.starts_with("    ")) break;
        block += line.substr(4) + "\n";
    } while (std::getline(in, line));
    ASSERT_NE(block.find("zt640hn-radio --pty"), std::string::npos) << block;

    TempDir dir;
    copyInstallation(dir / "root");
    std::filesystem::copy(ZT_PROGRAM_DIR "/Lists", dir / "root" / "V310" / "Lists", std::filesystem::copy_options::recursive);
    const std::string script = "set -e\n"
                               "cd '" + dir.path().string() + "'\n"
                               "export PATH='" ZT_PROGRAM_DIR "':\"$PATH\" XDG_DATA_HOME=\"$PWD/data\" XDG_CONFIG_HOME=\"$PWD/config\"\n"
                               // The virtual radio ends with the script, however it ends.
                               "trap 'kill $(jobs -p) 2>/dev/null' EXIT\n"
                               "zt640hn-cli() { command zt640hn-cli --root '" + (dir / "root").string() + "' \"$@\"; }\n" +
                               block;
    std::ofstream(dir / "quick-start.sh") << script;
    const RunResult r = runBytes("/bin/bash", {(dir / "quick-start.sh").string()}, {}, 120);
    EXPECT_EQ(r.exitCode, 0) << block << "\n---\n" << r.err;
    for (const char* said : {"Read Data Completed.", "Verify Data Completed.", "No differences.", " write completed ",
                             " verify completed "})
        EXPECT_NE(r.out.find(said), std::string::npos) << said << "\n---\n" << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "club.dat"));
}

} // namespace
} // namespace zt::test
