// Channel commands: check, export-csv, import-csv.
#include "base/text_parsing.h"
#include "channels/channel_csv.h"
#include "channels/csv_import_report.h"
#include "channels/frequency_rules.h"
#include "cli/cli_context.h"
#include "cli/commands.h"
#include "cli/json_forms.h"
#include "document/data_file.h"

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace zt::cli {
namespace {

/// Far more than 360 channels take; a larger file is no channel list.
constexpr std::size_t kLargestCsv = 16 * 1024 * 1024;
/// The unknown columns named in the note; the rest are counted.
constexpr std::size_t kColumnsNamed = 10;

// Each Caption holds an English and a Chinese text, and pick or fillCaption chooses one by the
// run's language; this one refuses -o before any document is opened.
constexpr Caption kOutputNeedsFix{"check takes -o only with --fix", "check 仅在给出 --fix 时接受 -o"};
constexpr Caption kGroupLetter{"--group takes A..F", "--group 的值应为 A..F"};
constexpr Caption kFileOrList{"import-csv takes a CSV file or --list NAME", "import-csv 需要一个 CSV 文件或 --list 名称"};
constexpr Caption kColumnsIgnored{"columns ignored: ", "已忽略的列："};
constexpr Caption kMoreColumns{" (%1 more)", "（另有 %1 列）"};
// The %1 is filled with the group's letter, so group index 2 reads "group C: …".
constexpr Caption kGroupKept{"group %1: no row could be taken; its channels are kept",
                             "组 %1：没有可用的行，保留原有信道"};

// Turns a group index and channel number into a label: the group 0..5 becomes a letter and the
// number is padded to two digits, so g=2, n=7 gives "C07" and g=0, n=12 gives "A12".
std::string channelLabel(int g, int n) {
    return std::string(1, static_cast<char>('A' + g)) + (n < 10 ? "0" : "") + std::to_string(n);
}

/// "columns ignored: Tone, Mode, … (199990 more)"
std::string ignoredColumnsNote(const std::vector<std::string>& names, Language language) {
    // At most kColumnsNamed names are listed, separated by commas; with 13 unknown columns the
    // first 10 are named and " (3 more)" is appended.
    std::string text = kColumnsIgnored.pick(language);
    for (std::size_t i = 0; i < names.size() && i < kColumnsNamed; ++i)
        text += (i ? ", " : "") + shownValue(names[i]);
    if (names.size() > kColumnsNamed)
        text += fillCaption(kMoreColumns, language, {std::to_string(names.size() - kColumnsNamed)});
    return text;
}

// The -o check comes first, so a usage error never opens or saves the document.
int cmdCheck(Context& ctx) {
    if (ctx.has("o") && !ctx.has("fix")) return ctx.usage(kOutputNeedsFix.pick(ctx.language()));
    if (const int rc = ctx.openDocument(ctx.argPath(0))) return rc;
    Session& s = ctx.session;

    std::vector<FrequencyFault> faults;
    // The callback only collects, and the faults are gathered before any repair, so "Stored"
    // always reports the value as it was found in the file.
    findFrequencyFaults(s.ws.doc, s.ws.band, ctx.prompter, [&](const FrequencyFault& f) {
        faults.push_back(f);
        return true;
    });
    // Repair runs only when --fix is given and something is out of range; --fix on a clean
    // document reports Fixed as false.
    const bool fix = ctx.has("fix") && !faults.empty();
    if (fix) fixChannelFrequencies(s.ws, ctx.prompter);

    Json answer;
    answer["OutOfRange"] = Json::array();
    for (const auto& f : faults) {
        answer["OutOfRange"].push_back({{"Group", std::string(1, static_cast<char>('A' + f.group))},
                                        {"Channel", f.channelNumber},
                                        {"Field", f.transmit ? "TxFrequency" : "RxFrequency"},
                                        {"Stored", bytesAsUtf8(f.stored)},
                                        {"Repaired", formatMegahertz(f.repaired)}});
        // A transmit fault on channel 3 of group A with an empty stored field prints "A03 TX
        // (none) -> " followed by the repaired value in MHz.
        ctx.printFormatted("%s %s %s -> %s\n", channelLabel(f.group, f.channelNumber).c_str(), f.transmit ? "TX" : "RX",
                           f.stored.empty() ? "(none)" : escapedText(bytesAsUtf8(f.stored)).c_str(),
                           formatMegahertz(f.repaired).c_str());
    }
    if (faults.empty()) ctx.print(ctx.message(MessageId::AllInRange) + "\n");
    answer["Fixed"] = fix;
    // With --fix the document is saved, repaired or not, so that -o always
    // leaves its file.
    if (ctx.has("fix")) {
        const std::filesystem::path out = ctx.path("o").value_or(ctx.argPath(0));
        // With --fix alone and no faults, nothing is saved and the answer carries no "written"
        // key.
        if (fix || ctx.has("o")) {
            if (const int rc = ctx.saveDocument(out)) return rc;
            answer["written"] = jsonPath(out);
        }
    }
    ctx.answer(std::move(answer));
    // The command fails with kExitOutOfRange only when faults were found and not repaired.
    return faults.empty() || fix ? kExitOk : kExitOutOfRange;
}

// With -o the CSV goes only to that file and the answer holds just its path; without it the CSV is
// printed and also returned in the answer.
int cmdExportCsv(Context& ctx) {
    if (const int rc = ctx.openDocument(ctx.argPath(0))) return rc;
    const std::string csv = exportChannelsCsv(ctx.session.ws.doc, ctx.session.ws.band, ctx.prompter);
    if (const auto out = ctx.path("o")) {
        if (const int rc = ctx.writeFile(*out, csv)) return rc;
        ctx.answer(Json{{"written", jsonPath(*out)}});
        return kExitOk;
    }
    ctx.print(csv);
    ctx.answer(Json{{"csv", csv}});
    return kExitOk;
}

int cmdImportCsv(Context& ctx) {
    const Language language = ctx.language();
    int defaultGroup = 0;
    // The group letter is case-insensitive, so "c" gives index 2; any other value, or more than
    // one character, is a usage error.
    if (const auto g = ctx.text("group")) {
        if (g->size() != 1 || std::toupper(static_cast<unsigned char>((*g)[0])) < 'A' ||
            std::toupper(static_cast<unsigned char>((*g)[0])) > 'F')
            return ctx.usage(kGroupLetter.pick(language));
        defaultGroup = std::toupper(static_cast<unsigned char>((*g)[0])) - 'A';
    }
    // A file, or a ready-made list by name.
    if (ctx.has("list") == !ctx.args.empty()) return ctx.usage(kFileOrList.pick(language));
    std::filesystem::path csvPath;
    std::optional<std::string> csv;
    if (ctx.has("list")) {
        // Up to one byte past the limit is read, so an oversized source is still caught by the
        // size check below rather than silently truncated.
        if (const int rc = readReadyList(ctx, kLargestCsv + 1, csv.emplace(), csvPath)) return rc;
    } else {
        csvPath = ctx.argPath(0);
        csv = ctx.readInput(csvPath, kLargestCsv + 1);
    }
    if (!csv) return kExitFileError;
    // A 16 MiB source plus one byte reaches kLargestCsv + 1 bytes here and is refused before the
    // target document is touched.
    if (csv->size() > kLargestCsv) return ctx.refuse(csvPath, ContentProblem::TooLarge, {std::to_string(kLargestCsv)});
    // --into is declared kRequired in kImportCsvOptions, which this dereference relies on.
    const std::filesystem::path into = *ctx.path("into");
    if (const int rc = ctx.openDocument(into)) return rc;

    Session& s = ctx.session;
    const CsvImportResult r = importChannelsCsv(*csv, s.ws, language, defaultGroup);
    // An unusable CSV is refused before anything is saved, leaving the --into file as it was.
    if (!r.usable) return ctx.refuse(csvPath, ContentProblem::Described, {r.error});

    Json notes = Json::array();
    // Every note and refusal one line, whatever the CSV's cells held.
    auto note = [&](const std::string& text, bool quietToo) {
        notes.push_back(oneLine(text));
        if (quietToo || !ctx.quiet()) ctx.note(text);
    };
    if (!r.unknownColumns.empty()) note(ignoredColumnsNote(r.unknownColumns, language), true);
    for (const std::string& line : csvImportSummary(r, language))
        note(line, true);
    Json rejected = Json::array();
    // Each rejected row prints as "line N: reason" and is also listed in the answer with its line
    // number.
    for (const auto& rej : r.rejected) {
        const std::string reason = oneLine(rej.text);
        ctx.printFormatted("line %d: %s\n", rej.line, reason.c_str());
        rejected.push_back({{"line", rej.line}, {"reason", reason}});
    }
    // Groups with no usable row are printed rather than noted, so quiet mode does not hide them.
    for (int g : r.groupsKept) {
        const std::string text =
            fillCaption(kGroupKept, language, {std::string(1, static_cast<char>('A' + g))});
        ctx.print(text + "\n");
        notes.push_back(text);
    }
    for (const auto& a : r.adjusted)
        note("line " + std::to_string(a.line) + ": " + a.text, false);
    // The result is saved to -o, or back into the --into file, even when some rows were rejected.
    const std::filesystem::path out = ctx.path("o").value_or(into);
    if (const int rc = ctx.saveDocument(out)) return rc;
    ctx.answer(Json{{"written", jsonPath(out)}, {"rejected", std::move(rejected)}, {"notes", std::move(notes)}});
    return kExitOk;
}

constexpr OptionDef kCheckOptions[] = {
    {"fix", "", {"Repair the frequencies out of range and save.", "修复超出范围的频率并保存。"}},
    {"o,output", "OUT", {"With --fix: save to OUT instead of FILE.", "与 --fix 一起：保存到 OUT 而不是 FILE。"}, OptionKind::Path,
     0, 0, kOutput},
};
constexpr OptionDef kExportCsvOptions[] = {
    {"o,output", "CSV", {"Write into CSV instead of standard output.", "写入 CSV 而不是标准输出。"}, OptionKind::Path,
     0, 0, kOutput},
};
// --into is marked edited as well as required, since the import writes back into that file unless
// -o is given.
constexpr OptionDef kImportCsvOptions[] = {
    {"into", "FILE", {"The data file whose channels the list replaces.", "由列表替换其信道的数据文件。"},
     OptionKind::Path, 0, 0, kRequired | kEdited},
    {"o,output", "OUT", {"Save to OUT instead of FILE.", "保存到 OUT 而不是 FILE。"}, OptionKind::Path, 0, 0, kOutput},
    {"group", "A..F", {"The group of locations 1..60 (default A).", "位置 1..60 所属的组（默认 A）。"}, OptionKind::Text},
    {"list", "NAME", {"A ready-made list (see lists) instead of a CSV file.", "用现成信道表（见 lists）代替 CSV 文件。"},
     OptionKind::Text},
};

} // namespace

constinit const CommandDef kCheckCommand{
    "check", "FILE [--fix [-o OUT]]",
    {"The whole-document frequency check; with --fix the repair.", "全文档频率检查；带 --fix 时修复。"},
    kCheckOptions, 1, 1, cmdCheck, kEditedFile};

constinit const CommandDef kExportCsvCommand{
    "export-csv", "FILE [-o CSV]",
    {"The channels of all six groups as CSV.", "以 CSV 输出全部六个组的信道。"},
    kExportCsvOptions, 1, 1, cmdExportCsv, kInputFile};

// The usage line shows two forms; cmdImportCsv itself enforces that exactly one of a CSV file and
// --list is given.
constinit const CommandDef kImportCsvCommand{
    "import-csv", "CSV --into FILE [-o OUT] [--group A..F] | --list NAME --into FILE [-o OUT] [--group A..F]",
    {"Replaces the channels of the groups the CSV names, through the channel rules.",
     "按信道规则替换 CSV 中所列组的信道。"},
    kImportCsvOptions, 0, 1, cmdImportCsv, kInputFile};

} // namespace zt::cli
