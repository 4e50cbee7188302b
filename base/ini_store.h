#pragma once
// Key-by-key access to an INI-style settings file. The desktop program and
// the command line use a QSettings-backed store; tests use an in-memory one.
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace zt {

class IniStore {
public:
    virtual ~IniStore() = default;
    /// The raw value of a key, or nothing when the key (or the file) is missing.
    virtual std::optional<std::string> read(const std::string& section, const std::string& key) const = 0;
    /// Writes one key; false when the file cannot be written.
    virtual bool write(const std::string& section, const std::string& key, const std::string& value) = 0;
};

/// An in-memory store (tests, fuzzing, and runs without a settings file).
class MemoryIniStore : public IniStore {
public:
    std::optional<std::string> read(const std::string& section, const std::string& key) const override {
        auto it = m_values.find({section, key});
        if (it == m_values.end()) return std::nullopt;
        return it->second;
    }
    bool write(const std::string& section, const std::string& key, const std::string& value) override {
        m_values[{section, key}] = value;
        return true;
    }

private:
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};

/// A value as the program takes it: at most 511 characters, cut at the first
/// NUL, surrounding spaces removed.
std::string cleanIniValue(const std::string& raw);
/// An integer written as decimal text (optional sign), or nothing.
std::optional<long> parseIniInteger(const std::string& text);

} // namespace zt
