// Image commands: image-pack, image-unpack. The radio's memory as a file, so
// that a configuration can be prepared or inspected without a radio.
#include "cli/cli_context.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "image/image_file.h"

#include <algorithm>

namespace zt::cli {

int cmdImagePack(Context& ctx) {
    if (ctx.args.size() != 1 || ctx.options.output.isEmpty()) return ctx.usage("usage: image-pack FILE -o IMAGE");
    if (const int rc = ctx.openDocument(ctx.args[0])) return rc;
    Session& s = ctx.session;
    image::RadioImage image;
    image::blankImage(image);
    image::packDocument(s.ws.doc, static_cast<std::int16_t>(s.ws.band.index()), image);
    return ctx.writeOutput(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

int cmdImageUnpack(Context& ctx) {
    if (ctx.args.size() != 1 || ctx.options.output.isEmpty()) return ctx.usage("usage: image-unpack IMAGE -o FILE");
    const auto bytes = ctx.readInput(ctx.args[0], image::kImageSize + 1);
    if (!bytes) return kExitFileError;
    if (bytes->size() != image::kImageSize) {
        ctx.error(MessageId::FileError);
        return kExitFileError;
    }
    image::RadioImage image;
    std::copy(bytes->begin(), bytes->end(), image.begin());
    // The session starts with the start-up document (band 0 and its
    // template); the image goes over it as a read from the radio would.
    Session& s = ctx.session;
    image::takeImageAsRead(image, s);
    return ctx.saveDocument(ctx.options.output);
}

} // namespace zt::cli
