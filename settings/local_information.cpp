#include "settings/local_information.h"

namespace zt {

bool isLocalLineChar(char32_t c) { return c >= 32 && c <= 126; }

std::string filterLocalLine(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (out.size() == kLocalLineLength) break;
        if (isLocalLineChar(static_cast<unsigned char>(c))) out.push_back(c);
    }
    return out;
}

void storeLocalLine(FixedText<kLocalLineLength>& line, std::string_view text) {
    line.setNulPadded(filterLocalLine(text));
}

std::string shownLocalLine(const FixedText<kLocalLineLength>& line) { return line.untilNul(); }

} // namespace zt
