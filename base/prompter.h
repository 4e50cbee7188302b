#pragma once
// The only way anything in the program asks or tells the user something.
// Windows implement it with message boxes, the command line with a policy,
// tests with a script; core code never shows anything itself.
#include "base/messages.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zt {

enum class Icon { None, Information, Warning, Question, Critical };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct Prompt {
    MessageId id = MessageId::Custom;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    /// Values the message is built from (a file name, a version, a reason).
    std::vector<std::string> args = {};
    /// The two texts of a MessageId::Custom message.
    Caption custom = {};
    /// Catalogue texts shown below the message, one a line.
    std::vector<MessageId> lines = {};
    /// A button beside the answers that helps without answering (the
    /// "Diagnose…" of a connection that failed): pressing it runs `help`,
    /// and the question stays open. Empty: none.
    std::function<void()> help = {};
    Caption helpCaption = {};
    /// The answer Enter gives (a question whose safe answer is No); unset:
    /// the first button's.
    std::optional<Answer> byDefault = {};
};

/// The message text of a prompt in the given language.
std::string renderPrompt(const Prompt& prompt, Language language);
/// The message text on one line (line breaks and tabs become spaces).
std::string oneLine(std::string text);

/// The icon a message box shows: the prompt's own, else the one of its
/// kind (a question, a failure, a warning, a report of work done).
Icon iconOf(const Prompt& prompt);

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer ask(const Prompt& prompt) = 0;

    void tell(MessageId id, Icon icon = Icon::None, std::vector<std::string> args = {}) {
        ask(Prompt{id, icon, Buttons::Ok, std::move(args)});
    }
};

/// Shows each collected message in order, each with an OK
/// button. The list stays as it is; a check clears it before collecting.
inline void showCollectedMessages(const MessageQueue& collected, Prompter& prompter) {
    for (const std::string& text : collected.items())
        prompter.ask(Prompt{MessageId::Custom, Icon::None, Buttons::Ok, {}, Caption{text.c_str(), text.c_str()}});
}

/// Runs `f`; an unexpected error inside it is shown under the procedure's
/// name (a window procedure reports and ends, the program goes on).
template <class F> void runGuarded(Prompter& prompter, const char* procedure, F&& f) {
    try {
        f();
    } catch (...) {
        prompter.tell(MessageId::ProcedureError, Icon::Critical, {procedure});
    }
}

} // namespace zt
