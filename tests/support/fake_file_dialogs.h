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
    /// The groups chosen for the coming channel lists imported (nullopt is
    /// Cancel; none left: the group proposed), and what each was told it replaces.
    std::deque<std::optional<int>> importGroups;
    std::vector<std::string> replacesNotes;

    std::optional<std::filesystem::path> openFile(const std::string& filter) override {
        ++openAsked;
        filters.push_back(filter);
        return take(opens);
    }
    std::optional<std::filesystem::path> saveFile(const std::filesystem::path& path, const std::string&) override {
        proposed.push_back(path.string());
        return take(saves);
    }
    std::optional<int> chooseImportGroup(const std::string&, int group, const std::function<std::string(int)>& replaces,
                                         Language) override {
        if (importGroups.empty()) {
            replacesNotes.push_back(replaces(group));
            return group;
        }
        const auto chosen = importGroups.front();
        importGroups.pop_front();
        if (chosen) replacesNotes.push_back(replaces(*chosen));
        return chosen;
    }
    static std::optional<std::string> take(std::deque<std::optional<std::string>>& q) {
        if (q.empty()) return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

} // namespace zt::test
