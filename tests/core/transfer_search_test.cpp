// The port search that runs when the radio does not answer.
#include "tests/core/transfer_harness.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

using link::TransferOutcome;

TEST(TransferSearch, SilentRadioTriesEveryPortAndCombinationThenAsks) {
    TransferHarness h;
    h.radio.silent = true;
    h.line.ports = {3, 4, 7};
    h.line.unopenable = {4};
    const auto r = h.run(TransferKind::ReadAll);

    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    // Twice on the settings' port, then three tries on each combination of
    // every port that opens. Handshaking 1 and 3 are the same on the line as
    // 0 and 2 (no XON/XOFF on binary data) and are not tried again.
    EXPECT_EQ(h.countSent(link::frames::programFrame()), 2 + 2 * 4 * 3);
    std::vector<SerialSettings> expected{h.settings};
    for (std::int16_t port : {3, 7})
        for (std::int16_t stop : {1, 2})
            for (std::int16_t hs : {0, 2}) expected.push_back({port, hs, stop, {}});
    EXPECT_EQ(h.line.opens, expected);
    EXPECT_EQ(h.askedIds(), (std::vector{MessageId::ConfirmRead, MessageId::NoAnswer}));
    EXPECT_TRUE(h.settingsFound.empty());
    EXPECT_TRUE(h.line.sent.size() == static_cast<std::size_t>(h.countSent(link::frames::programFrame())));
}

TEST(TransferSearch, WithoutPortsOrSearchTheRetryQuestionComesAtOnce) {
    for (bool searchEnabled : {true, false}) {
        TransferHarness h;
        h.radio.silent = true;
        h.line.ports = {};
        if (!searchEnabled) h.line.ports = {2, 3};
        h.machine.setSearchEnabled(searchEnabled);
        const auto r = h.run(TransferKind::WriteAll);
        EXPECT_EQ(r.outcome, TransferOutcome::Failed);
        EXPECT_EQ(h.countSent(link::frames::programFrame()), 2);
        EXPECT_EQ(h.askedIds(), (std::vector{MessageId::ConfirmWrite, MessageId::NoAnswer}));
    }
}

TEST(TransferSearch, FoundRadioTakesOverTheSettingsAndAWriteReadsItsBand) {
    TransferHarness h;
    const SerialSettings there{5, 2, 2, {}};
    h.radio.onlyOn = there;
    h.line.ports = {2, 5};
    const auto r = h.run(TransferKind::WriteAll);

    ASSERT_TRUE(r.ok());
    EXPECT_EQ(h.settingsFound, std::vector{there});
    EXPECT_EQ(h.machine.settings(), there);
    EXPECT_EQ(h.addressesSent('R'), (std::vector<int>{0x1F10, 0x1D80}));
    EXPECT_EQ(h.addressesSent('W').size(), 477u);
    EXPECT_EQ(h.radio.memory[0x1D87], 0);
}

TEST(TransferSearch, RadioOfAnotherModelEndsWithWrongModelOnItsPort) {
    TransferHarness h;
    const SerialSettings there{4, 2, 1, {}};
    h.radio.onlyOn = there;
    h.radio.model = "9999";
    h.line.ports = {4, 6};
    // Frames 1-3 reach it during the search; the first PROGRAM after the
    // hand-back (frame 4) gets no answer and is simply sent again.
    h.radio.drop = {4};
    const auto r = h.run(TransferKind::ReadAll);

    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_EQ(r.messages, std::vector{MessageId::WrongModel});
    EXPECT_EQ(h.settingsFound, std::vector{there});
    EXPECT_EQ(h.line.opens.back(), there);
    EXPECT_EQ(h.line.sent.back(), link::frames::leaveFrame());
    EXPECT_TRUE(h.addressesSent('R').empty());
}

TEST(TransferSearch, RetryAfterAnExhaustedSearchReopensTheSavedPort) {
    TransferHarness h;
    h.radio.silent = true;
    h.line.ports = {8};
    h.answers[MessageId::NoAnswer] = {Answer::Ok};
    h.run(TransferKind::ReadAll);
    // Second round: PROGRAM on the settings' port again, not on port 8.
    const auto firstRetryOpen = std::find(h.line.opens.begin() + 1, h.line.opens.end(), h.settings);
    ASSERT_NE(firstRetryOpen, h.line.opens.end());
    EXPECT_EQ(firstRetryOpen - h.line.opens.begin(), 1 + 4);
}

TEST(TransferSearch, TheIdentificationIsAskedTwiceBeforeThePortsAreSearched) {
    // The radio acknowledges "PROGRAM" and never identifies itself.
    TransferHarness h;
    h.radio.onlyOn = h.settings;
    for (int frame = 2; frame < 100; ++frame) h.radio.drop.insert(frame);
    h.line.ports = {7};
    h.machine.start(TransferKind::ReadAll, h.settings);
    h.drive([&] { return h.line.sent.size() >= 40; }); // bounded: an endless retry must fail, not hang
    ASSERT_GE(h.line.sent.size(), 4u);
    const Bytes program = link::frames::programFrame();
    const Bytes ident = link::frames::identRequestFrame();
    EXPECT_EQ(std::vector<Bytes>(h.line.sent.begin(), h.line.sent.begin() + 4),
              (std::vector<Bytes>{program, ident, ident, program}));
    ASSERT_GE(h.line.opens.size(), 2u);
    EXPECT_EQ(h.line.opens[1].portNumber, 7);
    EXPECT_EQ(h.countSent(ident), 2);
}

TEST(TransferSearch, OnceTheRadioIdentifiedItselfNoOtherPortIsTried) {
    // Frames: 1 PROGRAM, 2 identification, 3 ack; then the radio falls silent.
    // A radio answering on another port now may be another radio.
    TransferHarness h;
    h.line.ports = {1, 5};
    for (int frame = 4; frame < 100; ++frame) h.radio.drop.insert(frame);
    h.answers[MessageId::NoAnswer] = {Answer::Ok};
    const auto r = h.run(TransferKind::ReadAll);
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    for (const SerialSettings& opened : h.line.opens) EXPECT_EQ(opened, h.settings);
    EXPECT_EQ(h.askedIds(), (std::vector{MessageId::ConfirmRead, MessageId::NoAnswer, MessageId::NoAnswer}));
    EXPECT_TRUE(h.settingsFound.empty());
}

} // namespace
} // namespace zt::test
