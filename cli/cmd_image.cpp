// Image commands: image-pack, image-unpack. The radio's memory as a file, so
// that a configuration can be prepared or inspected without a radio.
#include "cli/cli_context.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "link/image_file.h"

namespace zt::cli {

int cmdImagePack(Context& ctx) {
    if (ctx.args.size() != 1 || ctx.options.output.isEmpty()) return ctx.usage("usage: image-pack FILE -o IMAGE");
    if (const int rc = ctx.openDocument(ctx.args[0])) return rc;
    Session& s = ctx.session;
    RadioImage image;
    BlankImage(image);
    PackDocument(s.ws.doc, static_cast<std::int16_t>(BandIndexOf(s.app.bandText)), image);
    if (!writeImageFile(ctx.options.output.toStdString(), image)) {
        ctx.error(MessageId::FileError);
        return kExitFileError;
    }
    return kExitOk;
}

int cmdImageUnpack(Context& ctx) {
    if (ctx.args.size() != 1 || ctx.options.output.isEmpty()) return ctx.usage("usage: image-unpack IMAGE -o FILE");
    const auto image = readImageFile(ctx.args[0].toStdString());
    if (!image) {
        ctx.error(MessageId::FileError);
        return kExitFileError;
    }
    // The session starts with the start-up document (band 0 and its
    // template); the image goes over it as a read from the radio would.
    Session& s = ctx.session;
    takeImageAsRead(*image, s);
    if (!SaveDataFile(ctx.options.output.toStdString(), s.ws, s.app, ctx.prompter)) {
        ctx.error(MessageId::FileError);
        return kExitFileError;
    }
    return kExitOk;
}

} // namespace zt::cli
