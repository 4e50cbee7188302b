#pragma once
// A main window over a fresh session for the window tests, with everything it
// asks answered here: the questions by a script, the file dialogs from queues,
// the radio commands and modal windows by fakes that note what was asked, and
// the other program versions recorded instead of started.
#include "app/main_window.h"
#include "app/radio_commands.h"
#include "app/window_placement_qt.h"
#include "document/document_defaults.h"
#include "image/radio_image.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zt::test {

/// Radio commands that note what they were asked; a read for a comparison
/// hands over `image`, as a completed read does.
struct FakeRadio : RadioCommands {
    QStringList calls;
    /// Read Information throws, as when no port opens.
    bool fail = false;
    image::RadioImage image{};
    int reads = 0;
    /// The serial number the radio on the cable gives (empty: none).
    std::string serial = "ZT640HN-0012345";

    void readFromRadio() override { calls << "read"; }
    void writeToRadio() override { calls << "write"; }
    void checkRadioBand() override { calls << "band"; }
    void readInformation() override {
        if (fail) throw std::runtime_error("no port");
        calls << "info";
    }
    void communicationPort() override { calls << "port"; }
    void identifyRadio(std::function<void(const std::string&)> done) override {
        calls << "identify";
        done(serial);
    }
    void readForComparison(std::function<void(const image::RadioImage&)> done) override {
        ++reads;
        done(image);
    }
};

/// The modal windows, noted instead of opened.
struct FakeWindows : ShellWindows {
    /// What Language Setup does in place of its dialog.
    std::function<void()> onLanguage;
    QStringList opened;
    void languageSetup() override {
        opened << "language";
        if (onLanguage) onLanguage();
    }
    void about() override { opened << "about"; }
    void printSelection() override { opened << "print"; }
};

struct ShellOptions {
    Language language = Language::English;
    /// The language the window is captioned in; unset: `language`.
    std::optional<Language> shown;
    /// The date File > New gives a document (eight digits); empty: the system's.
    std::string today;
    /// Where transfers and the bench's radios are recorded; null: nowhere.
    DesktopHistory* history = nullptr;
    /// The ports the bench offers ticked (virtual radios).
    QStringList benchDevices;
};

struct MainWindowShell {
    TempDir dir;
    Session s;
    ScriptedPrompter prompter;
    FakeFileDialogs dialogs;
    FakeRadio radio;
    FakeWindows windows;
    MemoryIniStore settings;
    WindowPlacementStore placement{QString::fromStdString((dir / "placement.ini").string())};
    /// The versions another program was started for, whether it starts, and
    /// how often this program was told to end.
    std::vector<std::string> started;
    bool startSucceeds = true;
    int ended = 0;
    std::unique_ptr<MainWindow> w;

    explicit MainWindowShell(Language language = Language::English, std::optional<Language> shown = std::nullopt)
        : MainWindowShell(ShellOptions{language, shown, {}}) {}

    explicit MainWindowShell(const ShellOptions& options) {
        s.paths = InstallPaths{ZT_ROOT_DIR, "V310"};
        s.versions.pairs = {{"V310", "V310"}};
        s.language.current = options.language;
        s.language.shown = options.shown.value_or(options.language);
        startNewDocument(s.ws, s.paths, "20261212");
        ShellServices services;
        services.prompter = &prompter;
        services.fileDialogs = &dialogs;
        services.radio = &radio;
        services.windows = &windows;
        services.placement = &placement;
        services.settings = &settings;
        services.startProgramFor = [this](const std::string& v) {
            started.push_back(v);
            return startSucceeds;
        };
        services.endProgram = [this] { ++ended; };
        if (!options.today.empty()) services.today = [today = options.today] { return today; };
        services.history = options.history;
        services.benchDevices = options.benchDevices;
        w = std::make_unique<MainWindow>(s, services);
        w->show();
    }
    MainWindowShell(const MainWindowShell&) = delete;
    MainWindowShell& operator=(const MainWindowShell&) = delete;

    QAction* item(MainCaption id) const { return w->action(id); }
};

} // namespace zt::test
