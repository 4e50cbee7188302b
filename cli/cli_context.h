#pragma once
// What every command of zt640hn-cli gets: its arguments and options as the
// user gave them (bytes), the session started as the desktop program starts
// it, a prompter that answers by policy, and one place for what it prints.
//
// A command prints text with print() and gives its JSON answer with
// answer(); which of the two reaches standard output is decided once, at
// the end, so that --json always prints exactly one object: the answer on
// success, {"error": {...}} after the last error() on failure.
#include "base/file_io.h"
#include "cli/command_line.h"
#include "cli/console_prompter.h"
#include "cli/json_forms.h"
#include "document/session.h"
#include "ports/port_list_qt.h"
#include "link/serial_trace.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::cli {

enum ExitCode : int {
    kExitOk = 0,
    kExitTransferFailed = 1,
    kExitUsage = 2,
    kExitFileError = 3,
    kExitOutOfRange = 4,
    kExitDifferent = 5, ///< diff found differences
};

struct HistoryRun;

/// The last error a command reported: what a JSON answer to a failure holds.
struct ReportedError {
    std::string message; ///< the first line ("file error.")
    std::string detail;  ///< the lines after it, on one line ("club.dat: ...")
};

/// Where the ports are looked for: the ports the system lists with their
/// adapters' names, and any device named beside them.
struct PortPlaces {
    bool system = true;
    /// The folder of the adapters' names; empty: the system's.
    std::string byIdDir;
    std::vector<std::string> devices;
};

struct Context {
    Context(CommandLine line, bool json, std::FILE* err);

    const CommandLine line;
    /// The arguments after the command name, as the system's bytes.
    const std::vector<std::string>& args;
    /// Standard error (what tests and the fuzz target give instead).
    std::FILE* const err;
    Session session;
    ConsolePrompter prompter;
    PortPlaces portPlaces;
    /// The ports present, numbered as the settings file keeps them.
    link::PortListQt portList() const;
    /// The serial trace of --trace, begun with the run's first transfer;
    /// null without the option. saveTrace() writes it.
    link::SerialTrace* trace();
    /// Writes the trace to the --trace file (when there is one); kExitOk, or
    /// kExitFileError after the error line.
    int saveTrace();
    /// The history of this run, opened by the first command that needs it (cmd_history.cpp).
    std::shared_ptr<HistoryRun> history;

    // --- the options given (by the first of their names) -----------------
    bool has(std::string_view key) const { return given(key) != nullptr; }
    /// The value's bytes; nothing when the option is not given.
    std::optional<std::string> text(std::string_view key) const;
    /// Every value of a repeatable option, in order.
    std::vector<std::string> texts(std::string_view key) const;
    std::optional<std::filesystem::path> path(std::string_view key) const;
    int number(std::string_view key, int fallback) const;
    /// The i-th argument as a file name.
    std::filesystem::path argPath(std::size_t i) const { return std::filesystem::path(args.at(i)); }
    /// --json anywhere before "--" (asksForJson), so that even a command line
    /// that cannot be parsed answers as asked.
    bool json() const { return m_json; }
    bool quiet() const { return has("quiet"); }

    // --- what the command says --------------------------------------------
    /// Text for standard output (not printed with --json).
    void print(std::string_view text);
    /// printf into print().
    [[gnu::format(printf, 2, 3)]] void printFormatted(const char* format, ...);
    /// The JSON answer (printed with --json).
    void answer(Json j) { m_answer = std::move(j); }
    /// A command that prints as it goes (bench): one line (a JSON object
    /// with --json) straight onto standard output. After the first one,
    /// finish() adds nothing for a run that went its course (exit 0 or 1).
    /// False when the line did not reach it.
    bool streamLine(const std::string& line);

    /// Standard output, for streamLine (what tests give instead).
    std::FILE* out = stdout;
    /// The JSON answer, printed even when the command fails (doctor: the
    /// findings are the answer whether or not a radio answered).
    void answerEvenOnFailure(Json j) {
        m_answer = std::move(j);
        m_answerStands = true;
    }
    /// One error line on standard error in the chosen language; the last one
    /// is the error of a JSON answer.
    void error(MessageId id, std::vector<std::string> args = {});
    void error(const std::string& text);
    /// A usage error naming what is wrong: the line, then kExitUsage.
    int usage(const std::string& text);
    /// A command line that cannot be used: the line on standard error.
    void usageError(const UsageError& e);
    /// A line on standard error that is no error (a note, a warning).
    void note(const std::string& text) const;
    /// A message of the catalogue in the chosen language.
    std::string message(MessageId id, const std::vector<std::string>& args = {}) const;
    Language language() const { return session.language.current; }

    // --- files --------------------------------------------------------------
    /// Opens a data file with the checks of the desktop Open; on a refusal
    /// prints the reason and returns kExitFileError, else kExitOk.
    int openDocument(const std::filesystem::path& file) { return openDocument(file, session); }
    /// The same, into another session.
    int openDocument(const std::filesystem::path& file, Session& into);
    /// Saves the session's document; kExitFileError (after the error line
    /// naming the file and the reason) when it could not be written.
    int saveDocument(const std::filesystem::path& file);
    /// Writes `bytes` to `file`, whole or not at all.
    int writeFile(const std::filesystem::path& file, std::string_view bytes);
    /// The bytes of an input file (at most `limit`); nothing, after the error
    /// line, when it cannot be read or is no regular file.
    std::optional<std::string> readInput(const std::filesystem::path& file, std::size_t limit);
    /// Refuses a file's content: "file error." with the file and the rule
    /// (the values as ContentProblem lists them); kExitFileError.
    int refuse(const std::filesystem::path& file, ContentProblem problem, std::vector<std::string> values = {});

    /// Writes what the command produced onto `out`: the JSON answer (or the
    /// error object) with --json, else the printed text. Returns the exit
    /// code, or kExitFileError when the output did not reach `out` (a full
    /// disk, a closed pipe).
    int finish(int exitCode, std::FILE* out);

private:
    /// The option of `key` as given; the program stops when the command
    /// asks for an option it has not declared (a typo in a key).
    const GivenOption* given(std::string_view key) const;

    bool m_json;
    std::unique_ptr<link::SerialTrace> m_trace;
    std::string m_text;
    std::optional<Json> m_answer;
    bool m_answerStands = false;
    std::optional<ReportedError> m_error;
    bool m_streamed = false;
};

/// The JSON of a path the user gave: its bytes as UTF-8, undecodable bytes
/// escaped (pathText).
std::string jsonPath(const std::filesystem::path& path);

} // namespace zt::cli
