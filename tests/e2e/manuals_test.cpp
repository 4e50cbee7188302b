// The manual pages and the bash completion follow each program's --help:
// every option, command, fault and window a program names there is in its
// page, and the completion offers exactly the command line's options and
// commands.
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

} // namespace
} // namespace zt::test
