#pragma once
// The port search that runs when the radio does not answer a read-all or a
// write-all: every serial port of the system, each with stop bits 1 and 2
// and the handshaking modes that differ on the line (none, RTS/CTS: see
// lineHandshaking), three "PROGRAM"s of 300 ms a combination, until a radio
// of this model identifies itself.
//
//   open COMn with a combination, then
//   "PROGRAM" -> 06,  02 -> 'P' <model> ...,  06 -> 06,  model compared
#include "link/exchange.h"
#include "link/transfer_context.h"
#include "link/transfer_job.h"

#include <optional>

namespace zt::link {

class PortSearch {
public:
    enum class Outcome {
        Trying,    ///< a combination is being tried
        Found,     ///< a radio of this model answered on found()
        Exhausted, ///< every combination tried; otherModel() may hold one
    };

    PortSearch(TransferContext& ctx, Exchange& exchange);

    /// Closes the line and tries the first combination. An identification
    /// received is copied into `target`. Every port opens with the control
    /// lines of `cable`: the cable is the same whatever port it is on.
    Outcome begin(image::RadioImage& target, std::int16_t cable = 0);
    Outcome replied(const Received& received);
    Outcome timedOut();

    /// The combination this model answered on.
    const SerialSettings& found() const { return m_combo; }
    /// The first combination on which a radio of another model answered.
    const std::optional<SerialSettings>& otherModel() const { return m_otherModel; }

private:
    Outcome tryCombination();
    Outcome nextCombination();

    TransferContext& m_ctx;
    Exchange& m_x;
    image::RadioImage* m_target = nullptr;
    Step m_step = Step::AwaitProgramAck;
    std::vector<std::int16_t> m_candidates;
    std::size_t m_combination = 0;
    SerialSettings m_combo;
    std::int16_t m_cable = 0;
    int m_programTries = 0;
    std::optional<SerialSettings> m_otherModel;
};

} // namespace zt::link
