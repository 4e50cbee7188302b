#pragma once
// Setup > History: where the history is kept (a store URL; empty for this
// user's own SQLite file) and whether each read and write first identifies
// the radio with an information read. OK keeps both in the settings file.
#include "base/ini_store.h"
#include "base/prompter.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zt {

class HistorySettingsDialog : public QDialog {
    Q_OBJECT
public:
    /// Shows what `ini` holds.
    HistorySettingsDialog(IniStore& ini, Language language, Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* storeBox() const { return m_store; }
    QCheckBox* identifyBox() const { return m_identify; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

private:
    IniStore& m_ini;
    Language m_language;
    Prompter& m_prompter;
    QLabel* m_storeLabel = nullptr;
    QLineEdit* m_store = nullptr;
    QLabel* m_hint = nullptr;
    QCheckBox* m_identify = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace zt
