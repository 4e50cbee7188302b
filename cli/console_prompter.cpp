#include "cli/console_prompter.h"

#include <cstdio>

namespace zt::cli {

Answer ConsolePrompter::ask(const Prompt& prompt) {
    m_history.push_back(prompt);
    switch (prompt.buttons) {
    case Buttons::Ok:
        // Plain messages are the command's to report; they are not printed here
        // so that each error appears once.
        return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::RetryCancel:
        if (prompt.id == MessageId::NoAnswer) {
            if (m_retriesLeft > 0) {
                --m_retriesLeft;
                // Nobody can answer the desktop's question here: say what happens.
                if (!m_quiet)
                    std::fprintf(m_err, "%s\n", messageText(MessageId::RetryingAfterNoAnswer, m_language).c_str());
                return prompt.buttons == Buttons::OkCancel ? Answer::Ok : Answer::Retry;
            }
            return Answer::Cancel;
        }
        // The read and write confirmations: the command line was asked to do it.
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return m_yes ? Answer::Yes : Answer::No;
    }
    return Answer::Cancel;
}

} // namespace zt::cli
