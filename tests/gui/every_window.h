#pragma once
// Every window of the desktop program, opened the way the window tests open
// them: the main window with every editor, and the dialogs that open on
// their own. For the tests that look at all of them at once (accessibility,
// scale).
#include "app/about_dialog.h"
#include "app/bench_window.h"
#include "app/compare_window.h"
#include "app/import_group_dialog.h"
#include "app/language_dialog.h"
#include "app/main_window.h"
#include "app/port_settings_dialog.h"
#include "app/print_dialog.h"
#include "app/progress_window.h"
#include "channels/channel_table_window.h"
#include "channels/move_channel_dialog.h"
#include "settings/embedded_message_window.h"
#include "tests/gui/main_window_shell.h"

#include <QCoreApplication>
#include <QMdiArea>

#include <memory>
#include <vector>

namespace zt::test {

/// A main window over a fresh session with every editor open.
struct Shell : MainWindowShell {
    explicit Shell(Language language) : MainWindowShell(language) {
        for (EditorKind kind : {EditorKind::ChannelTable, EditorKind::ChannelEdit, EditorKind::OptionFeatures,
                                EditorKind::LocalInformation})
            w->showEditor(kind);
        w->mdiArea()->findChild<ChannelTableWindow*>()->showFind();
        QCoreApplication::processEvents();
    }
};

/// The dialogs and windows that open on their own, over nothing.
inline std::vector<std::unique_ptr<QWidget>> separateWindows(Session& s, Prompter& prompter, InterfaceLanguage& language,
                                                      IniStore& ini) {
    const Language l = s.language.current;
    std::vector<std::unique_ptr<QWidget>> out;
    out.push_back(std::make_unique<AboutDialog>(l, prompter));
    out.push_back(std::make_unique<LanguageDialog>(language, ini));
    static RmgRecord message;
    message.valid = true;
    out.push_back(std::make_unique<PrintDialog>(s, prompter, &message));
    out.push_back(std::make_unique<PortSettingsDialog>(l, 1, [] {
        return std::vector<PortEntry>{{1, QStringLiteral("/dev/ttyUSB0"), QStringLiteral("usb-cable")}};
    }));
    out.push_back(std::make_unique<ProgressWindow>(ProgressKind::Read, l));
    auto message2 = std::make_unique<EmbeddedMessageWindow>(s.ws.band.text, l);
    message2->showRecord(message);
    out.push_back(std::move(message2));
    out.push_back(std::make_unique<MoveChannelDialog>(0, 5, QStringList{"A-05"}, l));
    RadioDocument other = s.ws.doc;
    other.LocalInformation.Line1.setPadded("OTHER");
    out.push_back(std::make_unique<CompareWindow>(s.ws.doc, other, CompareWindow::Other::File, "other.dat", l,
                                                  [](const Difference&) {}));
    BenchWindow::Services bench;
    bench.ports = [] { return QVector<link::PortEntry>{{1, QStringLiteral("/dev/ttyUSB0"), {}, {}, QStringLiteral("usb-cable")}};
    };
    out.push_back(std::make_unique<BenchWindow>(s, prompter, bench, QStringList{QStringLiteral("/dev/pts/9")}));
    out.push_back(std::make_unique<ImportGroupDialog>("club.csv", 1, [l](int g) {
        return std::string(l == Language::Chinese ? "该信道表将替换组 " : "The list replaces the channels of group ") +
               static_cast<char>('A' + g);
    }, l));
    return out;
}

} // namespace zt::test
