#include "history/old_backups.h"

#include "base/file_io.h"
#include "base/text_parsing.h"
#include "history/history_spool.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace zt::history {
namespace {

/// A stamp YYYYMMDD-HHMMSS of local time as a UTC time text.
std::optional<std::string> stampAsUtc(const std::string& stamp) {
    std::tm local{};
    local.tm_year = std::stoi(stamp.substr(0, 4)) - 1900;
    local.tm_mon = std::stoi(stamp.substr(4, 2)) - 1;
    local.tm_mday = std::stoi(stamp.substr(6, 2));
    local.tm_hour = std::stoi(stamp.substr(9, 2));
    local.tm_min = std::stoi(stamp.substr(11, 2));
    local.tm_sec = std::stoi(stamp.substr(13, 2));
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return utcTimeText(t);
}

std::string modificationTime(const std::filesystem::path& file) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    if (ec) return utcNowText();
    // The file clock's distance from now, laid on the system clock (every
    // library has both clocks' now(), not every one a conversion).
    const auto age = std::filesystem::file_time_type::clock::now() - written;
    const auto system = std::chrono::system_clock::now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(age);
    return utcTimeText(std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
}

} // namespace

std::optional<BackupTime> backupTime(std::string_view name) {
    constexpr std::size_t kStamp = 15;
    if (name.size() < kStamp + 4 || !name.ends_with(".img")) return std::nullopt;
    const std::string_view stamp = name.substr(0, kStamp);
    if (!allDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !allDigits(stamp.substr(9))) return std::nullopt;
    std::string_view rest = name.substr(kStamp, name.size() - kStamp - 4);
    int sequence = 1;
    if (!rest.empty()) {
        const auto n = rest.front() == '-' ? parseInteger(rest.substr(1)) : std::nullopt;
        if (!n || *n < 2 || *n > 1'000'000 || !allDigits(rest.substr(1))) return std::nullopt;
        sequence = static_cast<int>(*n);
    }
    return BackupTime{std::string(stamp), sequence};
}

std::vector<HistoryEntry> oldBackupEntries(const std::filesystem::path& folder, const std::string& host,
                                           const std::string& operatorName) {
    std::vector<HistoryEntry> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().extension() != ".img") continue;
        const FileRead read = readRegularFile(e.path(), image::kImageSize + 1);
        if (!read.status || read.bytes.size() != image::kImageSize) continue;
        HistoryEntry entry;
        const auto time = backupTime(e.path().filename().string());
        const auto utc = time ? stampAsUtc(time->stamp) : std::nullopt;
        entry.time = utc ? *utc : modificationTime(e.path());
        entry.uid = "backup:" + host + ":" + pathText(std::filesystem::absolute(e.path(), ec));
        entry.operation = Operation::Read;
        entry.result = Result::Completed;
        entry.progress = 100;
        entry.file = pathText(e.path());
        image::RadioImage image;
        std::copy(read.bytes.begin(), read.bytes.end(), image.begin());
        entry.image = image;
        entry.operatorName = operatorName;
        entry.host = host;
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        return a.time != b.time ? a.time < b.time : a.file < b.file;
    });
    return out;
}

} // namespace zt::history
