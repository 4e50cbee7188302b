#pragma once
// Picks the interface language. OK stores the choice in the
// settings file; the main window recaptions itself when it is next activated.
#include "base/language.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace zt {

class IniStore;

class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    LanguageDialog(InterfaceLanguage& language, IniStore& settings, QWidget* parent = nullptr);

    QComboBox* languageBox() const { return m_box; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    /// OK: the chosen (or typed) name gives the language; a name that matches
    /// neither language counts as Cancel. "CurrentLanguage" is rewritten in every
    /// other case, also when the language stays the same.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InterfaceLanguage& m_language;
    IniStore& m_settings;
    QLabel* m_label = nullptr;
    QComboBox* m_box = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace zt
