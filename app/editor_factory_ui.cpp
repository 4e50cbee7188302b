#include "app/editor_factory_ui.h"

#include "channels/channel_windows_ui.h"
#include "settings/settings_windows_ui.h"

namespace zt {

QWidget* createEditor(EditorKind kind, EditorHost& host, QWidget* parent) {
    switch (kind) {
    case EditorKind::ChannelTable: return createChannelTableWindow(host, parent);
    case EditorKind::ChannelEdit: return createChannelEditWindow(host, parent);
    case EditorKind::OptionFeatures: return createOptionFeaturesWindow(host, parent);
    case EditorKind::LocalInformation: return createLocalInformationWindow(host, parent);
    }
    return nullptr;
}

} // namespace zt
