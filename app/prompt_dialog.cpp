#include "app/prompt_dialog.h"

#include "app/import_group_dialog.h"
#include "app/main_captions.h"
#include "base/text_qt.h"
#include "channels/ready_list_dialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zt {
namespace {

QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    Answer answer;
    Caption caption;
};

std::vector<ButtonChoice> buttonsOf(Buttons buttons) {
    const ButtonChoice ok{QMessageBox::Ok, Answer::Ok, buttonCaption(ButtonCaption::Ok)};
    const ButtonChoice cancel{QMessageBox::Cancel, Answer::Cancel, buttonCaption(ButtonCaption::Cancel)};
    const ButtonChoice yes{QMessageBox::Yes, Answer::Yes, buttonCaption(ButtonCaption::Yes)};
    const ButtonChoice no{QMessageBox::No, Answer::No, buttonCaption(ButtonCaption::No)};
    const ButtonChoice retry{QMessageBox::Retry, Answer::Retry, buttonCaption(ButtonCaption::Retry)};
    switch (buttons) {
    case Buttons::Ok: return {ok};
    case Buttons::OkCancel: return {ok, cancel};
    case Buttons::YesNo: return {yes, no};
    case Buttons::YesNoCancel: return {yes, no, cancel};
    case Buttons::RetryCancel: return {retry, cancel};
    }
    return {ok};
}

} // namespace

std::unique_ptr<QMessageBox> PromptDialog::box(const Prompt& prompt) const {
    auto box = std::make_unique<QMessageBox>(m_parent);
    box->setWindowTitle(QString::fromLatin1(kApplicationTitle));
    box->setIcon(boxIcon(iconOf(prompt)));
    box->setText(QString::fromStdString(renderPrompt(prompt, m_language)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const auto choices = buttonsOf(prompt.buttons);
    QMessageBox::StandardButtons set;
    for (const auto& s : choices) set |= s.button;
    box->setStandardButtons(set);
    for (const auto& s : choices) {
        box->button(s.button)->setText(QString::fromUtf8(s.caption.pick(m_language)));
        if (prompt.byDefault == s.answer) box->setDefaultButton(s.button);
    }
    if (prompt.help) box->addButton(QString::fromUtf8(prompt.helpCaption.pick(m_language)), QMessageBox::HelpRole);
    return box;
}

Answer PromptDialog::ask(const Prompt& prompt) {
    const std::unique_ptr<QMessageBox> shown = box(prompt);
    QAbstractButton* help = nullptr;
    for (QAbstractButton* b : shown->buttons())
        if (shown->buttonRole(b) == QMessageBox::HelpRole) help = b;
    int pressed = shown->exec();
    // The help button answers nothing: the question comes back once it has helped.
    while (help && shown->clickedButton() == help) {
        prompt.help();
        pressed = shown->exec();
    }
    for (const auto& s : buttonsOf(prompt.buttons))
        if (pressed == s.button) return s.answer;
    // Closed with Escape or the window's close box: the last button is the
    // way out (Cancel or No), except for a plain message.
    return buttonsOf(prompt.buttons).back().answer;
}

void captionOkCancel(QAbstractButton* ok, QAbstractButton* cancel, Language language) {
    if (ok) ok->setText(QString::fromUtf8(buttonCaption(ButtonCaption::Ok).pick(language)));
    if (cancel) cancel->setText(QString::fromUtf8(buttonCaption(ButtonCaption::Cancel).pick(language)));
}


std::optional<std::filesystem::path> QtFileDialogs::openFile(const std::string& filter) {
    QFileDialog dialog(m_parent, QString(), QString(), QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return toPath(dialog.selectedFiles().first());
}

std::optional<std::filesystem::path> QtFileDialogs::saveFile(const std::filesystem::path& proposedPath,
                                                             const std::string& filter) {
    QFileDialog dialog(m_parent, QString(), fromPath(proposedPath), QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return toPath(dialog.selectedFiles().first());
}

std::optional<ReadyListChoice> QtFileDialogs::chooseReadyList(const std::vector<ReadyList>& lists, int group,
                                                              Language language) {
    ReadyListDialog dialog(lists, group, language, m_parent);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenList() < 0) return std::nullopt;
    return ReadyListChoice{static_cast<std::size_t>(dialog.chosenList()), dialog.chosenGroup()};
}

std::optional<int> QtFileDialogs::chooseImportGroup(const std::string& fileName, int group,
                                                    const std::function<std::string(int)>& replaces,
                                                    Language language) {
    ImportGroupDialog dialog(fileName, group, replaces, language, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosenGroup();
}

} // namespace zt
