#include "app/bench_commands_ui.h"

#include "app/bench_window.h"
#include "app/desktop_history_qt.h"
#include "app/editor_area_ui.h"
#include "app/file_commands.h"
#include "app/main_captions.h"
#include "document/editor_host.h"

#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace zt {
namespace {

/// Wholly inside the document area of a 966 x 700 main window.
constexpr QRect kBenchPlace{0, 0, 764, 560};
constexpr Caption kUnitFilter{"Unit List (*.csv)", "单元列表 (*.csv)"};

} // namespace

BenchCommands::BenchCommands(EditorHost& host, EditorArea& area, FileDialogs& dialogs, DesktopHistory* history,
                             IniStore* settings, QStringList devices, std::function<void()> recorded)
    : m_host(host), m_area(area), m_dialogs(dialogs), m_history(history), m_settings(settings),
      m_devices(std::move(devices)), m_recorded(std::move(recorded)) {}

void BenchCommands::showBench() {
    if (m_frame) {
        m_area.widget()->setActiveSubWindow(m_frame);
        return;
    }
    BenchWindow::Services services;
    services.history = m_history ? &m_history->transfers() : nullptr;
    services.recorded = m_recorded;
    services.settings = m_settings;
    services.chooseFile = [this](bool unitList) {
        const Language l = m_host.session().language.current;
        return m_dialogs.openFile(unitList ? std::string(kUnitFilter.pick(l)) : dataFileFilter(l));
    };
    auto* window = new BenchWindow(m_host.session(), m_host.prompter(), services, m_devices);
    const QIcon icon = m_area.widget()->style()->standardIcon(QStyle::SP_DriveHDIcon);
    m_frame = m_area.showWindow(window, icon, kBenchPlace, true);
}

BenchWindow* BenchCommands::window() const {
    return m_frame ? qobject_cast<BenchWindow*>(m_frame->widget()) : nullptr;
}

void BenchCommands::applyCaptions(Language language) {
    if (BenchWindow* w = window()) w->applyCaptions(language);
}

void BenchCommands::documentChanged() {
    if (BenchWindow* w = window()) w->documentChanged();
}

bool BenchCommands::running() const {
    const BenchWindow* w = window();
    return w && w->running();
}

bool BenchCommands::stopIfWriting() {
    BenchWindow* w = window();
    return !w || w->stopIfWriting();
}

void BenchCommands::stopAndWait() {
    if (BenchWindow* w = window()) w->stopAndWait();
}

bool BenchCommands::holdsPort(const QString& port) const {
    const BenchWindow* w = window();
    return w && w->holdsPort(port);
}

} // namespace zt
