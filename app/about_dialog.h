#pragma once
// The about windows: the English one, and the Chinese one with a button that
// starts the system's information tool.
#include "base/language.h"

#include <QDialog>
#include <QLabel>

#include <functional>

class QPushButton;

namespace zt {

class Prompter;

/// A caption and a folder or file: a path too long for the line is
/// shortened in the middle ("/home/…/backups"), the whole path in the tooltip.
class PathLine : public QLabel {
    Q_OBJECT
public:
    PathLine(const QString& label, const QString& path, QWidget* parent = nullptr);
    QString path() const { return m_path; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_label;
    QString m_path;
};

/// Starts the first system-information tool found on the PATH; false when
/// there is none.
bool startSystemInformationTool();

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    using Launcher = std::function<bool()>;
    /// `historyStore`: where the history of transfers is kept, as shown.
    AboutDialog(Language language, Prompter& prompter, QWidget* parent = nullptr,
                Launcher launcher = startSystemInformationTool, const QString& historyStore = {});

    /// "Version 3.10.0" / "版本 3.10.0".
    QString versionLine() const;
    /// The Chinese window's system-information button (null in English).
    QPushButton* systemInfoButton() const { return m_systemInfo; }
    void showSystemInformation();

private:
    Language m_language;
    Prompter& m_prompter;
    Launcher m_launcher;
    QPushButton* m_systemInfo = nullptr;
};

} // namespace zt
