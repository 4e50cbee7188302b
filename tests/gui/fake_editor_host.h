#pragma once
// The main window as the editor windows see it, for their tests: a session
// with a new document, the questions answered by a script, and what the
// windows ask of their host counted. A test that needs more derives from it.
#include "channels/channel_table_window.h"
#include "document/document_defaults.h"
#include "document/editor_host.h"
#include "tests/support/scripted_prompter.h"

#include <QTest>

#include <memory>
#include <vector>

namespace zt::test {

class FakeEditorHost : public EditorHost {
public:
    /// A new document made `today` (eight digits), the present of the undo history.
    explicit FakeEditorHost(const char* today = "20261212") {
        applyNewDocumentDefaults(s.ws.doc, s.ws.band, today);
        s.ws.snapshot = s.ws.doc;
        s.history.reset(s.ws);
    }
    Session& session() override { return s; }
    Prompter& prompter() override { return p; }
    void showEditor(EditorKind kind) override { shown.push_back(kind); }
    void closeEditor(EditorKind kind) override { closed.push_back(kind); }
    void loadNewDocDeferred() override { ++newDocs; }
    void startBandCheck() override { ++bandChecks; }
    bool transferRunning() const override { return false; }
    void refreshTitle() override {}

    /// The channel grid, opened on first use as the active window: keys reach
    /// the window's commands only in the active window.
    ChannelTableWindow& table() {
        if (!grid) {
            grid.reset(new ChannelTableWindow(*this));
            grid->setAttribute(Qt::WA_DeleteOnClose, false);
            grid->show();
            grid->activateWindow();
            (void)QTest::qWaitForWindowActive(grid.get());
        }
        return *grid;
    }
    /// Edit > Undo as the main window does it.
    void undo() {
        if (s.history.undo(s.ws)) s.ws.views.replaced();
    }

    Session s;
    ScriptedPrompter p;
    std::vector<EditorKind> shown, closed;
    int newDocs = 0, bandChecks = 0;
    std::unique_ptr<ChannelTableWindow> grid; // destroyed first: declared last
};

} // namespace zt::test
