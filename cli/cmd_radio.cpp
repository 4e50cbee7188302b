// Radio commands: read, write, info, band, ports.
#include "cli/cli_context.h"

namespace zt::cli {

int cmdRead(Context& ctx) { return ctx.usage("read: not available yet"); }
int cmdWrite(Context& ctx) { return ctx.usage("write: not available yet"); }
int cmdInfo(Context& ctx) { return ctx.usage("info: not available yet"); }
int cmdBand(Context& ctx) { return ctx.usage("band: not available yet"); }
int cmdPorts(Context& ctx) { return ctx.usage("ports: not available yet"); }

} // namespace zt::cli
