#pragma once
// What the main window works with: the questions, the file dialogs, the radio
// commands, its modal windows, the stores and the other program versions.
// Tests and demonstrations hand in their own; whatever they leave empty is
// the real thing, made here for the window.
#include "app/file_commands.h"
#include "base/language.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zt {

class DesktopHistory;
class IniStore;
class MainWindow;
class Prompter;
class RadioCommands;
class WindowPlacementStore;

/// The modal windows the main window opens.
class ShellWindows {
public:
    virtual ~ShellWindows() = default;
    /// Setup > Language Setup.
    virtual void languageSetup() = 0;
    /// Help > About.
    virtual void about() = 0;
    /// The toolbar's print button.
    virtual void printSelection() = 0;
};

struct ShellServices {
    Prompter* prompter = nullptr;
    FileDialogs* fileDialogs = nullptr;
    RadioCommands* radio = nullptr;
    ShellWindows* windows = nullptr;
    WindowPlacementStore* placement = nullptr;
    IniStore* settings = nullptr;
    /// Where transfers are recorded; left empty: nowhere (history off).
    DesktopHistory* history = nullptr;
    /// Starts the program version supporting a version; true when it started.
    std::function<bool(const std::string& version)> startProgramFor;
    /// Ends this program at once (after another version started).
    std::function<void()> endProgram;
    /// Today as eight digits, the serial number of a new document.
    std::function<std::string()> today;
    /// The window is captioned in a language: Qt's own dialogs (file, print,
    /// page setup) follow it.
    std::function<void(Language)> languageShown;
};

/// Fills in what `services` leaves empty, for `window`: message boxes and
/// file dialogs over it, the program's modal windows, radio commands that do
/// nothing, the per-user placement store, the settings file and the other
/// program versions of the installation, the system's date, Qt's
/// translations where the system has them. What is made here lives in the
/// returned holder, which the window keeps.
std::vector<std::shared_ptr<void>> completeServices(ShellServices& services, MainWindow& window);

} // namespace zt
