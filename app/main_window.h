#pragma once
// The main window: a multiple-document area for the editor windows, menus,
// toolbar, tree pane and status bar.
#include "app/session.h"

#include <QMainWindow>

class QMdiArea;
class QLabel;

namespace zt {

class Prompter;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Session& session, Prompter& prompter, QWidget* parent = nullptr);

    /// Sets the title bar and status bar texts from the session.
    void updateTitle();
    QMdiArea* mdiArea() const { return m_mdi; }

private:
    Session& m_session;
    Prompter& m_prompter;
    QMdiArea* m_mdi = nullptr;
    QLabel* m_statusModel = nullptr;
    QLabel* m_statusPort = nullptr;
};

} // namespace zt
