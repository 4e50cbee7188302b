#include "app/history_commands_ui.h"

#include "app/compare_commands_ui.h"
#include "app/desktop_history_qt.h"
#include "app/editor_area_ui.h"
#include "app/history_settings_dialog.h"
#include "history/history_places_qt.h"
#include "link/other_radio.h"

#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace zt {
namespace {

/// The history window's first place and size in the document area.
constexpr QRect kHistoryPlace{12, 12, 760, 520};

} // namespace

HistoryCommands::HistoryCommands(EditorHost& host, EditorArea& area, FileDialogs& dialogs, CompareCommands& compare,
                                 DesktopHistory& history, IniStore& settings, Actions actions)
    : m_host(host), m_area(area), m_dialogs(dialogs), m_compare(compare), m_history(history), m_settings(settings),
      m_actions(std::move(actions)) {}

void HistoryCommands::showHistory() {
    if (m_frame) {
        refresh();
        m_area.widget()->setActiveSubWindow(m_frame);
        return;
    }
    auto* window = new HistoryWindow(m_history.store(), m_host.session().language.current, m_dialogs, m_host.prompter(),
                                     [this](HistoryAction a, const history::HistoryEntry& e) {
                                         // Once the button's click is over: opening a document
                                         // closes the windows of the area, this one too.
                                         QMetaObject::invokeMethod(
                                             m_area.widget(),
                                             [this, a, e] {
                                                 runGuarded(m_host.prompter(), "frmHistory_Action_Error",
                                                            [&] { act(a, e); });
                                             },
                                             Qt::QueuedConnection);
                                     });
    window->setIdentify(m_history.identify());
    QObject::connect(window, &HistoryWindow::identifyChanged, window, [this](bool on) {
        m_history.setIdentify(on);
        history::saveHistorySettings(history::storeUrlFromSettings(m_settings), on, m_settings);
    });
    const QIcon icon = m_area.widget()->style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    m_frame = m_area.showWindow(window, icon, kHistoryPlace);
}

void HistoryCommands::setup() {
    HistorySettingsDialog dialog(m_settings, m_host.session().language.current, m_host.prompter(),
                                 m_area.widget()->window());
    if (dialog.exec() != QDialog::Accepted) return;
    m_history.useStore(history::storeUrlFromSettings(m_settings).value_or(history::defaultStoreUrl()));
    m_history.setIdentify(history::identifyFromSettings(m_settings));
    // The window shows the store in use.
    m_area.discard(m_frame);
}

void HistoryCommands::refresh() {
    if (HistoryWindow* w = window()) {
        w->setIdentify(m_history.identify());
        w->refresh();
    }
}

HistoryWindow* HistoryCommands::window() const {
    return m_frame ? qobject_cast<HistoryWindow*>(m_frame->widget()) : nullptr;
}

void HistoryCommands::act(HistoryAction action, const history::HistoryEntry& entry) {
    if (!entry.image) return;
    switch (action) {
    case HistoryAction::OpenAsDocument: m_actions.openImage(*entry.image); break;
    case HistoryAction::CompareWithDocument:
        m_compare.compareImageWithDocument(*entry.image, "#" + std::to_string(entry.id) + " " + entry.time);
        break;
    case HistoryAction::CompareWithRadio:
    case HistoryAction::WriteToRadio:
        // The radio on the cable says who it is first.
        m_actions.identifyRadio([this, action, entry](const std::string& onCable) {
            runGuarded(m_host.prompter(), "frmHistory_Action_Error", [&] { actOnRadio(action, entry, onCable); });
        });
        break;
    case HistoryAction::ExportImage:
    case HistoryAction::Count_: break;
    }
}

void HistoryCommands::actOnRadio(HistoryAction action, const history::HistoryEntry& entry, const std::string& onCable) {
    const bool writing = action == HistoryAction::WriteToRadio;
    if (const auto other = link::otherRadioQuestion(writing, entry.serial, onCable, m_host.session().language.current))
        if (m_host.prompter().ask(*other) != Answer::Yes) return;
    if (!writing) m_compare.compareImageWithRadio(*entry.image);
    // The restore is the usual write of what the entry holds, with its question.
    else if (m_actions.openImage(*entry.image)) m_actions.writeToRadio();
}

} // namespace zt
