#include "link/other_radio.h"

namespace zt::link {

std::optional<Prompt> otherRadioQuestion(bool writing, const std::string& entrySerial, const std::string& cableSerial,
                                         Language language) {
    if (!entrySerial.empty() && entrySerial == cableSerial) return std::nullopt;
    Prompt other{writing ? MessageId::WriteImageOfOtherRadio : MessageId::CompareImageOfOtherRadio, Icon::Warning,
                 Buttons::YesNo,
                 {entrySerial.empty() ? std::string(kEntryNotIdentified.pick(language)) : entrySerial,
                  cableSerial.empty() ? std::string(kRadioGivesNoSerial.pick(language)) : cableSerial}};
    other.byDefault = Answer::No;
    return other;
}

} // namespace zt::link
