#include "channels/channel_windows_ui.h"

#include "channels/channel_edit_window.h"
#include "channels/channel_table_window.h"

namespace zt {

QWidget* createChannelTableWindow(EditorHost& host, QWidget* parent) { return new ChannelTableWindow(host, parent); }

QWidget* createChannelEditWindow(EditorHost& host, QWidget* parent) { return new ChannelEditWindow(host, parent); }

void reshowChannelWindow(QWidget* window) {
    if (auto* table = qobject_cast<ChannelTableWindow*>(window)) {
        table->showInCurrentLanguage();
    } else if (auto* edit = qobject_cast<ChannelEditWindow*>(window)) {
        edit->applyCaptions();
        edit->showChosenChannel();
    }
}

void goToChannel(QWidget* window, int n) {
    if (auto* table = qobject_cast<ChannelTableWindow*>(window)) table->setCurrentCell(n, kFieldRxFrequency);
    else if (auto* edit = qobject_cast<ChannelEditWindow*>(window)) edit->chooseChannel(n);
}

} // namespace zt
