// Any bytes as a data file: opening must refuse or load, never crash, and a
// refused file must leave the document as it was.
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

struct AnswerAll : zt::Prompter {
    zt::Answer ask(const zt::Prompt&) override { return zt::Answer::No; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/zt-fuzz-data-" + std::to_string(getpid()) + ".dat";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    zt::Workspace ws;
    zt::applyNewDocumentDefaults(ws.doc, ws.band, "20260101");
    ws.snapshot = ws.doc;
    const zt::Workspace before = ws;
    zt::VersionTable versions;
    versions.pairs.push_back({"V310", "V310"});
    AnswerAll prompter;
    const zt::OpenResult r = zt::openDataFile(path, ws, versions, "V310", prompter);
    if (r.outcome != zt::OpenOutcome::Opened && !(ws.doc == before.doc && ws.snapshot == before.snapshot)) abort();
    if (r.outcome == zt::OpenOutcome::Opened) {
        if (!zt::hasUsableContent(ws.doc) || !zt::isUnchanged(ws)) abort();
    }
    // Loading the same bytes as a template follows the same rules.
    zt::Workspace t = before;
    if (!zt::loadTemplate(path, t) && !(t.doc == before.doc && t.snapshot == before.snapshot)) abort();
    return 0;
}
