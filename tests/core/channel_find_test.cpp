// Finding a frequency across the six groups.
#include "channels/channel_find.h"
#include "channels/channel_store.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(ChannelFind, FindsTheNextChannelWhoseFrequencyBeginsWithTheText) {
    Workspace ws;
    test::ScriptedPrompter prompter;
    applyNewDocumentDefaults(ws.doc, ws.band, "20261212"); // A-1 28.015 ... F-1 28.025
    auto add = [&](int g, int n, const char* rx, const char* tx) {
        ws.doc.CurrentGroup = static_cast<std::int16_t>(g);
        setChannelField(ws, prompter, n, kFieldRxFrequency, rx);
        setChannelField(ws, prompter, n, kFieldTxFrequency, tx);
    };
    add(0, 30, "28.5", "28.5");
    add(3, 2, "29.1", "28.512");
    add(5, 60, "28.51", "28.51");
    const struct {
        const char* typed;
        ChannelPlace after;
        bool backwards;
        std::optional<ChannelPlace> found;
    } cases[] = {
        {"28.5", {0, 1, 1}, false, ChannelPlace{0, 30, 1}},
        {"28.5", {0, 30, 1}, false, ChannelPlace{3, 2, 2}},      // the transmit frequency
        {"28.51", {3, 2, 2}, false, ChannelPlace{5, 60, 1}},
        {"28.5", {5, 60, 1}, false, ChannelPlace{0, 30, 1}},     // wraps past F-60
        {"28.5", {0, 30, 1}, true, ChannelPlace{5, 60, 1}},      // backwards wraps past A-1
        {"28.500000", {0, 30, 1}, false, ChannelPlace{0, 30, 1}}, // the only match: itself
        {" 28.085 ", {0, 1, 1}, false, ChannelPlace{3, 1, 1}},
        {"27", {0, 1, 1}, false, std::nullopt},
        {"", {0, 1, 1}, false, std::nullopt},
        {"28..5", {0, 1, 1}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = findFrequency(ws.doc, c.typed, c.after, c.backwards);
        EXPECT_EQ(found.has_value(), c.found.has_value()) << c.typed;
        if (found && c.found) EXPECT_EQ(*found, *c.found) << c.typed << " after " << c.after.group << "-" << c.after.channel;
    }
}

} // namespace
} // namespace zt
