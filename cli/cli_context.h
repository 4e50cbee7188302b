#pragma once
// What every command of zt640hn-cli gets: the parsed options, its own
// arguments, the session started as the desktop program starts it, and a
// prompter that answers by policy.
#include "document/session.h"
#include "cli/console_prompter.h"

#include <QCommandLineParser>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zt::cli {

enum ExitCode : int {
    kExitOk = 0,
    kExitTransferFailed = 1,
    kExitUsage = 2,
    kExitFileError = 3,
    kExitOutOfRange = 4,
    kExitDifferent = 5, ///< diff found differences
};

struct Options {
    QString root;
    QString port;         ///< device path, COMn or a number; empty: settings file
    int stopBits = 0;     ///< 0: settings file
    int handshaking = -1; ///< -1: settings file
    bool noSearch = false;
    bool verify = false;  ///< write: read the radio back and compare
    int retries = 2;
    bool yes = false;
    bool json = false;
    bool quiet = false;
    QString output;       ///< -o
    int band = 0;         ///< new --band
    bool fix = false;     ///< check --fix
    QString into;         ///< import-csv --into
    QString group;        ///< import-csv --group
    QString history;      ///< --history URL; empty: the settings file, else the default
    bool identify = false; ///< --identify: an information read before read and write
    QString serial;       ///< history --serial
    QString since;        ///< history --since
    QString operation;    ///< history --operation
};

struct HistoryRun;

struct Context {
    Options options;
    QStringList args; ///< positional arguments after the command name
    Session session;
    ConsolePrompter prompter;
    /// The history of this run, opened by the first command that needs it (cmd_history.cpp).
    std::shared_ptr<HistoryRun> history;

    explicit Context(Options o) : options(std::move(o)), prompter(session.language.current, options.yes, options.retries) {}

    /// One error line on standard error in the chosen language.
    void error(MessageId id, std::vector<std::string> args = {}) const;
    void error(const std::string& text) const;
    /// A usage error: the line, then exit code 2.
    int usage(const std::string& text) const;
    /// Opens a data file with the checks of the desktop Open; on a refusal
    /// prints the reason and returns kExitFileError, else kExitOk.
    int openDocument(const QString& file) { return openDocument(file, session); }
    /// The same, into another session; `named`: the error line starts with the file.
    int openDocument(const QString& file, Session& into, bool named = false);
    /// Saves the session's document; kExitFileError (after the error line
    /// naming the file and the reason) when it could not be written.
    int saveDocument(const QString& file);
    /// Writes `bytes` to `file`, whole or not at all.
    int writeFile(const QString& file, std::string_view bytes);
    /// What a command produces: into the -o file when one is given, else
    /// onto standard output.
    int writeOutput(std::string_view bytes);
    /// The bytes of an input file (at most `limit`); nothing, after the error
    /// line, when it cannot be read or is no regular file.
    std::optional<std::string> readInput(const QString& file, std::size_t limit);
    /// The command's exit code, unless what it printed did not reach
    /// standard output (a full disk, a closed pipe): then "file error." and
    /// kExitFileError.
    int finishOutput(int exitCode) const;
};

using Command = int (*)(Context&);

// cmd_document.cpp
int cmdNew(Context& ctx);
int cmdDump(Context& ctx);
// cmd_channels.cpp
int cmdCheck(Context& ctx);
int cmdExportCsv(Context& ctx);
int cmdImportCsv(Context& ctx);
// cmd_radio.cpp
int cmdRead(Context& ctx);
int cmdWrite(Context& ctx);
int cmdInfo(Context& ctx);
int cmdBand(Context& ctx);
int cmdPorts(Context& ctx);
/// Reads the whole radio into `session` (nothing saved): kExitOk, or the exit
/// code after the error line.
int readRadioInto(Context& ctx, Session& session);
// cmd_diff.cpp
int cmdDiff(Context& ctx);
// cmd_history.cpp
int cmdHistory(Context& ctx);
// cmd_image.cpp
int cmdImagePack(Context& ctx);
int cmdImageUnpack(Context& ctx);

} // namespace zt::cli
