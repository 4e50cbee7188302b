#include "document/radio_document.h"

#include "document/byte_order.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace zt {
namespace {

struct Writer {
    std::span<std::uint8_t> out;
    std::size_t at = 0;
    void enter(const char*, int) {}
    void leave() {}
    void field(const char*, const std::int16_t& v) { writeI16Le(out, at, v), at += 2; }
    void field(const char*, const std::int32_t& v) { writeI32Le(out, at, v), at += 4; }
    void field(const char*, const std::uint8_t& v) { out[at++] = v; }
    template <std::size_t N> void field(const char*, const FixedText<N>& t) {
        std::copy_n(t.bytes.begin(), N, out.begin() + at);
        at += N;
    }
};

struct Reader {
    std::span<const std::uint8_t> in;
    std::size_t at = 0;
    void enter(const char*, int) {}
    void leave() {}
    void field(const char*, std::int16_t& v) { v = readI16Le(in, at), at += 2; }
    void field(const char*, std::int32_t& v) { v = readI32Le(in, at), at += 4; }
    void field(const char*, std::uint8_t& v) { v = in[at++]; }
    template <std::size_t N> void field(const char*, FixedText<N>& t) {
        std::copy_n(in.begin() + at, N, t.bytes.begin());
        at += N;
    }
};

} // namespace

DocumentBytes toBytes(const RadioDocument& doc) {
    DocumentBytes bytes{};
    Writer w{bytes};
    visitDocument(doc, w);
    assert(w.at == kDocumentSize);
    return bytes;
}

RadioDocument fromBytes(std::span<const std::uint8_t> bytes) {
    RadioDocument doc;
    Reader r{bytes.first(kDocumentSize)};
    visitDocument(doc, r);
    return doc;
}

std::optional<ContentFault> findContentFault(const RadioDocument& doc) {
    using Kind = ContentFault::Kind;
    if (doc.CurrentGroup < 0 || doc.CurrentGroup >= kGroupCount) return ContentFault{Kind::CurrentGroup, doc.CurrentGroup};
    for (int g = 0; g < kGroupCount; ++g) {
        const int count = doc.GroupChannelCount[g];
        if (count < 0 || count > kChannelsPerGroup) return ContentFault{Kind::ChannelCount, g, count};
        std::array<int, kChannelsPerGroup + 1> slotOf{}; // 0: the number is not used yet
        for (int s = 1; s <= count; ++s) {
            const int n = doc.slot(g, s).ChannelNumber;
            if (n < 1 || n > kChannelsPerGroup) return ContentFault{Kind::ChannelNumber, g, n, s};
            if (slotOf[n]) return ContentFault{Kind::RepeatedChannel, g, n, s, slotOf[n]};
            slotOf[n] = s;
        }
    }
    return std::nullopt;
}

} // namespace zt
