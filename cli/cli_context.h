#pragma once
// What every command of zt640hn-cli gets: the parsed options, its own
// arguments, the session started as the desktop program starts it, and a
// prompter that answers by policy.
#include "document/session.h"
#include "cli/console_prompter.h"

#include <QCommandLineParser>
#include <QStringList>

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
};

struct Context {
    Options options;
    QStringList args; ///< positional arguments after the command name
    Session session;
    ConsolePrompter prompter;

    explicit Context(Options o) : options(std::move(o)), prompter(session.app, options.yes, options.retries) {}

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
// cmd_image.cpp
int cmdImagePack(Context& ctx);
int cmdImageUnpack(Context& ctx);

} // namespace zt::cli
