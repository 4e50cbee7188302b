#include "history/history_spool.h"

#include "base/messages.h"
#include "history/history_json.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <random>
#include <system_error>

namespace zt::history {
namespace {

constexpr const char* kSuffix = ".entry";
constexpr std::size_t kLargestEntry = 64 * 1024;
constexpr std::size_t kLongestUidInName = 64;

bool nameSafe(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// The uid as a file name holds it: itself when it is short and plain (the
/// uids this program makes), else a hash of it.
std::string uidInName(const std::string& uid) {
    if (!uid.empty() && uid.size() <= kLongestUidInName && std::all_of(uid.begin(), uid.end(), nameSafe)) return uid;
    std::uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a
    for (const unsigned char c : uid) hash = (hash ^ c) * 0x100000001b3ULL;
    char text[20];
    std::snprintf(text, sizeof text, "h%016llx", static_cast<unsigned long long>(hash));
    return text;
}

/// The parts of a spool file's name: STAMP-UID-KEPT, or STAMP-UID as
/// earlier versions named them (kept empty).
struct SpoolName {
    std::string uid;
    std::string kept;
};
std::optional<SpoolName> spoolName(const std::filesystem::path& file) {
    const std::string name = file.stem().string();
    const auto first = name.find('-');
    if (first == std::string::npos) return std::nullopt;
    const auto second = name.find('-', first + 1);
    if (second == std::string::npos) return SpoolName{name.substr(first + 1), {}};
    return SpoolName{name.substr(first + 1, second - first - 1), name.substr(second + 1)};
}

/// When an entry was kept, as a name part that sorts as it happened.
std::string keptStamp() {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(ns));
    return text;
}

std::vector<std::filesystem::path> spoolFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == kSuffix && e.is_regular_file(ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

FileStatus HistorySpool::keep(const HistoryEntry& entry) const {
    std::error_code ec;
    // Named by time first, so that the folder lists oldest first.
    std::string stamp = entry.time;
    std::erase_if(stamp, [](char c) { return c == ':' || c == '-'; });
    const std::string uid = uidInName(entry.uid);
    const auto file = m_dir / (stamp + "-" + uid + "-" + keptStamp() + kSuffix);
    FileStatus status;
    // The folder goes when its last entry reaches the store (remove), maybe
    // just between making it and writing into it: then once more.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::filesystem::create_directories(m_dir, ec);
        status = writeFileAtomically(file, spoolText(entry));
        if (status.problem != FileProblem::NoSuchFolder) break;
    }
    if (!status) return status;
    // The entry it replaces goes only once the new one is safe on the disk.
    for (const auto& other : spoolFiles(m_dir)) {
        const auto name = spoolName(other);
        if (other != file && name && name->uid == uid) std::filesystem::remove(other, ec);
    }
    return status;
}

std::vector<HistorySpool::Spooled> HistorySpool::waiting(std::vector<SetAside>* setAside) const {
    struct Found {
        Spooled spooled;
        std::string kept;
    };
    std::map<std::string, Found> byUid;
    std::error_code ec;
    for (const auto& file : spoolFiles(m_dir)) {
        const FileRead read = readRegularFile(file, kLargestEntry);
        auto entry = read.status ? entryFromSpoolText(read.bytes) : std::nullopt;
        if (!entry) {
            // Gone meanwhile: another program of this user added it.
            if (read.status.problem == FileProblem::NoSuchFolder) continue;
            auto damaged = file;
            damaged.replace_extension(".damaged");
            std::filesystem::rename(file, damaged, ec);
            if (!ec && setAside)
                setAside->push_back({damaged, read.status ? std::string() : std::generic_category().message(read.status.error)});
            continue;
        }
        const std::string kept = spoolName(file).value_or(SpoolName{}).kept;
        Found found{{file, std::move(*entry)}, kept};
        const auto [it, added] = byUid.try_emplace(found.spooled.entry.uid, found);
        if (added) continue;
        // Two of one uid (a program stopped between keeping an entry and
        // removing the one it replaced): how a transfer ended outweighs its
        // entry in progress, else the one kept last stands.
        Found& held = it->second;
        const bool heldInProgress = held.spooled.entry.result == Result::InProgress;
        const bool foundInProgress = found.spooled.entry.result == Result::InProgress;
        const bool replace = heldInProgress != foundInProgress ? heldInProgress : found.kept > held.kept;
        std::filesystem::remove(replace ? held.spooled.file : found.spooled.file, ec);
        if (replace) held = std::move(found);
    }
    // Oldest first, and of one second in the order they were kept: the
    // store numbers them so.
    std::vector<Found*> order;
    for (auto& [uid, found] : byUid) order.push_back(&found);
    std::sort(order.begin(), order.end(), [](const Found* a, const Found* b) {
        const auto& x = a->spooled.entry.time;
        const auto& y = b->spooled.entry.time;
        return x != y ? x < y : a->kept != b->kept ? a->kept < b->kept : a->spooled.file < b->spooled.file;
    });
    std::vector<Spooled> out;
    for (Found* found : order) out.push_back(std::move(found->spooled));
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
    // An empty folder goes too (a folder that holds anything stays).
    std::filesystem::remove(m_dir, ec);
}

void HistorySpool::adopt(const std::filesystem::path& folder) const {
    const auto files = spoolFiles(folder);
    if (files.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(m_dir, ec);
    for (const auto& file : files) std::filesystem::rename(file, m_dir / file.filename(), ec);
}

std::string setAsideText(const HistorySpool::SetAside& setAside, Language language) {
    static constexpr Caption kSetAside{"A history entry kept on this PC could not be read and was set aside as %1: %2.",
                                       "本机保存的一条历史记录无法读取，已移至 %1：%2。"};
    static constexpr Caption kNoEntry{"it holds no entry", "其中没有记录"};
    return fillCaption(kSetAside, language,
                       {pathText(setAside.file), setAside.reason.empty() ? kNoEntry.pick(language) : setAside.reason});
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
