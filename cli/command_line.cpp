#include "cli/command_line.h"

#include "base/text_parsing.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace zt::cli {
namespace {

constexpr std::string_view kProgram = "zt640hn-cli";

// Usage errors; %1, %2, ... stand for the values.
constexpr Caption kUnknownOption{"unknown option %1", "未知选项 %1"};
constexpr Caption kNoValueTaken{"%1 takes no value", "%1 不带值"};
constexpr Caption kValueMissing{"%1 needs a value", "%1 需要一个值"};
constexpr Caption kValueEmpty{"%1 needs a value that is not empty", "%1 的值不能为空"};
constexpr Caption kNotTaken{"%1 does not take %2", "%1 不接受 %2"};
constexpr Caption kGivenTwice{"%1 is given more than once", "%1 给出了不止一次"};
constexpr Caption kNumberOutside{"%1 takes a whole number from %2 to %3", "%1 需要 %2 到 %3 之间的整数"};
constexpr Caption kChoiceOutside{"%1 takes %2", "%1 的值应为 %2"};
constexpr Caption kRequiredMissing{"%1 needs %2", "%1 需要 %2"};
constexpr Caption kNoCommand{"no command given (try --help)", "没有给出命令（请用 --help 查看）"};
constexpr Caption kUnknownCommand{"unknown command: %1", "未知命令：%1"};
constexpr Caption kArgumentMissing{"an argument is missing; usage: %1", "缺少参数；用法：%1"};
constexpr Caption kUnexpectedArgument{"unexpected argument %1; usage: %2", "多余的参数 %1；用法：%2"};
constexpr Caption kOr{" or ", " 或 "};

// The help.
constexpr Caption kUsageHeading{"Usage", "用法"};
constexpr Caption kGlobalHeading{"Global options", "全局选项"};
constexpr Caption kCommandsHeading{"Commands", "命令"};
constexpr Caption kOptionsHeading{"Options", "选项"};
constexpr Caption kMoreHelp{"The options of a command: zt640hn-cli COMMAND --help; of all commands: --help-all.",
                            "某个命令的选项：zt640hn-cli 命令 --help；全部命令的选项：--help-all。"};
constexpr Caption kHelpHelp{"This help; with a command, that command's help.", "本帮助；跟在命令后为该命令的帮助。"};
constexpr Caption kHelpAllHelp{"This help with the options of every command.", "本帮助及每个命令的选项。"};

constexpr std::string_view kHelpNames[] = {"h", "help", "help-all"};

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

QString latin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
std::string bytesOf(const QString& text) {
    return text.toLatin1().toStdString();
}

/// An option name as typed, for a message.
std::string shownOption(std::string_view typed) {
    return shownValue(dashed(typed));
}

bool isHelpName(std::string_view name) {
    return std::find(std::begin(kHelpNames), std::end(kHelpNames), name) != std::end(kHelpNames);
}

const OptionDef* defNamed(std::span<const OptionDef> defs, std::string_view name) {
    for (const OptionDef& def : defs)
        for (std::string_view n : split(def.names, ','))
            if (n == name) return &def;
    return nullptr;
}

/// Every name of the program once, with whether it takes a value. Two
/// tables that disagree about one name are a fault of the program.
void addOptions(QCommandLineParser& parser, std::map<std::string, bool, std::less<>>& known,
                std::span<const OptionDef> defs) {
    for (const OptionDef& def : defs) {
        const bool takesValue = def.kind != OptionKind::Switch;
        for (std::string_view name : split(def.names, ',')) {
            const auto it = known.find(name);
            if (it != known.end()) {
                if (it->second != takesValue) {
                    std::fprintf(stderr, "zt640hn-cli: option tables disagree about --%.*s\n",
                                 static_cast<int>(name.size()), name.data());
                    std::abort();
                }
                continue;
            }
            known.emplace(std::string(name), takesValue);
            parser.addOption(
                QCommandLineOption(latin1(name), QString(), takesValue ? QStringLiteral("value") : QString()));
        }
    }
}

/// The complaint about a command line the parser refused.
std::string parseFailure(const QCommandLineParser& parser, const std::vector<std::string>& args,
                         const std::map<std::string, bool, std::less<>>& known, Language language) {
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return fillCaption(kUnknownOption, language, {shownOption(bytesOf(unknown.first()))});
    for (const std::string& a : args) {
        if (a == "--") break;
        if (!a.starts_with("--") || a.find('=') == std::string::npos) continue;
        const std::string name = a.substr(2, a.find('=') - 2);
        if (const auto it = known.find(name); it != known.end() && !it->second)
            return fillCaption(kNoValueTaken, language, {shownOption(name)});
    }
    // Otherwise a value is missing, and only the last argument can lack one.
    std::string last = args.empty() ? std::string() : args.back();
    last = last.substr(0, last.find('='));
    return fillCaption(kValueMissing, language, {shownValue(last)});
}

/// The checks of one option as given; an error text or nothing.
std::optional<std::string> checkValue(const GivenOption& given, Language language) {
    const OptionDef& def = *given.def;
    const std::string name = shownOption(given.typed);
    if (def.kind == OptionKind::Switch) return std::nullopt;
    if (given.value.empty()) return fillCaption(kValueEmpty, language, {name});
    if (def.kind == OptionKind::Number) {
        const auto v = parseInteger(given.value);
        if (!v || *v < def.low || *v > def.high)
            return fillCaption(kNumberOutside, language,
                               {name, std::to_string(def.low), std::to_string(def.high)});
    }
    if (def.kind == OptionKind::Choice) {
        const auto words = split(def.valueName, '|');
        if (std::find(words.begin(), words.end(), given.value) == words.end()) {
            std::string choices;
            for (std::size_t i = 0; i < words.size(); ++i)
                choices += (i == 0 ? "" : i + 1 == words.size() ? kOr.pick(language) : ", ") + std::string(words[i]);
            return fillCaption(kChoiceOutside, language, {name, choices});
        }
    }
    return std::nullopt;
}

void appendOptionHelp(std::string& out, const OptionDef& def, Language language) {
    std::string names;
    for (std::string_view n : split(def.names, ','))
        names += (names.empty() ? "" : ", ") + dashed(n);
    if (!def.valueName.empty()) names += " " + std::string(def.valueName);
    out += "  " + names;
    out += names.size() < 26 ? std::string(26 - names.size(), ' ') : "\n" + std::string(28, ' ');
    out += std::string(def.help.pick(language)) + "\n";
}

void appendCommandHelp(std::string& out, const CommandDef& command, Language language, bool withOptions) {
    out +=
        "  " + std::string(command.name) + (command.synopsis.empty() ? "" : " ") + std::string(command.synopsis) + "\n";
    out += "      " + std::string(command.help.pick(language)) + "\n";
    if (!withOptions) return;
    for (const OptionDef& def : command.options) {
        out += "    ";
        appendOptionHelp(out, def, language);
    }
}

} // namespace

std::string dashed(std::string_view name) {
    return (name.size() == 1 ? "-" : "--") + std::string(name);
}

std::string usageLine(const CommandDef& command) {
    std::string line = std::string(kProgram) + " " + std::string(command.name);
    if (!command.synopsis.empty()) line += " " + std::string(command.synopsis);
    return line;
}

std::vector<const GivenOption*> CommandLine::all(std::string_view key) const {
    std::vector<const GivenOption*> found;
    for (const GivenOption& o : options)
        if (o.def->key() == key) found.push_back(&o);
    return found;
}

const GivenOption* CommandLine::find(std::string_view key) const {
    for (const GivenOption& o : options)
        if (o.def->key() == key) return &o;
    return nullptr;
}

bool CommandLine::declares(std::string_view key) const {
    auto in = [&](std::span<const OptionDef> defs) {
        return std::any_of(defs.begin(), defs.end(), [&](const OptionDef& o) { return o.key() == key; });
    };
    return (command && in(command->options)) || (set && in(set->globals));
}

const CommandDef* CommandSet::command(std::string_view name) const {
    for (const CommandDef* c : commands)
        if (c->name == name) return c;
    return nullptr;
}

CommandLine parseCommandLine(const std::vector<std::string>& args, const CommandSet& set, Language language) {
    CommandLine line;
    line.set = &set;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    std::map<std::string, bool, std::less<>> known;
    for (std::string_view name : kHelpNames) {
        known.emplace(std::string(name), false);
        parser.addOption(QCommandLineOption(latin1(name)));
    }
    addOptions(parser, known, set.globals);
    for (const CommandDef* command : set.commands)
        addOptions(parser, known, command->options);

    // Latin-1 keeps every byte as one character, so that values come back
    // as the bytes they were.
    QStringList qargs{QString::fromLatin1(kProgram.data(), static_cast<qsizetype>(kProgram.size()))};
    for (const std::string& a : args)
        qargs << latin1(a);
    if (!parser.parse(qargs)) {
        line.error = UsageError{parseFailure(parser, args, known, language), {}};
        return line;
    }
    line.help = parser.isSet(QStringLiteral("h")) || parser.isSet(QStringLiteral("help"));
    line.helpAll = parser.isSet(QStringLiteral("help-all"));
    std::vector<std::string> positional;
    for (const QString& p : parser.positionalArguments())
        positional.push_back(bytesOf(p));
    if (!positional.empty()) line.command = set.command(positional.front());
    if (line.help || line.helpAll) return line;

    if (positional.empty()) {
        line.error = UsageError{kNoCommand.pick(language), {}};
        return line;
    }
    if (!line.command) {
        line.error = UsageError{fillCaption(kUnknownCommand, language, {shownValue(positional.front())}), {}};
        return line;
    }
    const CommandDef& command = *line.command;
    const std::string synopsis = usageLine(command);
    line.arguments.assign(positional.begin() + 1, positional.end());
    auto fail = [&](std::string text) {
        line.error = UsageError{std::move(text), synopsis};
        return line;
    };

    // Each option in the order given, with its values in order.
    std::map<std::string, int> nextValue;
    std::map<const OptionDef*, int> times;
    for (const QString& typedName : parser.optionNames()) {
        const std::string typed = bytesOf(typedName);
        if (isHelpName(typed)) continue;
        const OptionDef* def = defNamed(command.options, typed);
        if (!def) def = defNamed(set.globals, typed);
        if (!def)
            return fail(fillCaption(kNotTaken, language, {std::string(command.name), shownOption(typed)}));
        GivenOption given{def, typed, {}};
        if (def->kind != OptionKind::Switch) {
            const QStringList values = parser.values(typedName);
            const int index = nextValue[typed]++;
            if (index < values.size()) given.value = bytesOf(values[index]);
        }
        if (++times[def] > 1 && !(def->flags & kRepeatable))
            return fail(fillCaption(kGivenTwice, language, {shownOption(typed)}));
        if (auto problem = checkValue(given, language)) return fail(std::move(*problem));
        line.options.push_back(std::move(given));
    }
    for (const OptionDef& def : command.options) {
        if (!(def.flags & kRequired) || times.count(&def)) continue;
        std::string wanted = dashed(def.key());
        if (!def.valueName.empty()) wanted += " " + std::string(def.valueName);
        return fail(fillCaption(kRequiredMissing, language, {std::string(command.name), wanted}));
    }
    const int count = static_cast<int>(line.arguments.size());
    if (count < command.minArguments) return fail(fillCaption(kArgumentMissing, language, {synopsis}));
    if (command.maxArguments >= 0 && count > command.maxArguments)
        return fail(fillCaption(kUnexpectedArgument, language,
                                {escapedText(line.arguments[static_cast<std::size_t>(command.maxArguments)]),
                                 synopsis})); // a name: whole
    return line;
}

bool asksForJson(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--") return false;
        if (a == "--json") return true;
    }
    return false;
}

std::optional<Language> languageAsked(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") break;
        std::string value;
        if (args[i] == "--lang" && i + 1 < args.size())
            value = args[i + 1];
        else if (args[i].starts_with("--lang="))
            value = args[i].substr(7);
        if (value == "en") return Language::English;
        if (value == "zh") return Language::Chinese;
    }
    return std::nullopt;
}

std::string helpText(const CommandSet& set, Language language, bool all, const CommandDef* only) {
    std::string out = std::string(kUsageHeading.pick(language)) + ": ";
    if (only) {
        out += usageLine(*only) + "\n\n" + only->help.pick(language) + "\n";
        if (!only->options.empty()) {
            out += "\n" + std::string(kOptionsHeading.pick(language)) + ":\n";
            for (const OptionDef& def : only->options)
                appendOptionHelp(out, def, language);
        }
        out += "\n" + std::string(kGlobalHeading.pick(language)) + ":\n";
        for (const OptionDef& def : set.globals)
            if (!defNamed(only->options, def.key())) appendOptionHelp(out, def, language);
        return out;
    }
    out += std::string(kProgram) + " [global options] COMMAND [arguments]\n\n";
    out += std::string(kGlobalHeading.pick(language)) + ":\n";
    appendOptionHelp(out, OptionDef{"h,help", "", kHelpHelp}, language);
    appendOptionHelp(out, OptionDef{"help-all", "", kHelpAllHelp}, language);
    for (const OptionDef& def : set.globals)
        appendOptionHelp(out, def, language);
    out += "\n" + std::string(kCommandsHeading.pick(language)) + ":\n";
    for (const CommandDef* command : set.commands)
        appendCommandHelp(out, *command, language, all);
    if (!all) out += "\n" + std::string(kMoreHelp.pick(language)) + "\n";
    return out;
}

} // namespace zt::cli
