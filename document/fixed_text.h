#pragma once
// A fixed-length text field of the document. The bytes are kept exactly as
// they were read (from a file or a radio): no code-page conversion happens on
// the way in or out, so every byte survives a round trip. Texts are decoded
// only for display.
#include "base/text_parsing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zt {

template <std::size_t N> struct FixedText {
    std::array<char, N> bytes{};

    static constexpr std::size_t size() { return N; }

    /// The text up to the first NUL, trailing spaces removed (how every
    /// reader of these fields takes them).
    std::string text() const { return fieldText(std::string_view(bytes.data(), N)); }
    /// The text up to the first NUL, trailing spaces kept.
    std::string untilNul() const {
        std::string s(bytes.data(), N);
        if (auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
        return s;
    }
    /// Stores `s` left-aligned and space-padded; longer texts are cut.
    void setPadded(std::string_view s) {
        bytes.fill(' ');
        std::copy_n(s.begin(), std::min(s.size(), N), bytes.begin());
    }
    /// Stores `s`, then one NUL, then spaces; a text of N characters or more
    /// is stored cut to N without the NUL.
    void setNulPadded(std::string_view s) {
        setPadded(s);
        if (s.size() < N) bytes[s.size()] = '\0';
    }
    bool operator==(const FixedText&) const = default;
};

} // namespace zt
