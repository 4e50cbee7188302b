#pragma once
// The about windows: the English one, and the Chinese one with a button that
// starts the system's information tool.
#include "base/language.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace zt {

class Prompter;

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
