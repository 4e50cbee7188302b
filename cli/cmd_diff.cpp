// diff: what differs between two configurations, each a data file, a raw
// image or the radio itself. Nothing is saved and nothing is changed.
#include "base/file_io.h"
#include "cli/cli_context.h"
#include "cli/commands.h"
#include "cli/json_forms.h"
#include "compare/config_compare.h"
#include "compare/difference_text.h"
#include "image/image_file.h"

#include <algorithm>
#include <cstdio>

namespace zt::cli {
namespace {

/// One side of the comparison into `side`, which starts as the start-up
/// session: an image becomes what image-unpack makes of it.
int loadSide(Context& ctx, const std::string& what, Session& side) {
    if (what == kRadioWord) return readRadioInto(ctx, side);
    const std::filesystem::path path(what);
    if (image::hasImageSize(path)) {
        const auto bytes = ctx.readInput(path, image::kImageSize + 1);
        if (!bytes) return kExitFileError;
        if (bytes->size() != image::kImageSize) {
            // It changed size while being read.
            return ctx.refuse(path, ContentProblem::WrongSize,
                              {std::to_string(bytes->size()), std::to_string(image::kImageSize)});
        }
        image::RadioImage image;
        std::copy(bytes->begin(), bytes->end(), image.begin());
        image::takeImageAsRead(image, side);
        return kExitOk;
    }
    return ctx.openDocument(path, side);
}

int cmdDiff(Context& ctx) {
    const Session startup = ctx.session;
    RadioDocument docs[2];
    for (std::size_t i = 0; i < 2; ++i) {
        Session side = startup;
        if (const int rc = loadSide(ctx, ctx.args[i], side)) return rc;
        docs[i] = side.ws.doc;
    }
    const Language language = ctx.language();
    const std::vector<Difference> differences = compareDocuments(docs[0], docs[1], language);
    ctx.answer(differencesJson(differences));
    if (differences.empty()) ctx.print(noDifferencesText(language) + "\n");
    for (const Difference& d : differences)
        ctx.print(differenceLine(d, language) + "\n");
    return differences.empty() ? kExitOk : kExitDifferent;
}

constexpr ArgumentRole kSides[] = {ArgumentRole::InputOrRadio};

} // namespace

constinit const CommandDef kDiffCommand{
    "diff", "A B",
    {"What differs between A and B, each a data file, an 8192-byte image or the word radio.",
     "比较 A 与 B 的差异，二者各为数据文件、8192 字节映像或 radio 一词。"},
    {}, 2, 2, cmdDiff, kSides};

} // namespace zt::cli
