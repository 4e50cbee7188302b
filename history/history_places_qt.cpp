/*
 * Resolves this user's places under the generic data location's ZT_640HN folder: the store file,
 * the spool, the old backups and the list of stores that took them. It also names who records and
 * reads and writes the history keys of the settings file. openHistoryStore builds the store with
 * its spool. For a store that is not off, it then sets the set-aside handler, adopts the loose
 * spool entries only when the settings store has the same identity, imports the old backups and
 * closes abandoned writes, in that order.
 */
#include "history/history_places_qt.h"

#include "base/file_io.h"
#include "base/text_qt.h"
#include "history/old_backups.h"

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace zt::history {
namespace {

QString userData() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

/// The stores the old backups went into, one shown URL a line.
std::filesystem::path importedList() { return toPath(userData() + QStringLiteral("/ZT_640HN/history-imported")); }

} // namespace

StoreUrl defaultStoreUrl() {
    StoreUrl url;
    url.kind = StoreUrl::Kind::Sqlite;
    url.path = pathText(toPath(userData() + QStringLiteral("/ZT_640HN/history.sqlite")));
    return url;
}

std::filesystem::path spoolFolder() { return toPath(userData() + QStringLiteral("/ZT_640HN/history-spool")); }

QString oldBackupsFolder() { return userData() + QStringLiteral("/ZT_640HN/ZT_640HN/backups"); }

std::string operatorName() {
    // The effective uid's login name comes first, then $USER; the result may be empty.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    return qEnvironmentVariable("USER").toStdString();
}

std::string hostName() { return QSysInfo::machineHostName().toStdString(); }

std::optional<StoreUrl> storeUrlFromSettings(const IniStore& ini) {
    const auto value = ini.read(kHistorySection, kStoreKey);
    if (!value) return std::nullopt;
    return parseStoreUrl(cleanIniValue(*value));
}

bool identifyFromSettings(const IniStore& ini) {
    const auto value = ini.read(kHistorySection, kIdentifyKey);
    // A missing key or a value that is not an integer counts as off; any nonzero integer counts as
    // on.
    return value && parseIniInteger(cleanIniValue(*value)).value_or(0) != 0;
}

// No URL writes an empty store value. The identify key is not written when the first write fails.
bool saveHistorySettings(const std::optional<StoreUrl>& url, bool identify, IniStore& ini) {
    return ini.write(kHistorySection, kStoreKey, url ? url->text() : std::string()) &&
           ini.write(kHistorySection, kIdentifyKey, identify ? "1" : "0");
}

StoreUrl settingsStoreUrl(const IniStore& ini) { return storeUrlFromSettings(ini).value_or(defaultStoreUrl()); }

std::unique_ptr<HistoryStoreQt> openHistoryStore(const StoreUrl& url, const StoreOpening& opening) {
    auto store = std::make_unique<HistoryStoreQt>(url, spoolFolder());
    if (url.off()) return store;
    store->setSetAsideHandler(opening.setAside);
    if (opening.settingsStore && storeIdentity(*opening.settingsStore) == storeIdentity(url))
        store->spool().adopt(spoolFolder());
    importOldBackups(*store, oldBackupsFolder());
    store->closeAbandoned(abandonedReason(opening.language));
    return store;
}

std::optional<StoreProblem> importOldBackups(HistoryStoreQt& store, const QString& folder) {
    if (!QDir(folder).exists()) return std::nullopt;
    const std::string shown = store.url().shownText();
    // A list that cannot be read (or is larger than 1 MiB) counts as empty, so the backups are
    // imported again.
    const FileRead list = readRegularFile(importedList(), 1 << 20);
    std::string done = list.status ? list.bytes : std::string();
    std::size_t from = 0;
    // Each line is compared exactly with the store's shown URL. A last line without '\n' is still
    // checked: with end at npos, substr takes the rest, so for "a\nb" from 2 it yields "b".
    while (from < done.size()) {
        const auto end = done.find('\n', from);
        if (done.substr(from, end - from) == shown) return std::nullopt;
        if (end == std::string::npos) break;
        from = end + 1;
    }
    // On failure the list is left unchanged, so the next opening tries again.
    if (auto problem = store.add(oldBackupEntries(toPath(folder), hostName(), operatorName()))) return problem;
    // Ensures the old last line ends before the new line is appended.
    if (!done.empty() && done.back() != '\n') done += '\n';
    done += shown + '\n';
    writeFileAtomically(importedList(), done);
    return std::nullopt;
}

} // namespace zt::history
