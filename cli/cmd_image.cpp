// Image commands: image-pack, image-unpack.
#include "cli/cli_context.h"

namespace zt::cli {

int cmdImagePack(Context& ctx) { return ctx.usage("image-pack: not available yet"); }
int cmdImageUnpack(Context& ctx) { return ctx.usage("image-unpack: not available yet"); }

} // namespace zt::cli
