#include "app/compare_commands_ui.h"

#include "app/compare_window.h"
#include "app/editor_area_ui.h"
#include "app/file_commands.h"
#include "app/main_captions.h"
#include "app/radio_commands.h"
#include "base/file_io.h"
#include "channels/channel_windows_ui.h"
#include "compare/compare_sources.h"

#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace zt {
namespace {

/// The comparison window's first place and size in the document area.
constexpr QRect kComparisonPlace{24, 24, 700, 460};

/// The file dialog's filter: "Data File (*.dat);;Radio Image (*.img)".
std::string comparisonFileFilter(Language language) {
    return dataFileFilter(language) + ";;" + kRadioImageFilter.pick(language);
}

} // namespace

CompareCommands::CompareCommands(EditorHost& host, EditorArea& area, FileDialogs& dialogs, RadioCommands& radio,
                                 std::function<void(const std::string& version)> startProgramFor)
    : m_host(host), m_area(area), m_dialogs(dialogs), m_radio(radio), m_startProgramFor(std::move(startProgramFor)) {}

void CompareCommands::compareWithFile() {
    Session& s = m_host.session();
    const auto path = m_dialogs.openFile(comparisonFileFilter(s.language.current));
    if (!path) return;
    m_area.commitPendingEdits();
    const ComparisonFile file = loadComparisonFile(*path, s, m_host.prompter());
    if (file.document) show(*file.document, false, fileNameOf(pathText(*path)));
    else if (!file.startProgramFor.empty()) m_startProgramFor(file.startProgramFor);
}

void CompareCommands::compareWithRadio() {
    if (m_host.transferRunning()) return;
    m_area.commitPendingEdits();
    m_radio.readForComparison([this](const image::RadioImage& image) {
        runGuarded(m_host.prompter(), "frmMain_CompareWithRadio_Error",
                   [&] { show(documentFromRadioImage(image, m_host.session()), true, {}); });
    });
}

void CompareCommands::compareImageWithDocument(const image::RadioImage& image, const std::string& name) {
    m_area.commitPendingEdits();
    show(documentFromRadioImage(image, m_host.session()), false, name);
}

void CompareCommands::compareImageWithRadio(const image::RadioImage& image) {
    if (m_host.transferRunning()) return;
    m_radio.readForComparison([this, kept = image](const image::RadioImage& read) {
        runGuarded(m_host.prompter(), "frmMain_CompareWithRadio_Error", [&] {
            const Session& s = m_host.session();
            show(documentFromRadioImage(kept, s), documentFromRadioImage(read, s), true, {});
        });
    });
}

void CompareCommands::show(const RadioDocument& other, bool withRadio, const std::string& otherName) {
    show(documentAsSaved(m_host.session()), other, withRadio, otherName);
}

void CompareCommands::show(const RadioDocument& mine, const RadioDocument& other, bool withRadio,
                           const std::string& otherName) {
    // One comparison at a time: a new one takes the place of the last.
    m_area.discard(m_frame);
    Session& s = m_host.session();
    auto* window = new CompareWindow(mine, other,
                                     withRadio ? CompareWindow::Other::Radio : CompareWindow::Other::File, otherName,
                                     s.language.current, [this](const Difference& d) {
                                         runGuarded(m_host.prompter(), "frmMain_CompareWindow_DblClick_Error",
                                                    [&] { openDifference(d); });
                                     });
    const QIcon icon = m_area.widget()->style()->standardIcon(QStyle::SP_FileDialogContentsView);
    m_frame = m_area.showWindow(window, icon, kComparisonPlace);
}

CompareWindow* CompareCommands::window() const {
    return m_frame ? qobject_cast<CompareWindow*>(m_frame->widget()) : nullptr;
}

void CompareCommands::openDifference(const Difference& d) {
    // The comparison keeps its place while the windows it leads to cascade.
    const QRect comparison = m_frame ? m_frame->geometry() : QRect();
    Session& s = m_host.session();
    switch (d.section) {
    case DiffSection::Channels: {
        // The channel window opens again on the difference's group.
        m_area.commitPendingEdits();
        s.ws.doc.CurrentGroup = static_cast<std::int16_t>(d.group);
        // Showing another group changes nothing to undo.
        s.history.absorb(s.ws);
        s.ws.views.replaced();
        m_host.closeEditor(EditorKind::ChannelTable);
        m_host.showEditor(EditorKind::ChannelTable);
        if (d.channel > 0) goToChannel(m_area.editor(EditorKind::ChannelTable), d.channel);
        break;
    }
    case DiffSection::Options: m_host.showEditor(EditorKind::OptionFeatures); break;
    case DiffSection::LocalInformation: m_host.showEditor(EditorKind::LocalInformation); break;
    case DiffSection::Band: m_host.showEditor(EditorKind::ChannelTable); break;
    }
    if (m_frame) m_frame->setGeometry(comparison);
}

} // namespace zt
