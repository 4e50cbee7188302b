#pragma once
// The commands of zt640hn-cli. Each is declared in the file of its function,
// with the table of the options it takes right beside it, and listed once
// in cli_run.cpp.
#include "cli/command_line.h"
#include "cli/json_forms.h"
#include "document/session.h"

class QString;

namespace zt::cli {

// cmd_document.cpp
extern const CommandDef kNewCommand;
extern const CommandDef kDumpCommand;
// cmd_channels.cpp
extern const CommandDef kCheckCommand;
extern const CommandDef kExportCsvCommand;
extern const CommandDef kImportCsvCommand;
// cmd_radio.cpp
extern const CommandDef kReadCommand;
extern const CommandDef kWriteCommand;
extern const CommandDef kInfoCommand;
extern const CommandDef kBandCommand;
extern const CommandDef kPortsCommand;
/// Reads the whole radio into `session` (nothing saved): kExitOk, or the exit
/// code after the error line.
int readRadioInto(Context& ctx, Session& session);
// cmd_doctor.cpp
extern const CommandDef kDoctorCommand;
/// Asks the radio on `device` with the port settings and then the others of
/// the port search: {"model", "firmware", "band"} of the radio that
/// answered, or null; `line` the same in words ("-" for none).
Json probePortJson(Context& ctx, const QString& device, std::string& line);
// cmd_image.cpp
extern const CommandDef kImagePackCommand;
extern const CommandDef kImageUnpackCommand;
// cmd_diff.cpp
extern const CommandDef kDiffCommand;
// cmd_plan.cpp
extern const CommandDef kSetCommand;
extern const CommandDef kSortCommand;
extern const CommandDef kListsCommand;
/// The ready-made list that --list names into `csv` (at most `limit` bytes)
/// and its file into `source`: kExitOk, or the exit code after the error line.
int readReadyList(Context& ctx, std::size_t limit, std::string& csv, std::filesystem::path& source);
// cmd_history.cpp
extern const CommandDef kHistoryCommand;
// cmd_bench.cpp
extern const CommandDef kBenchCommand;

} // namespace zt::cli
