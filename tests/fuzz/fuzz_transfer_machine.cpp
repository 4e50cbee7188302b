// Any sequence of replies, timeouts and answers, for every transfer kind with
// and without verify after write: the transfer machine must never write
// outside the image, never leave a question open with the reply timer
// running, always end idle with the port closed, and never report a verified
// write as complete unless the read-back agreed.
#include "tests/core/transfer_harness.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zt;
    test::TransferHarness h;
    h.line.radio = nullptr; // the input is the radio, or lets the scripted radio answer
    h.line.ports = {1, 2};
    std::size_t i = 0;
    auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
    constexpr link::TransferKind kinds[] = {link::TransferKind::ReadAll, link::TransferKind::WriteAll,
                                            link::TransferKind::ReadInformation, link::TransferKind::BandCheck};
    const std::uint8_t first = next();
    const bool verify = first & 4;
    h.machine.setVerifyAfterWrite(verify);
    if (first & 8) h.radio.stuck.insert(0x10 + next() * 29);
    const RadioDocument before = h.session.ws.doc;
    h.machine.start(kinds[first % 4], h.settings);
    auto check = [&] {
        if (h.machine.questionOpen() && h.timer.running) abort();
        if (!h.machine.busy() && h.line.isOpen()) abort();
        if (h.result) {
            const auto& r = *h.result;
            if (r.kind == link::TransferKind::WriteAll && verify && r.ok() && !r.verified) abort();
            if (r.verified && r.verifyMismatchAddress != -1) abort();
            // A write, verified or not, leaves the document as it was.
            if (r.kind == link::TransferKind::WriteAll && !(h.session.ws.doc == before)) abort();
        }
    };
    while (i < size) {
        switch (next() % 7) {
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
        case 5: h.line.radio = h.line.radio ? nullptr : &h.radio; break;
        case 6:
            // Hand over up to 4 * N of the scripted radio's replies.
            for (int n = next() * 4; n > 0 && !h.line.inbox.empty(); --n) {
                const test::Bytes reply = std::move(h.line.inbox.front());
                h.line.inbox.pop_front();
                h.machine.onBytes(reply);
                check();
            }
            break;
        }
        check();
    }
    // Whatever state it is in, answering Cancel and letting time pass ends it.
    for (int guard = 0; guard < 100000 && h.machine.busy(); ++guard) {
        if (h.machine.questionOpen()) h.machine.answer(Answer::Cancel);
        else h.machine.onTimeout();
    }
    check();
    if (h.machine.busy() || h.line.isOpen()) abort();
    return 0;
}
