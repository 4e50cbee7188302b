#pragma once
// Where this user's history lives by default, where entries wait when the
// store cannot take them, who records (login name and host), and opening a
// store the way the programs do it: from `--history`, else the settings
// file, else the default; the old backups folder taken over once.
#include "base/ini_store.h"
#include "base/language.h"
#include "history/history_store_qt.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zt::history {

/// sqlite:<user data>/ZT_640HN/history.sqlite ($XDG_DATA_HOME, else ~/.local/share).
StoreUrl defaultStoreUrl();
/// <user data>/ZT_640HN/history-spool
std::filesystem::path spoolFolder();
/// Where earlier versions kept the raw image of every read:
/// <user data>/ZT_640HN/ZT_640HN/backups.
QString oldBackupsFolder();

/// The login name and the host name, as entries name them.
std::string operatorName();
std::string hostName();

/// The store URL of the settings file; nothing when the key is missing or
/// unusable (the default applies).
std::optional<StoreUrl> storeUrlFromSettings(const IniStore& ini);
/// The store a program opens without `--history`: the settings file's, else
/// this user's own file.
StoreUrl settingsStoreUrl(const IniStore& ini);
bool identifyFromSettings(const IniStore& ini);
/// Keeps the store and the identify setting; no URL: this user's own default.
bool saveHistorySettings(const std::optional<StoreUrl>& url, bool identify, IniStore& ini);

struct StoreOpening {
    /// The store of the settings file (settingsStoreUrl): it alone takes
    /// the entries that earlier versions left in the spool folder itself,
    /// naming no store. Nothing: the store opened takes none of them.
    std::optional<StoreUrl> settingsStore;
    /// The language of the reason given to writes whose program ended.
    Language language = Language::English;
    /// Who hears of a spool file set aside (HistoryStoreQt::setSetAsideHandler).
    std::function<void(const HistorySpool::SetAside&)> setAside;
};

/// The store with its own spool, as a program opens it at its start: the
/// entries of earlier versions' spool when it is the settings file's store,
/// the old backups on the first use of a store (they go into the store
/// once; the folder stays as it was), and the writes of this PC whose
/// program ended during them completed as failed (abandonedReason).
/// A problem of the store is not fatal: the store records into its spool.
std::unique_ptr<HistoryStoreQt> openHistoryStore(const StoreUrl& url, const StoreOpening& opening = {});

/// Adds the old backups to `store` unless they went there before. The
/// problem when the store did not take them (they are tried again next time).
std::optional<StoreProblem> importOldBackups(HistoryStoreQt& store, const QString& folder);

} // namespace zt::history
