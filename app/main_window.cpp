#include "app/main_window.h"

#include "app/prompter.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace zt {

MainWindow::MainWindow(Session& session, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_prompter(prompter) {
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    m_statusModel = new QLabel(this);
    m_statusPort = new QLabel(this);
    statusBar()->addWidget(new QLabel(this), 1);
    statusBar()->addPermanentWidget(m_statusModel);
    statusBar()->addPermanentWidget(m_statusPort);
    resize(967, 700);
    updateTitle();
}

void MainWindow::updateTitle() {
    const AppState& app = m_session.app;
    const bool zh = app.language == Language::Chinese;
    const std::string title = app.modelName + "[" + app.bandText + "][" + (zh ? "文件名" : "File Name") + ":" +
                              fileNameOf(app.filePath) + "]";
    setWindowTitle(QString::fromStdString(title));
    m_statusModel->setText(QString::fromStdString(app.modelName + "[" + app.bandText + "]"));
    m_statusPort->setText(QString::fromUtf8(zh ? "通信口" : "COM") + QString::number(app.comPort));
}

} // namespace zt
