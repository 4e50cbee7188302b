#pragma once
// Prompter on QMessageBox: the caption "ZT_640HN", the text in the current
// language, the icon and buttons the caller names.
#include "app/file_commands.h"
#include "base/prompter.h"

#include <memory>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace zt {

class PromptDialog : public Prompter {
public:
    /// `language` is read at every question, so a language change applies.
    PromptDialog(const Language& language, QWidget* parent) : m_language(language), m_parent(parent) {}
    Answer ask(const Prompt& prompt) override;
    /// The message box that asks `prompt`, not yet shown.
    std::unique_ptr<QMessageBox> box(const Prompt& prompt) const;

private:
    const Language& m_language;
    QWidget* m_parent;
};

/// CaptionOkCancel: "&OK" / "确定(&O)" and "&Cancel" / "取消(&C)".
void captionOkCancel(QAbstractButton* ok, QAbstractButton* cancel, Language language);

/// FileDialogs on QFileDialog; a name typed without an extension gets ".dat".
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent) : m_parent(parent) {}
    std::optional<std::filesystem::path> openFile(const std::string& filter) override;
    std::optional<std::filesystem::path> saveFile(const std::filesystem::path& proposedPath,
                                                  const std::string& filter) override;
    std::optional<ReadyListChoice> chooseReadyList(const std::vector<ReadyList>& lists, int group,
                                                   Language language) override;
    std::optional<int> chooseImportGroup(const std::string& fileName, int group,
                                         const std::function<std::string(int group)>& replaces,
                                         Language language) override;

private:
    QWidget* m_parent;
};

} // namespace zt
