// Any text as a channel CSV: the import takes rows or refuses them, never
// crashes, and leaves every group within the record's rules.
#include "base/prompter.h"
#include "channels/channel_csv.h"
#include "document/document_defaults.h"

#include <cstdlib>

namespace {
struct Quiet : zt::Prompter {
    zt::Answer ask(const zt::Prompt&) override { return zt::Answer::Ok; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view csv(reinterpret_cast<const char*>(data), size);
    zt::Workspace ws;
    ws.band = zt::bandOfIndex(size > 0 && (data[0] & 1) ? 1 : 0);
    zt::RadioDocument& doc = ws.doc;
    zt::applyNewDocumentDefaults(doc, ws.band, "20260101");
    const zt::RadioDocument before = doc;
    const zt::CsvImportResult r = zt::importChannelsCsv(csv, ws, zt::Language::English, size > 1 ? data[1] % 6 : 0);
    if (!r.usable && !(doc == before)) abort();
    if (!zt::hasUsableContent(doc)) abort();
    for (int g = 0; g < zt::kGroupCount; ++g)
        if (doc.GroupChannelCount[g] < 1) abort(); // a group never ends up empty
    // What was imported exports again.
    Quiet prompter;
    (void)zt::exportChannelsCsv(doc, ws.band, prompter);
    return 0;
}
