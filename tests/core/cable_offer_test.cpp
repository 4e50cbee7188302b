// When the remembered cable is gone: which other cable, if any, is offered.
#include "ports/cable_offer.h"

#include <gtest/gtest.h>

namespace zt::link {
namespace {

const std::string kOld = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
const std::string kNew = "/dev/serial/by-id/usb-Prolific_PL2303_B2-if00-port0";
const std::string kThird = "/dev/serial/by-id/usb-Silicon_CP2102_C3-if00-port0";

TEST(CableOffer, OffersTheOnlyCableWhenTheRememberedOneIsGone) {
    struct Case {
        const char* what;
        std::string stored;
        std::vector<PluggedPort> present;
        std::int16_t offered; // 0: nothing offered
    };
    const Case cases[] = {
        {"the one other cable is offered", kOld, {{4, kNew}}, 4},
        {"ports without an adapter name do not count", kOld, {{1, ""}, {4, kNew}, {2, ""}}, 4},
        {"the remembered cable is there", kOld, {{3, kOld}}, 0},
        {"the remembered cable is there beside another", kOld, {{4, kNew}, {3, kOld}}, 0},
        {"nothing remembered: the number decides", "", {{4, kNew}}, 0},
        {"two other cables: not ours to choose", kOld, {{4, kNew}, {5, kThird}}, 0},
        {"no cable plugged in", kOld, {{1, ""}}, 0},
        {"no port at all", kOld, {}, 0},
    };
    for (const Case& c : cases) {
        const auto offer = cableToOffer(c.stored, c.present);
        EXPECT_EQ(offer ? offer->number : 0, c.offered) << c.what;
        if (offer) {
            EXPECT_EQ(offer->byIdPath, kNew) << c.what;
        }
    }
}

} // namespace
} // namespace zt::link
