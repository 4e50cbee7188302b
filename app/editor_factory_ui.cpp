#include "app/editor_factory_ui.h"

#include "app/main_captions.h"
#include "channels/channel_windows_ui.h"
#include "settings/settings_windows_ui.h"

#include <QWidget>

namespace zt {

QString editorTitle(EditorKind kind, Language language) {
    switch (kind) {
    case EditorKind::ChannelTable:
        return QString::fromStdString(withoutAccelerator(mainText(MainCaption::ChannelInformation, language)));
    case EditorKind::ChannelEdit:
        return QString::fromUtf8(Caption{"Channel Edit", "信道编辑"}.pick(language));
    case EditorKind::OptionFeatures:
        return QString::fromStdString(withoutAccelerator(mainText(MainCaption::OptionFeatures, language)));
    case EditorKind::LocalInformation:
        return QString::fromStdString(withoutAccelerator(mainText(MainCaption::LocalInformation, language)));
    }
    return {};
}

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
