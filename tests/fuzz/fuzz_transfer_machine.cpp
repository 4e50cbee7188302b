// Any sequence of replies, timeouts and answers: the transfer machine must
// never write outside the image, never leave a question open with the reply
// timer running, and always end idle with the port closed.
#include "tests/core/transfer_harness.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zt;
    test::TransferHarness h;
    h.line.radio = nullptr; // the input is the radio
    h.line.ports = {1, 2};
    std::size_t i = 0;
    auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
    constexpr link::TransferKind kinds[] = {link::TransferKind::ReadAll, link::TransferKind::WriteAll,
                                            link::TransferKind::ReadInformation, link::TransferKind::BandCheck};
    h.machine.start(kinds[next() % 4], h.settings);
    while (i < size) {
        switch (next() % 5) {
        case 0:
        case 1: {
            const std::size_t n = std::min<std::size_t>(next() % 80, size - i);
            h.machine.onBytes(std::span<const std::uint8_t>(data + i, n));
            i += n;
            break;
        }
        case 2: h.machine.onTimeout(); break;
        case 3: {
            constexpr Answer answers[] = {Answer::Ok, Answer::Cancel, Answer::Yes, Answer::No, Answer::Retry};
            h.openQuestion.reset();
            h.machine.answer(answers[next() % 5]);
            break;
        }
        case 4: h.machine.cancel(); break;
        }
        if (h.machine.questionOpen() && h.timer.running) abort();
        if (!h.machine.busy() && (h.line.isOpen() || h.session.app.operation != 0)) abort();
    }
    // Whatever state it is in, answering Cancel and letting time pass ends it.
    for (int guard = 0; guard < 100000 && h.machine.busy(); ++guard) {
        if (h.machine.questionOpen()) h.machine.answer(Answer::Cancel);
        else h.machine.onTimeout();
    }
    if (h.machine.busy() || h.line.isOpen()) abort();
    return 0;
}
