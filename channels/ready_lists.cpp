#include "channels/ready_lists.h"

#include "base/file_io.h"
#include "base/text_parsing.h"

#include <algorithm>
#include <system_error>

namespace zt {
namespace {

/// The header of a list is small; a list itself holds at most 360 rows.
constexpr std::size_t kLargestList = 256 * 1024;

std::optional<ReadyList> readHeader(const std::filesystem::path& path) {
    const FileRead file = readRegularFile(path, kLargestList);
    if (!file.status) return std::nullopt;
    ReadyList list;
    list.name = pathText(path.stem());
    list.path = path;
    std::string_view text = file.bytes;
    while (!text.empty() && text.front() == '#') {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = trimBlanks(text.substr(1, end == std::string_view::npos ? end : end - 1));
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view key = trimBlanks(line.substr(0, colon));
            const std::string value(trimBlanks(line.substr(colon + 1)));
            if (key == "description") list.descriptionEn = value;
            else if (key == "description-zh") list.descriptionZh = value;
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end);
        while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
    }
    if (list.descriptionEn.empty()) list.descriptionEn = list.name;
    return list;
}

} // namespace

const std::string& ReadyList::description(Language language) const {
    return language == Language::Chinese && !descriptionZh.empty() ? descriptionZh : descriptionEn;
}

std::vector<ReadyList> findReadyLists(const std::filesystem::path& folder) {
    std::vector<ReadyList> lists;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".csv") continue;
        if (auto list = readHeader(it->path())) lists.push_back(std::move(*list));
    }
    std::sort(lists.begin(), lists.end(), [](const ReadyList& a, const ReadyList& b) { return a.name < b.name; });
    return lists;
}

std::optional<ReadyList> findReadyList(const std::filesystem::path& folder, std::string_view name) {
    for (ReadyList& list : findReadyLists(folder))
        if (list.name == name) return std::move(list);
    return std::nullopt;
}

} // namespace zt
