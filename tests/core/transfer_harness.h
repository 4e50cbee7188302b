#pragma once
// Runs the transfer machine in-process against a scripted radio: a fake line
// that hands each frame to the radio and queues its reply, a fake timer that
// fires only when nothing else is pending, and answers from a script.
#include "document/document_defaults.h"
#include "link/frame_codec.h"
#include "link/transfer_document_ops.h"
#include "link/transfer_machine.h"
#include "radio/radio_frames.h"
#include "tests/support/scripted_prompter.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace zt::test {

using link::frames::Bytes;
using link::SerialSettings;
using link::TransferKind;

/// A radio of this model in memory, answering with the radio's own frame
/// code. Frames are numbered from 1 in the order the radio receives them.
struct ScriptedRadio {
    image::RadioImage memory{};
    std::string model = "6351";
    std::string firmware = "V310";
    bool silent = false;
    std::set<int> drop;    ///< no reply to these frames
    std::set<int> corrupt; ///< wrong checksum in the reply to these frames
    std::set<int> stuck;   ///< memory addresses that keep their byte when written (acked all the same)
    std::size_t bandReplyLength = 0; ///< not 0: the band block is answered with this many bytes, whatever was asked
    /// When set, the radio answers only on a port opened with these settings.
    std::optional<SerialSettings> onlyOn;
    int frameCount = 0;

    ScriptedRadio() {
        for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 + 3);
        setBand(0);
    }
    void setBand(std::uint8_t band) { memory[0x1D87] = band; }
    /// The serial number in the information block (0xFF after the text; "": none).
    void setSerial(std::string_view serial) {
        for (std::size_t i = 0; i < 16; ++i)
            memory[0x1F10 + i] = i < serial.size() ? static_cast<std::uint8_t>(serial[i]) : 0xFF;
    }

    std::optional<Bytes> handle(std::span<const std::uint8_t> frame) {
        namespace wire = radio::wire;
        const wire::Taken req = wire::takeRequest(frame);
        ++frameCount;
        if (silent || drop.count(frameCount)) return std::nullopt;
        Bytes out;
        switch (req.request) {
        case wire::Request::Program:
        case wire::Request::Acknowledge:
        case wire::Request::Leave: out = wire::acknowledge(); break;
        case wire::Request::Identify: out = wire::identification(model, firmware); break;
        case wire::Request::Read: {
            const std::size_t length = req.address == 0x1D80 && bandReplyLength ? bandReplyLength : req.length;
            out = wire::dataBlock(req.address, std::span<const std::uint8_t>(memory).subspan(req.address, length));
            break;
        }
        case wire::Request::Write:
            if (!req.sumMatches) return std::nullopt; // neither stored nor answered
            for (std::size_t i = 0; i < req.data.size(); ++i)
                if (!stuck.count(static_cast<int>(req.address + i))) memory[req.address + i] = req.data[i];
            out = wire::acknowledge();
            break;
        default: return std::nullopt;
        }
        if (corrupt.count(frameCount)) out.back() ^= 0x5A;
        return out;
    }
};

/// The line between the PC and the scripted radio. What arrives comes in
/// `inbox` in pieces; the harness hands it to the machine the way a serial
/// port does: once at least `threshold` bytes are buffered, all of them.
class FakeLine : public link::SerialLine {
public:
    ScriptedRadio* radio = nullptr;
    std::vector<std::int16_t> ports{1};
    std::set<std::int16_t> unopenable;
    std::vector<SerialSettings> opens;
    std::vector<Bytes> sent;
    std::deque<Bytes> inbox;
    Bytes buffered; ///< arrived, not yet handed over
    std::size_t threshold = 0;
    int clears = 0;

    // What real cables and radios do.
    bool echo = false;     ///< every frame comes back before its reply (one-wire cable)
    Bytes noise;           ///< stray bytes before every reply
    std::size_t chunk = 0; ///< bytes arrive in pieces of this size; 0: a reply at once
    std::set<int> late;    ///< the reply to these frames comes only with the next frame's reply
    /// Not 0: the line hangs up once the radio answered this frame (counted
    /// over the frames it received); the port name then leads to `next`.
    int hangUpAfter = 0;
    ScriptedRadio* next = nullptr;
    /// Not 0: once the radio received this frame, `next` is on the line in
    /// its place (another radio plugged in; the port stays as it is).
    int swapAfter = 0;

    bool open(const SerialSettings& s, link::PortFailure& why) override {
        m_open = false;
        if (unopenable.count(s.portNumber)) {
            why = {MessageId::PortDeviceMissing};
            return false;
        }
        m_open = true;
        m_at = s;
        opens.push_back(s);
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    std::size_t clear() override {
        std::size_t thrown = buffered.size();
        for (const Bytes& piece : inbox) thrown += piece.size();
        inbox.clear();
        buffered.clear();
        ++clears;
        return thrown;
    }
    void write(std::span<const std::uint8_t> frame) override {
        sent.emplace_back(frame.begin(), frame.end());
        if (!m_open || !radio) return;
        Bytes arriving;
        if (echo) arriving.assign(frame.begin(), frame.end());
        if (radio->onlyOn && !(*radio->onlyOn == m_at)) return arrive(arriving);
        arriving.insert(arriving.end(), m_held.begin(), m_held.end());
        m_held.clear();
        if (auto reply = radio->handle(frame)) {
            if (late.count(radio->frameCount)) {
                m_held = std::move(*reply);
            } else {
                arriving.insert(arriving.end(), noise.begin(), noise.end());
                arriving.insert(arriving.end(), reply->begin(), reply->end());
            }
        }
        arrive(arriving);
        if (hangUpAfter && radio->frameCount == hangUpAfter) {
            m_open = false;
            radio = next;
        } else if (swapAfter && radio->frameCount == swapAfter) {
            radio = next;
        }
    }
    void arrive(const Bytes& bytes) {
        const std::size_t piece = chunk == 0 ? bytes.size() : chunk;
        for (std::size_t i = 0; i < bytes.size(); i += piece)
            inbox.emplace_back(bytes.begin() + i, bytes.begin() + std::min(bytes.size(), i + piece));
    }
    void setReceiveThreshold(std::size_t count) override { threshold = count; }
    std::vector<std::int16_t> portNumbers() override { return ports; }

private:
    bool m_open = false;
    SerialSettings m_at;
    Bytes m_held;
};

class FakeTimer : public link::ReplyTimer {
public:
    bool running = false;
    void start(std::chrono::milliseconds interval) override {
        running = true;
        last = interval;
    }
    void stop() override { running = false; }
    std::chrono::milliseconds last{0};
};

struct TransferHarness : link::TransferHost, link::QuestionAsker {
    Session session;
    image::RadioImage image{};
    RmgRecord information;
    ScriptedRadio radio;
    FakeLine line;
    FakeTimer timer;
    ScriptedPrompter rules; ///< what the frequency rules report (nothing expected)
    link::StandardDocumentOps ops{rules};
    link::TransferMachine machine{{line, timer, *this, *this, ops, session, image, information}};

    SerialSettings settings{1, 0, 1, {}};
    std::vector<Prompt> asked;
    std::optional<Prompt> openQuestion;
    std::map<MessageId, std::deque<Answer>> answers;
    std::vector<int> progressShown;
    std::vector<SerialSettings> settingsFound;
    std::optional<link::TransferResult> result;
    int timeouts = 0;

    TransferHarness() {
        line.radio = &radio;
        session.versions.pairs.push_back({"V310", "V310"});
        applyNewDocumentDefaults(session.ws.doc, session.ws.band, "20260101");
        session.ws.snapshot = session.ws.doc;
    }

    void ask(const Prompt& p) override {
        asked.push_back(p);
        openQuestion = p;
    }
    void progress(int percent) override { progressShown.push_back(percent); }
    void serialSettingsFound(const SerialSettings& s) override { settingsFound.push_back(s); }
    void transferFinished(const link::TransferResult& r) override { result = r; }

    /// Scripted answer, else: confirmations and messages OK, retry questions
    /// Cancel, Yes/No questions No.
    Answer answerFor(const Prompt& p) {
        if (auto it = answers.find(p.id); it != answers.end() && !it->second.empty()) {
            const Answer a = it->second.front();
            it->second.pop_front();
            return a;
        }
        if (p.id == MessageId::NoAnswer) return Answer::Cancel;
        if (p.buttons == Buttons::YesNo) return Answer::No;
        return Answer::Ok;
    }

    /// Delivers replies, then answers, then timeouts, until the transfer ends
    /// or `until` holds.
    void drive(const std::function<bool()>& until = {}) {
        for (int guard = 0; guard < 1000000 && machine.busy() && !(until && until()); ++guard) {
            if (!line.inbox.empty()) {
                line.buffered.insert(line.buffered.end(), line.inbox.front().begin(), line.inbox.front().end());
                line.inbox.pop_front();
                if (line.buffered.size() < std::max<std::size_t>(1, line.threshold)) continue;
                const Bytes bytes = std::move(line.buffered);
                line.buffered.clear();
                machine.onBytes(bytes);
            } else if (openQuestion) {
                const Prompt p = *openQuestion;
                openQuestion.reset();
                machine.answer(answerFor(p));
            } else if (timer.running) {
                timer.running = false;
                ++timeouts;
                machine.onTimeout();
            } else {
                break;
            }
        }
    }

    link::TransferResult run(TransferKind kind) {
        result.reset();
        machine.start(kind, settings);
        drive();
        return result.value_or(link::TransferResult{});
    }

    std::vector<MessageId> askedIds() const {
        std::vector<MessageId> ids;
        for (const auto& p : asked) ids.push_back(p.id);
        return ids;
    }

    /// Addresses of the frames sent that start with `marker` ('R' or 'W').
    std::vector<int> addressesSent(std::uint8_t marker) const {
        std::vector<int> out;
        for (const auto& f : line.sent)
            if (f.size() >= 4 && f[0] == marker) out.push_back(f[1] << 8 | f[2]);
        return out;
    }
    int countSent(const Bytes& frame) const {
        return static_cast<int>(std::count(line.sent.begin(), line.sent.end(), frame));
    }
};

} // namespace zt::test
