#pragma once
// File dialogs for tests: each open or save dialog answers with the next path
// queued for it, or is cancelled when none is left, and what they were asked
// is kept.
#include "app/file_commands.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace zt::test {

struct FakeFileDialogs : FileDialogs {
    /// The answers of the coming open and save dialogs; nullopt is Cancel.
    std::deque<std::optional<std::string>> opens, saves;
    /// The filter of every open dialog, the path every save dialog proposed.
    std::vector<std::string> filters, proposed;
    int openAsked = 0;

    std::optional<std::filesystem::path> openFile(const std::string& filter) override {
        ++openAsked;
        filters.push_back(filter);
        return take(opens);
    }
    std::optional<std::filesystem::path> saveFile(const std::filesystem::path& path, const std::string&) override {
        proposed.push_back(path.string());
        return take(saves);
    }
    static std::optional<std::string> take(std::deque<std::optional<std::string>>& q) {
        if (q.empty()) return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

} // namespace zt::test
