#pragma once
// The history window's columns and rows are the history's own
// (history/history_rows.h), shared with the page in a browser.
#include "history/history_rows.h"

namespace zt {

using history::EntryColumn;
using history::RadioColumn;
using history::entryColumnTitle;
using history::entryRow;
using history::operationName;
using history::radioColumnTitle;
using history::radioRow;
using history::resultName;

} // namespace zt
