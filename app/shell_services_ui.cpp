#include "app/shell_services_ui.h"

#include "app/about_dialog.h"
#include "app/desktop_history_qt.h"
#include "app/language_dialog.h"
#include "app/main_window.h"
#include "app/print_dialog.h"
#include "app/prompt_dialog.h"
#include "app/radio_commands.h"
#include "app/version_launcher_qt.h"
#include "app/window_placement_qt.h"
#include "base/ini_settings_qt.h"
#include "base/text_qt.h"
#include "document/document_defaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace zt {
namespace {

/// The program's own modal windows, over the main window.
class DialogWindows final : public ShellWindows {
public:
    DialogWindows(MainWindow& window, IniStore& settings, DesktopHistory& history)
        : m_w(window), m_settings(settings), m_history(history) {}
    void languageSetup() override {
        LanguageDialog dialog(m_w.session().language, m_settings, &m_w);
        dialog.exec();
    }
    void about() override {
        AboutDialog dialog(m_w.session().language.current, m_w.prompter(), &m_w, startSystemInformationTool,
                           qs(m_history.store().url().shownText()));
        dialog.exec();
    }
    void printSelection() override {
        PrintDialog dialog(m_w.session(), m_w.prompter(), m_w.radioCommands().embeddedMessage(), &m_w);
        dialog.exec();
    }

private:
    MainWindow& m_w;
    IniStore& m_settings;
    DesktopHistory& m_history;
};

/// Qt's own dialogs speak Chinese when the system has Qt's translations.
class QtTranslations {
public:
    ~QtTranslations() { use(Language::English); }
    void use(Language language) {
        if (m_translator) {
            QCoreApplication::removeTranslator(m_translator.get());
            m_translator.reset();
        }
        if (language != Language::Chinese) return;
        auto next = std::make_unique<QTranslator>();
        if (next->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            m_translator = std::move(next);
            QCoreApplication::installTranslator(m_translator.get());
        }
    }

private:
    std::unique_ptr<QTranslator> m_translator;
};

template <class T, class... Args> T* own(std::vector<std::shared_ptr<void>>& owned, Args&&... args) {
    auto p = std::make_shared<T>(std::forward<Args>(args)...);
    owned.push_back(p);
    return p.get();
}

} // namespace

std::vector<std::shared_ptr<void>> completeServices(ShellServices& services, MainWindow& window) {
    std::vector<std::shared_ptr<void>> owned;
    Session& s = window.session();
    if (!services.prompter) services.prompter = own<PromptDialog>(owned, s.language.current, &window);
    if (!services.fileDialogs) services.fileDialogs = own<QtFileDialogs>(owned, &window);
    if (!services.radio) services.radio = own<RadioCommands>(owned);
    if (!services.settings) services.settings = own<QtIniStore>(owned, fromPath(s.paths.settingsIni()));
    if (!services.history) services.history = own<DesktopHistory>(owned, history::StoreUrl{}, false);
    if (!services.windows) services.windows = own<DialogWindows>(owned, window, *services.settings, *services.history);
    if (!services.placement) services.placement = own<WindowPlacementStore>(owned);
    if (!services.startProgramFor) {
        services.startProgramFor = [&window, &s](const std::string& version) {
            const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
            return startProgramFor(s.paths, s.versions, version, window.prompter(), program);
        };
    }
    if (!services.endProgram) {
        services.endProgram = [&window] {
            window.close();
            QCoreApplication::exit(0);
        };
    }
    if (!services.today) services.today = todayAsSerial;
    if (!services.languageShown) {
        QtTranslations* translations = own<QtTranslations>(owned);
        services.languageShown = [translations](Language language) { translations->use(language); };
    }
    return owned;
}

} // namespace zt
