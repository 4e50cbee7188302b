// diff: what differs between two configurations, each a data file, a raw
// image or the radio itself. Nothing is saved and nothing is changed.
#include "base/text_qt.h"
#include "cli/cli_context.h"
#include "cli/json_forms.h"
#include "compare/config_compare.h"
#include "compare/difference_text.h"
#include "image/image_file.h"

#include <algorithm>
#include <cstdio>

namespace zt::cli {
namespace {

constexpr const char* kRadioWord = "radio";

/// One side of the comparison into `side`, which starts as the start-up
/// session: an image becomes what image-unpack makes of it.
int loadSide(Context& ctx, const QString& what, Session& side) {
    if (what == QLatin1String(kRadioWord)) return readRadioInto(ctx, side);
    if (image::hasImageSize(toPath(what))) {
        const auto bytes = ctx.readInput(what, image::kImageSize + 1);
        if (!bytes) return kExitFileError;
        if (bytes->size() != image::kImageSize) {
            ctx.error(what.toStdString() + ": " + messageText(MessageId::FileError, ctx.session.language.current));
            return kExitFileError;
        }
        image::RadioImage image;
        std::copy(bytes->begin(), bytes->end(), image.begin());
        image::takeImageAsRead(image, side);
        return kExitOk;
    }
    return ctx.openDocument(what, side, true);
}

} // namespace

int cmdDiff(Context& ctx) {
    if (ctx.args.size() != 2) return ctx.usage("usage: diff A B (each a data file, an 8192-byte image or the word radio)");
    const Session startup = ctx.session;
    RadioDocument docs[2];
    for (int i = 0; i < 2; ++i) {
        Session side = startup;
        if (const int rc = loadSide(ctx, ctx.args[i], side)) return rc;
        docs[i] = side.ws.doc;
    }
    const Language language = ctx.session.language.current;
    const std::vector<Difference> differences = compareDocuments(docs[0], docs[1], language);
    if (ctx.options.json) {
        std::printf("%s\n", jsonText(differencesJson(differences)).c_str());
    } else if (differences.empty()) {
        std::printf("%s\n", noDifferencesText(language).c_str());
    } else {
        for (const Difference& d : differences) std::printf("%s\n", differenceLine(d, language).c_str());
    }
    return differences.empty() ? kExitOk : kExitDifferent;
}

} // namespace zt::cli
