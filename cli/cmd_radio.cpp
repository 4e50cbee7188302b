// Radio commands: read, write, info, band, ports, image-pack, image-unpack.
#include "cli/cli_context.h"

namespace zt::cli {

int cmdRead(Context& ctx) { return ctx.usage("read: not available yet"); }
int cmdWrite(Context& ctx) { return ctx.usage("write: not available yet"); }
int cmdInfo(Context& ctx) { return ctx.usage("info: not available yet"); }
int cmdBand(Context& ctx) { return ctx.usage("band: not available yet"); }
int cmdPorts(Context& ctx) { return ctx.usage("ports: not available yet"); }
int cmdImagePack(Context& ctx) { return ctx.usage("image-pack: not available yet"); }
int cmdImageUnpack(Context& ctx) { return ctx.usage("image-unpack: not available yet"); }

} // namespace zt::cli
