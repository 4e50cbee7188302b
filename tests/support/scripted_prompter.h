#pragma once
// A Prompter for tests: expected (message, answer) pairs in order. An
// unexpected question or an expectation left unused is a test failure.
#include "base/prompter.h"

#include <deque>
#include <string>
#include <vector>

namespace zt::test {

class ScriptedPrompter : public Prompter {
public:
    struct Step {
        MessageId id;
        Answer answer;
    };

    void expect(MessageId id, Answer answer = Answer::Ok) { m_script.push_back({id, answer}); }

    Answer ask(const Prompt& prompt) override {
        m_asked.push_back(prompt);
        m_texts.push_back(renderPrompt(prompt, Language::English));
        if (m_script.empty() || m_script.front().id != prompt.id) {
            m_failures.push_back("unexpected message " + std::to_string(static_cast<int>(prompt.id)) + ": " +
                                 renderPrompt(prompt, Language::English));
            return Answer::Cancel;
        }
        const Answer a = m_script.front().answer;
        m_script.pop_front();
        return a;
    }

    /// Empty when every expectation was met and nothing else was asked.
    std::string problems() const {
        std::string out;
        for (const auto& f : m_failures) out += f + "\n";
        for (const auto& s : m_script) out += "expected message " + std::to_string(static_cast<int>(s.id)) + " not shown\n";
        return out;
    }
    /// What was asked; a prompt's custom text is only valid during the question,
    /// its English rendering stays in texts().
    const std::vector<Prompt>& asked() const { return m_asked; }
    const std::vector<std::string>& texts() const { return m_texts; }

private:
    std::deque<Step> m_script;
    std::vector<Prompt> m_asked;
    std::vector<std::string> m_texts;
    std::vector<std::string> m_failures;
};

} // namespace zt::test
