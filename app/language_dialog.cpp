#include "app/language_dialog.h"

#include "base/accessible_ui.h"
#include "base/ini_store.h"
#include "app/main_captions.h"
#include "app/prompt_dialog.h"
#include "base/startup_settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zt {

namespace {

constexpr Caption kLanguageHelp{"The language of the program's windows and messages.", "程序窗口和消息的语言。"};

} // namespace

LanguageDialog::LanguageDialog(InterfaceLanguage& language, IniStore& settings, QWidget* parent)
    : QDialog(parent), m_language(language), m_settings(settings) {
    const Language l = language.current;
    auto text = [l](MainCaption id) { return QString::fromStdString(mainText(id, l)); };
    setWindowTitle(text(MainCaption::LanguageWindowTitle));
    m_label = new QLabel(text(MainCaption::LanguageModeLabel), this);
    m_box = new QComboBox(this);
    m_box->setEditable(true);
    m_box->setMinimumWidth(160);
    for (const auto& name : languageChoices()) m_box->addItem(QString::fromStdString(name));
    // The language in force is the list's current entry, so the arrow keys move from it.
    m_box->setCurrentIndex(m_box->findText(QString::fromStdString(languageName(l))));
    m_box->installEventFilter(this);
    if (m_box->lineEdit()) m_box->lineEdit()->installEventFilter(this);
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(this);
    captionOkCancel(m_ok, m_cancel, l);
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &LanguageDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &LanguageDialog::reject);

    m_label->setBuddy(m_box);
    describeControl(m_box, kLanguageHelp, l);
    describeControl(m_ok, kOkDescription, l);
    describeControl(m_cancel, kCancelDescription, l);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_label, 0, 0);
    grid->addWidget(m_box, 0, 1);
    grid->addWidget(m_ok, 0, 2);
    grid->addWidget(m_cancel, 1, 2);
    grid->setColumnStretch(1, 1);
}

void LanguageDialog::accept() {
    const auto chosen = languageFromName(m_box->currentText().trimmed().toStdString());
    if (!chosen) {
        reject();
        return;
    }
    // LanguageShown keeps the old value: the main window compares the two
    // when it is next activated.
    m_language.current = *chosen;
    saveLanguage(m_language.current, m_settings);
    QDialog::accept();
}

bool LanguageDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the list moves on to the next control.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zt
