// Channel commands: check, export-csv, import-csv.
#include "cli/cli_context.h"

namespace zt::cli {

int cmdCheck(Context& ctx) { return ctx.usage("check: not available yet"); }
int cmdExportCsv(Context& ctx) { return ctx.usage("export-csv: not available yet"); }
int cmdImportCsv(Context& ctx) { return ctx.usage("import-csv: not available yet"); }

} // namespace zt::cli
