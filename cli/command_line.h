#pragma once
// The command line as the user typed it: which command, its arguments and
// the options given, checked against what each command declares it takes.
//
// A command declares its options in one table beside its function:
//
//   constexpr OptionDef kNewOptions[] = {
//       {"band", "0|1", {"Band index.", "频段编号。"}, OptionKind::Number, 0, 1},
//       {"o,output", "FILE", {"The data file to write.", "要写入的数据文件。"}, OptionKind::Path, 0, 0,
//       kRequired},
//   };
//   constexpr CommandDef kNew{"new", "[--band 0|1] -o FILE", {"...", "..."}, kNewOptions, 0, 0, cmdNew};
//
// and gets the checks without a line of its own: an option it does not take,
// one given twice, an empty value, a number outside its range, a missing
// required option, too few or too many arguments are usage errors naming
// the option. Arguments and values are the system's bytes (a file name in
// Latin-1 or GBK reaches the file system as it was typed).
#include "base/messages.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zt::cli {

struct Context;
using Command = int (*)(Context&);

enum class OptionKind {
    Switch, ///< no value
    Text,   ///< any value that is not empty
    Path,   ///< a file name, kept as the system's bytes
    Number, ///< a whole number from `low` to `high`
    Choice, ///< one of the words of the value name ("en|zh")
};

enum OptionFlags : unsigned {
    kRequired = 1,   ///< the command cannot run without it
    kRepeatable = 2, ///< may be given more than once (values in order)
    kOutput = 4,     ///< names a file the command writes (-o, --trace)
    kInput = 8,      ///< names a file the command reads (--units)
    /// names a file the command reads and saves its result back into unless
    /// -o names another (import-csv --into): -o may name it too.
    kEdited = 16,
};

/// What an argument of a command names, for the check that no output is
/// written over an input.
enum class ArgumentRole {
    Other,        ///< no file (a selection, a group, an entry number)
    Input,        ///< a file the command reads
    Edited,       ///< a file read and saved back into unless -o names another
    InputOrRadio, ///< a file to read, or the word "radio": the radio itself
};

/// The word that names the radio where a file could stand (diff).
inline constexpr std::string_view kRadioWord = "radio";

/// The roles of the usual arguments; in a command's table the last role
/// stands for every argument after it.
inline constexpr ArgumentRole kInputFile[] = {ArgumentRole::Input};
inline constexpr ArgumentRole kEditedFile[] = {ArgumentRole::Edited, ArgumentRole::Other};

struct OptionDef {
    /// The names, the one that names the option first: "o,output", "json".
    std::string_view names;
    /// What the value is, as the help shows it ("FILE", "0|1"); empty for a switch.
    std::string_view valueName;
    Caption help;
    OptionKind kind = OptionKind::Switch;
    int low = 0;
    int high = 0;
    unsigned flags = 0;

    /// The first of the names: what a command asks the option by.
    std::string_view key() const { return names.substr(0, names.find(',')); }
};

struct CommandDef {
    std::string_view name;
    /// The arguments and options after the command name, for the usage line.
    std::string_view synopsis;
    Caption help;
    std::span<const OptionDef> options;
    int minArguments = 0;
    int maxArguments = 0; ///< -1: no limit
    Command run = nullptr;
    /// What the arguments name, in order (kInputFile, kEditedFile); empty:
    /// no argument names a file.
    std::span<const ArgumentRole> argumentRoles = {};
    /// The command answers in lines, one JSON object a line as it goes
    /// (bench): its failures, a usage error included, are one line too.
    bool answersInLines = false;

    /// The role of the argument at `index`.
    ArgumentRole argumentRole(std::size_t index) const {
        if (argumentRoles.empty()) return ArgumentRole::Other;
        return argumentRoles[std::min(index, argumentRoles.size() - 1)];
    }
};

/// An option as the user gave it: the name typed ("o" or "output") and its
/// value's bytes.
struct GivenOption {
    const OptionDef* def = nullptr;
    std::string typed;
    std::string value;
};

/// What went wrong with the command line, as one line in a language.
struct UsageError {
    std::string text;
    /// The usage line of the command concerned (empty when none is).
    std::string synopsis;
};

struct CommandSet;

struct CommandLine {
    /// What the line was parsed against.
    const CommandSet* set = nullptr;
    const CommandDef* command = nullptr;
    std::vector<std::string> arguments; ///< after the command name, as bytes
    std::vector<GivenOption> options;   ///< in the order given
    /// --help, --help-all or -h: help instead of a command.
    bool help = false;
    bool helpAll = false;
    std::optional<UsageError> error;

    /// The options of `key` in the order given.
    std::vector<const GivenOption*> all(std::string_view key) const;
    const GivenOption* find(std::string_view key) const;
    /// Whether the command (or every command) takes an option of that key:
    /// asking for one it does not is a fault of the program.
    bool declares(std::string_view key) const;
};

/// The option tables and commands of the program; `globals` apply to every
/// command. A command's own entry of a global name (bench's repeatable
/// --port) stands for that command instead of the global one.
struct CommandSet {
    std::span<const OptionDef> globals;
    std::span<const CommandDef* const> commands;

    const CommandDef* command(std::string_view name) const;
};

/// Parses `args` (without the program name) against `set`; messages in `language`.
CommandLine parseCommandLine(const std::vector<std::string>& args, const CommandSet& set, Language language);

/// Whether `args` asks for JSON: "--json" anywhere before "--". Read without
/// parsing, so that a command line that cannot be parsed answers as asked.
bool asksForJson(const std::vector<std::string>& args);
/// The value of `--lang` when it is en or zh, read without parsing.
std::optional<Language> languageAsked(const std::vector<std::string>& args);

/// The help: the program's usage, the global options and the commands; with
/// `all` every command's own options too. `only`: one command's help.
std::string helpText(const CommandSet& set, Language language, bool all, const CommandDef* only = nullptr);
/// "zt640hn-cli new [--band 0|1] -o FILE"
std::string usageLine(const CommandDef& command);

/// An option's name as typed on a command line: "-o", "--output".
std::string dashed(std::string_view name);

} // namespace zt::cli
