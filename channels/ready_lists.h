#pragma once
// The ready-made channel lists shipped with the program: CSV files in this
// program's own columns in the installation's Lists folder, each opening with
// `#` lines that say what it holds and from which band plan:
//
//   # description: 10 m FM repeater outputs with their inputs 100 kHz below
//   # description-zh: 10 米 FM 中继输出频率（输入频率低 100 kHz）
//   # band plan: ...
//   Location,Frequency,Duplex,Offset,Skip
//   1,29.620000,-,0.100000,
//
// A list is imported like any channel list, its locations into one group.
#include "base/language.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zt {

struct ReadyList {
    std::string name; ///< the file name without ".csv": "10m-fm-repeaters"
    std::string descriptionEn;
    std::string descriptionZh;
    std::filesystem::path path;

    /// What the list holds, in `language` (English where no Chinese is given).
    const std::string& description(Language language) const;
};

/// The lists in `folder`, by name; none when the folder cannot be read.
std::vector<ReadyList> findReadyLists(const std::filesystem::path& folder);
/// The list named `name` in `folder`.
std::optional<ReadyList> findReadyList(const std::filesystem::path& folder, std::string_view name);

} // namespace zt
