#pragma once
// Answers the program's questions by policy and prints its messages as one
// line each on standard error.
#include "base/language.h"
#include "base/prompter.h"

#include <cstdio>

namespace zt::cli {

class ConsolePrompter : public Prompter {
public:
    /// `language` is read at every message, so a language set later applies.
    ConsolePrompter(const Language& language, bool yes, int retries, std::FILE* err = stderr)
        : m_language(language), m_yes(yes), m_retriesLeft(retries), m_err(err) {}
    Answer ask(const Prompt& prompt) override;

    /// Every prompt asked so far, in order (what a command reports on).
    const std::vector<Prompt>& history() const { return m_history; }
    void setQuiet(bool quiet) { m_quiet = quiet; }

private:
    const Language& m_language;
    bool m_yes;
    int m_retriesLeft;
    std::FILE* m_err;
    bool m_quiet = false;
    std::vector<Prompt> m_history;
};

} // namespace zt::cli
