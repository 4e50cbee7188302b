#include "channels/csv_import_report.h"

#include "base/messages.h"

#include <algorithm>

namespace zt {
namespace {

// Each text is split where a number goes in.
constexpr Caption kLocationsFrom{"locations ", "位置 "};
constexpr Caption kTakenAs{" taken as channels ", " 作为信道 "};
constexpr Caption kRow{" row", " 行"};
constexpr Caption kRows{" rows", " 行"};
constexpr Caption kNameNotKept{": Name not kept (the radio stores no channel names)", "：名称未保留（对讲机不存储信道名称）"};
/// Before and after a line number.
constexpr Caption kLine{"Line ", "第 "};
constexpr Caption kLineEnd{": ", " 行："};
constexpr Caption kCommentNotKept{": Comment not kept (the radio stores no comments)", "：备注未保留（对讲机不存储备注）"};

std::string range(int first, int last) { return std::to_string(first) + ".." + std::to_string(last); }

std::string rows(int count, Language language) {
    return std::to_string(count) + (count == 1 ? kRow : kRows).pick(language);
}

} // namespace

std::vector<std::string> csvImportSummary(const CsvImportResult& result, Language language) {
    std::vector<std::string> lines;
    if (const auto& shifted = result.shiftedLocations) {
        const auto [first, last] = *shifted;
        lines.push_back(kLocationsFrom.pick(language) + range(first, last) + kTakenAs.pick(language) +
                        range(first + 1, last + 1));
    }
    if (result.namesNotKept > 0) lines.push_back(rows(result.namesNotKept, language) + kNameNotKept.pick(language));
    if (result.commentsNotKept > 0)
        lines.push_back(rows(result.commentsNotKept, language) + kCommentNotKept.pick(language));
    lines.insert(lines.end(), result.notes.begin(), result.notes.end());
    return lines;
}

std::vector<std::string> csvLineReports(const std::vector<CsvLineReport>& rejected,
                                        const std::vector<CsvLineReport>& adjusted, Language language) {
    std::vector<CsvLineReport> rows = rejected;
    rows.insert(rows.end(), adjusted.begin(), adjusted.end());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
    std::vector<std::string> lines;
    for (const CsvLineReport& row : rows)
        lines.push_back(kLine.pick(language) + std::to_string(row.line) + kLineEnd.pick(language) + row.text);
    return lines;
}

} // namespace zt
