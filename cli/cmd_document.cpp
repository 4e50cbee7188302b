// Document commands: new, dump.
#include "base/text_parsing.h"
#include "cli/cli_context.h"
#include "cli/commands.h"
#include "cli/json_forms.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "document/stored_frequency.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace zt::cli {
namespace {

/// A complete field of eight digits as MHz; anything else as it is stored.
std::string frequencyText(const FixedText<8>& f) {
    // An empty field prints as "-"; an eight-digit field holding a frequency prints in MHz;
    // anything else, such as a seven-character field, prints exactly as stored.
    const std::string t = f.text();
    if (t.empty()) return "-";
    const StoredFrequency v = StoredFrequency::read(t);
    return t.size() == 8 && v.kind == StoredFrequency::Kind::Frequency ? formatMegahertz(v.hz) : t;
}

/// printf into the end of `out`.
[[gnu::format(printf, 2, 3)]] void appendf(std::string& out, const char* format, ...) {
    // vsnprintf returns the full length it wanted, which can exceed the 512-byte buffer.
    char buf[512];
    std::va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    // Longer output is cut to 511 characters, since the last byte holds the terminating NUL; a
    // zero or negative result appends nothing.
    if (n > 0) out.append(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

/// The text dump; every text of the record as UTF-8 (bytesAsUtf8).
std::string documentText(const RadioDocument& doc, const Band& band) {
    std::string out;
    appendf(out, "Version %s  Band %s\n", bytesAsUtf8(doc.Version.text()).c_str(), band.text.c_str());
    for (int g = 0; g < kGroupCount; ++g) {
        // Only the first count slots of each group are printed, numbered from 1 as slot() takes
        // them.
        const int count = doc.GroupChannelCount[g];
        appendf(out, "Group %c: %d channel%s\n", 'A' + g, count, count == 1 ? "" : "s");
        for (int s = 1; s <= count; ++s) {
            const ChannelRecord& c = doc.slot(g, s);
            appendf(out, "  %2d  RX %-10s TX %-10s %s busy=%d echo=%d hicut=%d +10k=%d nb=%d rb=%d\n", c.ChannelNumber,
                    bytesAsUtf8(frequencyText(c.RxFrequency)).c_str(),
                    bytesAsUtf8(frequencyText(c.TxFrequency)).c_str(), c.Scan ? "Add" : "Del", c.Busy, c.Echo, c.HiCut,
                    c.Plus10kHz, c.NbAnl, c.Rb);
        }
    }
    const auto& o = doc.OptionSettings;
    // The emergency channels are stored from zero and printed from one, so a stored 0 shows as 1.
    appendf(out, "Emergency channels: %d %d %d %d %d %d\n", o.EmergencyChannel[0] + 1, o.EmergencyChannel[1] + 1,
            o.EmergencyChannel[2] + 1, o.EmergencyChannel[3] + 1, o.EmergencyChannel[4] + 1, o.EmergencyChannel[5] + 1);
    // Each line stops at its first NUL, so padding after the text is not printed.
    out += "Local information: \"" + bytesAsUtf8(doc.LocalInformation.Line1.untilNul()) + "\" \"" +
           bytesAsUtf8(doc.LocalInformation.Line2.untilNul()) + "\"\n";
    appendf(out, "Serial %s  Version text %s  Backlight %d\n", bytesAsUtf8(doc.ModelInfo.SerialNumber.text()).c_str(),
            bytesAsUtf8(doc.ModelInfo.VersionText.text()).c_str(), doc.BacklightColor);
    return out;
}

} // namespace

namespace {

int cmdNew(Context& ctx) {
    Session& s = ctx.session;
    // --band accepts only 0 or 1 and defaults to 0; the band is set before startNewDocument builds
    // the defaults.
    s.ws.band = bandOfIndex(ctx.number("band", 0));
    startNewDocument(s.ws, s.paths, todayAsSerial());
    // -o is declared kRequired in kNewOptions, which this dereference relies on.
    const std::filesystem::path out = *ctx.path("o");
    if (const int rc = ctx.saveDocument(out)) return rc;
    ctx.answer(Json{{"written", jsonPath(out)}});
    return kExitOk;
}

// With -o, a JSON run writes the JSON document plus a newline into the file and a text run writes
// the text dump; without -o the text dump is printed and the JSON form goes to the answer.
int cmdDump(Context& ctx) {
    if (const int rc = ctx.openDocument(ctx.argPath(0))) return rc;
    const Session& s = ctx.session;
    const Json document = documentJson(s.ws.doc, s.ws.band);
    if (const auto out = ctx.path("o")) {
        if (const int rc =
                ctx.writeFile(*out, ctx.json() ? jsonText(document) + "\n" : documentText(s.ws.doc, s.ws.band)))
            return rc;
        ctx.answer(Json{{"written", jsonPath(*out)}});
        return kExitOk;
    }
    ctx.print(documentText(s.ws.doc, s.ws.band));
    ctx.answer(document);
    return kExitOk;
}

constexpr OptionDef kNewOptions[] = {
    {"band", "0|1", {"The band of the new document (default 0).", "新文档的频段（默认 0）。"}, OptionKind::Number, 0, 1},
    {"o,output", "FILE", {"The data file to write.", "要写入的数据文件。"}, OptionKind::Path, 0, 0, kRequired | kOutput},
};
constexpr OptionDef kDumpOptions[] = {
    {"o,output", "OUT", {"Write into OUT instead of standard output.", "写入 OUT 而不是标准输出。"}, OptionKind::Path, 0, 0, kOutput},
};

} // namespace

constinit const CommandDef kNewCommand{
    "new", "[--band 0|1] -o FILE",
    {"Saves the new-document defaults of the band, then its template, as a data file.",
     "将该频段的新文档默认值及其模板保存为数据文件。"},
    kNewOptions, 0, 0, cmdNew};

constinit const CommandDef kDumpCommand{
    "dump", "FILE [-o OUT]",
    {"Opens a data file with the checks of the desktop Open and prints it.",
     "以桌面程序打开文件时的检查打开数据文件并输出其内容。"},
    kDumpOptions, 1, 1, cmdDump, kInputFile};

} // namespace zt::cli
