#include "settings/settings_windows.h"

#include "settings/embedded_message_window.h"
#include "settings/local_information_window.h"
#include "settings/option_features_window.h"

namespace zt {

QWidget* createOptionFeaturesWindow(EditorHost& host, QWidget* parent) { return new FrmOptFeatures(host, parent); }

QWidget* createLocalInformationWindow(EditorHost& host, QWidget* parent) { return new FrmEmbMsg(host, parent); }

void reshowSettingsWindow(QWidget* window) {
    if (auto* options = qobject_cast<FrmOptFeatures*>(window)) options->ReShowData();
    else if (auto* local = qobject_cast<FrmEmbMsg*>(window)) local->ReShowData();
}

void showEmbeddedMessage(const RmgRecord& record, const std::string& bandText, Language language, QWidget* parent) {
    FrmEMG view(bandText, language, parent);
    view.ShowByData(record);
    view.exec();
}

} // namespace zt
