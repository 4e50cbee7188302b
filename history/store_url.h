#pragma once
// Where the history is kept, as the user writes it (the `--history` option,
// the settings file, Setup > History):
//   sqlite:/home/a/.local/share/ZT_640HN/history.sqlite
//   postgresql://shop:secret@db.example:5432/radios
//   postgresql://shop@/radios?host=/run/postgresql      (a Unix-socket folder)
//   postgresql://shop@server.local/radios?sslmode=verify-full
//   off
// A PostgreSQL URL needs no password: without one the driver looks in
// ~/.pgpass (mode 0600) by itself. The other parameters of its query
// (sslmode, sslrootcert, application_name, ...) go to the driver as given.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zt::history {

struct StoreUrl {
    enum class Kind { Off, Sqlite, Postgresql };
    Kind kind = Kind::Off;
    std::string path;      ///< SQLite: the database file
    std::string user;      ///< PostgreSQL, percent-decoded
    std::string password;
    std::string host;      ///< a host name, or the socket folder of ?host=
    int port = 0;          ///< 0: the server's default
    std::string database;
    /// The driver's own parameters of the query, in order, decoded: {"sslmode", "require"}.
    std::vector<std::pair<std::string, std::string>> parameters;

    bool off() const { return kind == Kind::Off; }
    /// The URL as shown to a person (Help > About, messages): the password
    /// left out.
    std::string shownText() const;
    /// The URL as written back to the settings file.
    std::string text() const;
};

/// Nothing when the text is no store URL this program knows. A SQLite path
/// is taken as the file system's bytes, whatever their encoding. The query
/// of a PostgreSQL URL names the database's parts (user, dbname, port)
/// nowhere; its password= is the password.
std::optional<StoreUrl> parseStoreUrl(std::string_view text);

/// What tells one store from another, however the user wrote it: a SQLite
/// file by its absolute path, a PostgreSQL database by user, host, port and
/// name (never the password). Empty for off.
std::string storeIdentity(const StoreUrl& url);
/// The name of the store's own folder in the spool: a short readable part
/// and a hash of its identity, safe as a file name on every system:
///   "sqlite-history.sqlite-9b1e0c2d4f6a8e31", "pg-shop-db.local-5432-radios-04c2..."
std::string storeSpoolName(const StoreUrl& url);

/// The key of the settings file that names the store, and the one that asks
/// for an information read before every read and write.
inline constexpr const char* kHistorySection = "history";
inline constexpr const char* kStoreKey = "Store";
inline constexpr const char* kIdentifyKey = "IdentifyRadio";

} // namespace zt::history
