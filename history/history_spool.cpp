#include "history/history_spool.h"

#include "history/history_json.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <random>

namespace zt::history {
namespace {

constexpr const char* kSuffix = ".entry";
constexpr std::size_t kLargestEntry = 64 * 1024;

} // namespace

FileStatus HistorySpool::keep(const HistoryEntry& entry) const {
    std::error_code ec;
    std::filesystem::create_directories(m_dir, ec);
    // Named by time first, so that the folder lists oldest first.
    std::string stamp = entry.time;
    std::erase_if(stamp, [](char c) { return c == ':' || c == '-'; });
    return writeFileAtomically(m_dir / (stamp + "-" + entry.uid + kSuffix), spoolText(entry));
}

std::vector<HistorySpool::Spooled> HistorySpool::waiting() const {
    std::vector<Spooled> out;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(m_dir, ec))
        if (e.path().extension() == kSuffix && e.is_regular_file(ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const FileRead read = readRegularFile(file, kLargestEntry);
        auto entry = read.status ? entryFromSpoolText(read.bytes) : std::nullopt;
        if (!entry) {
            if (read.status) {
                auto damaged = file;
                std::filesystem::rename(file, damaged.replace_extension(".damaged"), ec);
            }
            continue;
        }
        out.push_back({file, std::move(*entry)});
    }
    return out;
}

std::size_t HistorySpool::count() const {
    std::error_code ec;
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_dir, ec))
        if (e.path().extension() == kSuffix) ++n;
    return n;
}

void HistorySpool::remove(const Spooled& spooled) const {
    std::error_code ec;
    std::filesystem::remove(spooled.file, ec);
}

std::string newEntryUid() {
    static thread_local std::mt19937_64 engine{[] {
        std::random_device rd;
        std::seed_seq seed{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seed);
    }()};
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(engine()),
                  static_cast<unsigned long long>(engine()));
    return text;
}

std::string utcTimeText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string utcNowText() {
    const auto now = std::chrono::system_clock::now();
    return utcTimeText(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

} // namespace zt::history
