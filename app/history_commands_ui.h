#pragma once
// Program > History… and Setup > History…: the history window in the
// document area (one at a time, brought to the front when open), what its
// entries lead to (the document, the comparison, a write), and the settings
// of the history. The window reads the store again after every transfer.
// An entry's image goes into a radio, or is compared with one, after the
// radio on the cable has said its serial: another radio than the entry's is
// named in a question first.
#include "app/history_window.h"

#include <QPointer>

#include <functional>

class QMdiSubWindow;

namespace zt {

class CompareCommands;
class DesktopHistory;
class EditorArea;
class EditorHost;
class FileDialogs;
class IniStore;

class HistoryCommands {
public:
    struct Actions {
        /// The document becomes what a read of this image makes, after the
        /// save question; false when the user kept the document.
        std::function<bool(const image::RadioImage&)> openImage;
        /// Program > Write to Radio, as the menu runs it.
        std::function<void()> writeToRadio;
        /// An information read of the radio on the cable; `done` gets its
        /// serial (empty: it gives none) once the read completed.
        std::function<void(std::function<void(const std::string& serial)> done)> identifyRadio;
    };
    HistoryCommands(EditorHost& host, EditorArea& area, FileDialogs& dialogs, CompareCommands& compare,
                    DesktopHistory& history, IniStore& settings, Actions actions);

    /// Program > History…
    void showHistory();
    /// Setup > History…: the store and the identify setting, kept in the
    /// settings file and used from now on.
    void setup();
    /// A transfer ended: the window shows its entries.
    void refresh();
    /// The history window, or null.
    HistoryWindow* window() const;

private:
    void act(HistoryAction action, const history::HistoryEntry& entry);
    /// Write to Radio and Compare with Radio, once the radio on the cable
    /// said its serial: a radio other than the entry's is asked about first.
    void actOnRadio(HistoryAction action, const history::HistoryEntry& entry, const std::string& onCable);

    EditorHost& m_host;
    EditorArea& m_area;
    FileDialogs& m_dialogs;
    CompareCommands& m_compare;
    DesktopHistory& m_history;
    IniStore& m_settings;
    Actions m_actions;
    QPointer<QMdiSubWindow> m_frame;
};

} // namespace zt
