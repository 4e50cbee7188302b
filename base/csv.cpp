#include "base/csv.h"

namespace zt {

std::vector<CsvRecord> parseCsv(std::string_view text, char separator) {
    std::vector<CsvRecord> records;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvRecord rec;
        rec.line = line;
        std::string field;
        bool inQuotes = false, wasQuoted = false, done = false;
        while (i < text.size() && !done) {
            const char c = text[i++];
            if (inQuotes) {
                if (c == '"') {
                    if (i < text.size() && text[i] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        inQuotes = false;
                    }
                } else {
                    if (c == '\n') ++line;
                    field += c;
                }
            } else if (c == '"' && field.empty() && !wasQuoted) {
                inQuotes = wasQuoted = true;
            } else if (c == separator) {
                rec.fields.push_back(std::move(field));
                field.clear();
                wasQuoted = false;
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
                ++line;
                done = true;
            } else {
                if (wasQuoted) rec.malformed = true;
                field += c;
            }
        }
        if (inQuotes) rec.malformed = true;
        rec.fields.push_back(std::move(field));
        records.push_back(std::move(rec));
    }
    return records;
}

std::string csvField(std::string_view s, char separator) {
    if (s.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

char separatorOf(std::string_view text) {
    const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    return first.find('\t') != std::string_view::npos ? '\t' : ',';
}

} // namespace zt
