#include "history/store_url.h"

#include "base/text_parsing.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace zt::history {
namespace {

std::optional<std::string> percentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return std::nullopt;
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        const int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    return out;
}

std::string percentEncoded(std::string_view s) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : s) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0F];
        }
    }
    return out;
}

std::optional<StoreUrl> parsePostgresql(std::string_view rest) {
    // USER[:PASSWORD]@[HOST][:PORT]/DB[?host=DIR]
    StoreUrl url;
    url.kind = StoreUrl::Kind::Postgresql;
    std::string_view query;
    if (const auto q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view authority = rest.substr(0, slash);
    const auto db = percentDecoded(rest.substr(slash + 1));
    if (!db || db->empty() || db->find('/') != std::string::npos) return std::nullopt;
    url.database = *db;
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view userInfo = authority.substr(0, at);
    std::string_view hostPort = authority.substr(at + 1);
    const auto colon = userInfo.find(':');
    const auto user = percentDecoded(userInfo.substr(0, colon));
    if (!user || user->empty()) return std::nullopt;
    url.user = *user;
    if (colon != std::string_view::npos) {
        const auto password = percentDecoded(userInfo.substr(colon + 1));
        if (!password) return std::nullopt;
        url.password = *password;
    }
    if (const auto c = hostPort.rfind(':'); c != std::string_view::npos) {
        const auto port = parseInteger(hostPort.substr(c + 1));
        if (!port || *port < 1 || *port > 65535 || !allDigits(hostPort.substr(c + 1))) return std::nullopt;
        url.port = static_cast<int>(*port);
        hostPort = hostPort.substr(0, c);
    }
    const auto host = percentDecoded(hostPort);
    if (!host) return std::nullopt;
    url.host = *host;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const auto eq = pair.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view name = pair.substr(0, eq);
        const auto value = percentDecoded(pair.substr(eq + 1));
        if (!value || value->empty()) return std::nullopt;
        if (name == "host") {
            url.host = *value;
        } else if (name == "password") {
            url.password = *value;
        } else {
            // A parameter of the driver, by its own name; the database's
            // parts belong to the URL's own places, so that the URL names
            // one database however it is written. The driver's option list
            // takes no ';' (its separator) and no line break.
            const bool named = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || c == '_';
            });
            if (!named || name == "user" || name == "dbname" || name == "port") return std::nullopt;
            if (value->find_first_of(";\r\n") != std::string::npos) return std::nullopt;
            url.parameters.emplace_back(std::string(name), *value);
        }
    }
    return url;
}

} // namespace

std::optional<StoreUrl> parseStoreUrl(std::string_view text) {
    text = trimBlanks(text);
    if (text == "off") return StoreUrl{};
    if (text.starts_with("sqlite:")) {
        StoreUrl url;
        url.kind = StoreUrl::Kind::Sqlite;
        url.path = std::string(text.substr(7));
        if (url.path.starts_with("//")) url.path.erase(0, 2); // sqlite:///abs/path
        if (url.path.empty()) return std::nullopt;
        return url;
    }
    for (const std::string_view scheme : {"postgresql://", "postgres://"})
        if (text.starts_with(scheme)) return parsePostgresql(text.substr(scheme.size()));
    return std::nullopt;
}

std::string StoreUrl::shownText() const {
    switch (kind) {
    case Kind::Off: return "off";
    case Kind::Sqlite: return "sqlite:" + path;
    case Kind::Postgresql: break;
    }
    std::string out = "postgresql://" + percentEncoded(user) + "@";
    const bool socket = host.starts_with('/');
    if (!socket) out += percentEncoded(host);
    if (port) out += ":" + std::to_string(port);
    out += "/" + percentEncoded(database);
    char separator = '?';
    if (socket) {
        out += "?host=" + host;
        separator = '&';
    }
    for (const auto& [name, value] : parameters) {
        out += separator + name + "=" + percentEncoded(value);
        separator = '&';
    }
    return out;
}

std::string storeIdentity(const StoreUrl& url) {
    switch (url.kind) {
    case StoreUrl::Kind::Off: return {};
    case StoreUrl::Kind::Sqlite: {
        std::error_code ec;
        auto path = std::filesystem::absolute(std::filesystem::path(url.path), ec);
        if (ec) path = std::filesystem::path(url.path);
        return "sqlite:" + path.lexically_normal().string();
    }
    case StoreUrl::Kind::Postgresql: break;
    }
    // Each part percent-encoded, so that no two databases read alike.
    return "postgresql://" + percentEncoded(url.user) + "@" + percentEncoded(url.host) + ":" +
           std::to_string(url.port) + "/" + percentEncoded(url.database);
}

std::string storeSpoolName(const StoreUrl& url) {
    constexpr std::size_t kLongestSlug = 40;
    const std::string identity = storeIdentity(url);
    std::string readable;
    if (url.kind == StoreUrl::Kind::Sqlite) {
        readable = "sqlite-" + std::filesystem::path(url.path).filename().string();
    } else {
        readable = "pg-" + url.user + "-" + (url.host.starts_with('/') ? std::string("socket") : url.host) + "-" +
                   (url.port ? std::to_string(url.port) : std::string("default")) + "-" + url.database;
    }
    std::string slug;
    for (const unsigned char c : readable) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_';
        const char shown = plain ? static_cast<char>(c) : '_';
        if (shown == '_' && !slug.empty() && slug.back() == '_') continue;
        slug += shown;
    }
    if (slug.size() > kLongestSlug) slug.resize(kLongestSlug);
    std::uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a, the same on every system
    for (const unsigned char c : identity) hash = (hash ^ c) * 0x100000001b3ULL;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = kDigits[hash & 0x0F];
    return slug + "-" + hex;
}

std::string StoreUrl::text() const {
    if (kind != Kind::Postgresql || password.empty()) return shownText();
    std::string shown = shownText();
    const std::string prefix = "postgresql://" + percentEncoded(user);
    return prefix + ":" + percentEncoded(password) + shown.substr(prefix.size());
}

} // namespace zt::history
