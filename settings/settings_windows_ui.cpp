#include "settings/settings_windows_ui.h"

#include "settings/embedded_message_window.h"
#include "settings/local_information_window.h"
#include "settings/option_features_window.h"

namespace zt {

QWidget* createOptionFeaturesWindow(EditorHost& host, QWidget* parent) { return new OptionFeaturesWindow(host, parent); }

QWidget* createLocalInformationWindow(EditorHost& host, QWidget* parent) { return new LocalInformationWindow(host, parent); }

void reshowSettingsWindow(QWidget* window) {
    if (auto* options = qobject_cast<OptionFeaturesWindow*>(window)) options->showStoredValues();
    else if (auto* local = qobject_cast<LocalInformationWindow*>(window)) local->showStoredValues();
}

void showEmbeddedMessage(const RmgRecord& record, const std::string& bandText, Language language, QWidget* parent) {
    EmbeddedMessageWindow view(bandText, language, parent);
    view.showRecord(record);
    view.exec();
}

} // namespace zt
