#pragma once
// Prompter on QMessageBox: the caption "ZT_640HN", the text in the current
// language, the icon and buttons the caller names.
#include "app/prompter.h"

class QWidget;

namespace zt {

class PromptDialog : public Prompter {
public:
    PromptDialog(const AppState& app, QWidget* parent) : m_app(app), m_parent(parent) {}
    Answer ask(const Prompt& prompt) override;

private:
    const AppState& m_app;
    QWidget* m_parent;
};

} // namespace zt
