#pragma once
// Answers the program's questions by policy and prints its messages as one
// line each on standard error.
#include "base/prompter.h"
#include "base/language.h"

namespace zt::cli {

class ConsolePrompter : public Prompter {
public:
    /// `language` is read at every message, so a language set later applies.
    ConsolePrompter(const Language& language, bool yes, int retries)
        : m_language(language), m_yes(yes), m_retriesLeft(retries) {}
    Answer ask(const Prompt& prompt) override;

    /// Every prompt asked so far, in order (what a command reports on).
    const std::vector<Prompt>& history() const { return m_history; }
    void setQuiet(bool quiet) { m_quiet = quiet; }

private:
    const Language& m_language;
    bool m_yes;
    int m_retriesLeft;
    bool m_quiet = false;
    std::vector<Prompt> m_history;
};

/// The message text on one line (line breaks become spaces).
std::string oneLine(std::string text);

} // namespace zt::cli
