#include "image/radio_image.h"

#include "document/band_table.h"
#include "document/stored_frequency.h"
#include "image/image_map.h"

#include <algorithm>
#include <optional>
#include <string>

namespace zt::image {


namespace {

constexpr Hertz kHighestFrequency = 99'999'999; // eight digits of hertz
constexpr int kFineOffsetLimit = 32767;
constexpr int kClarifierLimit = 1000;
constexpr int kVolumeLimit = 63;
constexpr int kBacklightLowest = 1;
constexpr int kBacklightHighest = 8;
constexpr std::uint8_t kIdentityText[] = {'P', 'B', 'R', '9', '0'};

// A stored frequency goes out as three BCD bytes down to 100 Hz; the tens of
// hertz travel as a positive fine offset so that the frequency reaches the
// radio whole. The units of hertz do not fit anywhere (the 10 Hz grid keeps
// them 0).
void packFrequency(const FixedText<8>& field, RadioImage& image, std::size_t at, std::size_t fineAt) {
    image[at] = image[at + 1] = image[at + 2] = 0xFF;
    image[fineAt] = image[fineAt + 1] = 0x00;
    const StoredFrequency f = StoredFrequency::read(field.text());
    if (f.kind != StoredFrequency::Kind::Frequency || f.hz < 0 || f.hz > kHighestFrequency) return;
    Hertz digits = f.hz / 100; // six BCD digits, 10 MHz .. 100 Hz
    for (int i = 2; i >= 0; --i, digits /= 100)
        image[at + i] = static_cast<std::uint8_t>((digits / 10 % 10) << 4 | digits % 10);
    image[fineAt] = static_cast<std::uint8_t>(f.hz / 10 % 10);
}

/// The frequency in hertz of three BCD bytes, or nothing when a nibble is no
/// decimal digit (0xFF 0xFF 0xFF: no frequency).
std::optional<Hertz> bcdFrequency(const RadioImage& image, std::size_t at) {
    Hertz value = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t b = image[at + i];
        if ((b >> 4) > 9 || (b & 0x0F) > 9) return std::nullopt;
        value = value * 100 + (b >> 4) * 10 + (b & 0x0F);
    }
    return value * 100;
}

/// Receive or transmit frequency of a slot with its fine offset applied; the
/// offset's magnitude (in hertz, saturated) goes to `fineOffset`, also when
/// the frequency bytes hold no frequency. A correction that would leave eight
/// digits of hertz is not applied.
std::optional<Hertz> unpackFrequency(const RadioImage& image, std::size_t at, std::size_t fineAt,
                                     std::int16_t& fineOffset) {
    const std::uint8_t low = image[fineAt];
    const std::uint8_t high = image[fineAt + 1];
    const Hertz magnitude = (Hertz{high & 0x7F} * 256 + low) * 10;
    fineOffset = static_cast<std::int16_t>(std::min<Hertz>(magnitude, kFineOffsetLimit));
    const auto base = bcdFrequency(image, at);
    if (!base) return std::nullopt;
    const Hertz corrected = (high & 0x80) ? *base - magnitude : *base + magnitude;
    if (corrected < 0 || corrected > kHighestFrequency) return base;
    return corrected;
}

std::uint8_t switchesByte(const ChannelRecord& c) {
    std::uint8_t b = 0;
    for (const SwitchBit& s : kSwitchBits)
        if (c.*s.channel != 0) b |= s.mask;
    return b;
}

void packChannels(const RadioDocument& doc, RadioImage& image) {
    for (int g = 0; g < kGroupCount; ++g) {
        const int count = std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
        for (int k = 1; k <= count; ++k) {
            const ChannelRecord& c = doc.slot(g, k);
            const int n = c.ChannelNumber;
            if (n < 1 || n > kChannelsPerGroup) continue;
            const std::size_t s = slotAddress(g, n);
            packFrequency(c.RxFrequency, image, s + kRxFrequency, s + kRxFine);
            packFrequency(c.TxFrequency, image, s + kTxFrequency, s + kTxFine);
            image[s + kSwitches] = switchesByte(c);
            const BitPosition present = presentBit(g, n);
            image[present.address] |= present.mask;
            if (c.Scan == 1) {
                const BitPosition scan = scanBit(g, n);
                image[scan.address] |= scan.mask;
            }
        }
    }
}

void unpackChannels(const RadioImage& image, RadioDocument& doc) {
    for (int g = 0; g < kGroupCount; ++g) {
        int count = 0;
        for (int n = 1; n <= kChannelsPerGroup; ++n) {
            const BitPosition present = presentBit(g, n);
            if (!(image[present.address] & present.mask)) continue;
            const std::size_t s = slotAddress(g, n);
            ChannelRecord c;
            const auto rx = unpackFrequency(image, s + kRxFrequency, s + kRxFine, c.RxFineOffset);
            if (!rx) continue; // a slot without a receive frequency holds no channel
            const BitPosition scan = scanBit(g, n);
            c.ChannelNumber = static_cast<std::int16_t>(n);
            c.InUse = 1;
            c.Scan = (image[scan.address] & scan.mask) ? 1 : 0;
            c.RxFrequency.setPadded(storedText(*rx));
            const auto tx = unpackFrequency(image, s + kTxFrequency, s + kTxFine, c.TxFineOffset);
            c.TxFrequency.setPadded(tx ? storedText(*tx) : "FFFFFFFF");
            for (const SwitchBit& b : kSwitchBits) c.*b.channel = (image[s + kSwitches] & b.mask) ? 1 : 0;
            doc.slot(g, ++count) = c;
        }
        doc.GroupChannelCount[g] = static_cast<std::int16_t>(count);
    }
}

void packOptions(const RadioDocument& doc, std::int16_t radioBandCode, RadioImage& image) {
    const auto table = optionTable();
    // A byte of bits holds nothing but the bits the table names.
    for (const OptionEntry& e : table)
        if (e.encoding == Encoding::Bit) image[e.address] = 0;
    for (const OptionEntry& e : table) {
        const int v = e.field.get ? e.field.get(doc) : 0;
        switch (e.encoding) {
        case Encoding::Byte:
        case Encoding::Volume:
        case Encoding::Backlight:
            image[e.address] = static_cast<std::uint8_t>(v & 0xFF);
            break;
        case Encoding::Word:
            image[e.address] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
            image[e.address + 1] = static_cast<std::uint8_t>(v & 0xFF);
            break;
        case Encoding::Bit:
            if (v != 0) image[e.address] |= e.mask;
            break;
        case Encoding::BandCode:
            image[e.address] = static_cast<std::uint8_t>(radioBandCode & 0xFF);
            break;
        case Encoding::Clarifier: {
            // The radio takes nothing beyond +-1000; such a value goes out as 0.
            const SignMagnitude sm = toSignMagnitude((v > kClarifierLimit || v < -kClarifierLimit) ? 0 : v);
            image[e.address] = sm.low;
            image[e.address + 1] = sm.high;
            break;
        }
        }
    }
}

void unpackOptions(const RadioImage& image, RadioDocument& doc) {
    for (const OptionEntry& e : optionTable()) {
        const int b = image[e.address];
        int v = 0;
        switch (e.encoding) {
        case Encoding::Byte:
            v = b;
            break;
        case Encoding::Word:
            v = static_cast<std::int16_t>(static_cast<std::uint16_t>(b << 8 | image[e.address + 1]));
            break;
        case Encoding::Bit:
            v = (b & e.mask) ? 1 : 0;
            break;
        case Encoding::Volume:
            v = b > kVolumeLimit ? 0 : b;
            break;
        case Encoding::Backlight:
            v = std::clamp(b, kBacklightLowest, kBacklightHighest);
            break;
        case Encoding::BandCode:
            continue;
        case Encoding::Clarifier:
            v = fromSignMagnitude(image[e.address], image[e.address + 1]);
            if (v > kClarifierLimit || v < -kClarifierLimit) v = 0;
            break;
        }
        e.field.set(doc, v);
    }
}

void packIdentity(const RadioDocument& doc, RadioImage& image) {
    std::copy(std::begin(kIdentityText), std::end(kIdentityText), image.begin() + kIdentity);
    image[kIdentity + 5] = static_cast<std::uint8_t>(doc.ModelInfo.BandCode & 0xFF);
    image[kModelNumberAddress] = static_cast<std::uint8_t>(doc.ModelInfo.ModelNumber & 0xFF);
    image[kIdentity + 7] = 0xFF;
}

void packLine(const FixedText<32>& line, RadioImage& image, std::size_t at) {
    const std::string text = packedLine(line);
    for (std::size_t i = 0; i < kLineLength; ++i)
        image[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0xFF;
}

void unpackLine(const RadioImage& image, std::size_t at, FixedText<32>& line) {
    std::string text;
    for (std::size_t i = 0; i < kLineLength && image[at + i] != 0xFF; ++i) text.push_back(static_cast<char>(image[at + i]));
    line.setNulPadded(text);
}

} // namespace

void blankImage(RadioImage& image) {
    image.fill(0xFF);
    std::fill(image.begin() + kPresentBitmap, image.begin() + kBitmapsEnd, 0x00);
}

void packDocument(const RadioDocument& doc, std::int16_t radioBandCode, RadioImage& image) {
    packChannels(doc, image);
    packIdentity(doc, image);
    packOptions(doc, radioBandCode, image);
    packLine(doc.LocalInformation.Line1, image, kLine1);
    packLine(doc.LocalInformation.Line2, image, kLine2);
}

std::string packedLine(const FixedText<32>& line) {
    std::string s(line.bytes.begin(), line.bytes.end());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (const auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    return s;
}

std::int16_t readBandCode(const RadioImage& image) {
    const std::uint8_t b = image[kBandCode];
    return b <= 1 ? b : 0;
}

std::int16_t unpackDocument(const RadioImage& image, RadioDocument& doc) {
    unpackChannels(image, doc);
    const std::int16_t band = readBandCode(image);
    doc.ModelInfo.BandCode = band;
    doc.ModelInfo.ModelNumber = image[kModelNumberAddress];
    doc.ModelInfo.ModelCodeText.setNulPadded(modelCodeOf(band, doc.ModelInfo.ModelNumber));
    unpackOptions(image, doc);
    unpackLine(image, kLine1, doc.LocalInformation.Line1);
    unpackLine(image, kLine2, doc.LocalInformation.Line2);
    return band;
}

} // namespace zt::image
