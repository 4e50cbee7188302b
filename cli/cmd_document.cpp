// Document commands: new, dump.
#include "cli/cli_context.h"
#include "cli/json_forms.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "document/stored_frequency.h"

#include <cstdio>

namespace zt::cli {
namespace {

/// A complete field of eight digits as MHz; anything else as it is stored.
std::string frequencyText(const FixedText<8>& f) {
    const std::string t = f.text();
    if (t.empty()) return "-";
    const StoredFrequency v = StoredFrequency::read(t);
    return t.size() == 8 && v.kind == StoredFrequency::Kind::Frequency ? formatMegahertz(v.hz) : t;
}

void printDocument(const RadioDocument& doc, const Band& band) {
    std::printf("Version %s  Band %s\n", doc.Version.text().c_str(), band.text.c_str());
    for (int g = 0; g < kGroupCount; ++g) {
        const int count = doc.GroupChannelCount[g];
        std::printf("Group %c: %d channel%s\n", 'A' + g, count, count == 1 ? "" : "s");
        for (int s = 1; s <= count; ++s) {
            const ChannelRecord& c = doc.slot(g, s);
            std::printf("  %2d  RX %-10s TX %-10s %s busy=%d echo=%d hicut=%d +10k=%d nb=%d rb=%d\n",
                        c.ChannelNumber, frequencyText(c.RxFrequency).c_str(), frequencyText(c.TxFrequency).c_str(),
                        c.Scan ? "Add" : "Del", c.Busy, c.Echo, c.HiCut, c.Plus10kHz, c.NbAnl, c.Rb);
        }
    }
    const auto& o = doc.OptionSettings;
    std::printf("Emergency channels: %d %d %d %d %d %d\n", o.EmergencyChannel[0] + 1, o.EmergencyChannel[1] + 1,
                o.EmergencyChannel[2] + 1, o.EmergencyChannel[3] + 1, o.EmergencyChannel[4] + 1,
                o.EmergencyChannel[5] + 1);
    std::printf("Local information: \"%s\" \"%s\"\n", doc.LocalInformation.Line1.untilNul().c_str(),
                doc.LocalInformation.Line2.untilNul().c_str());
    std::printf("Serial %s  Version text %s  Backlight %d\n", doc.ModelInfo.SerialNumber.text().c_str(),
                doc.ModelInfo.VersionText.text().c_str(), doc.BacklightColor);
}

} // namespace

int cmdNew(Context& ctx) {
    if (ctx.options.output.isEmpty() || !ctx.args.isEmpty()) return ctx.usage("usage: new [--band 0|1] -o FILE");
    Session& s = ctx.session;
    s.ws.band = bandOfIndex(ctx.options.band);
    NewDocument(s.ws, s.paths, todayAsSerial());
    return ctx.saveDocument(ctx.options.output);
}

int cmdDump(Context& ctx) {
    if (ctx.args.size() != 1) return ctx.usage("usage: dump FILE");
    if (const int rc = ctx.openDocument(ctx.args[0])) return rc;
    Session& s = ctx.session;
    if (ctx.options.json) std::printf("%s\n", jsonText(documentJson(s.ws.doc, s.ws.band)).c_str());
    else printDocument(s.ws.doc, s.ws.band);
    return kExitOk;
}

} // namespace zt::cli
