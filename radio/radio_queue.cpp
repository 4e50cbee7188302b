#include "radio/radio_queue.h"

#include "image/image_map.h"
#include "image/information_block.h"
#include "base/file_io.h"

#include <cctype>

namespace zt::radio {

std::string nextSerial(const std::string& serial, int step) {
    if (step <= 0) return serial;
    std::size_t digits = serial.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(serial[digits - 1]))) --digits;
    if (digits == serial.size()) return serial + "-" + std::to_string(step + 1);
    const std::string head = serial.substr(0, digits);
    const std::string tail = serial.substr(digits);
    std::string counted = std::to_string(std::stoull(tail) + static_cast<unsigned long long>(step));
    if (counted.size() < tail.size()) counted.insert(0, tail.size() - counted.size(), '0');
    return head + counted;
}

namespace {

void save(const image::RadioImage& memory, const std::filesystem::path& file) {
    writeFileAtomically(file, std::string_view(reinterpret_cast<const char*>(memory.data()), memory.size()));
}

} // namespace

RadioQueue::RadioQueue(Options options) : m_o(std::move(options)) { plugNext(); }

std::filesystem::path RadioQueue::memoryFile() const {
    if (m_o.memoryDir.empty() || m_serial.empty()) return {};
    return m_o.memoryDir / (m_serial + ".img");
}

void RadioQueue::plugNext() {
    m_nextAt.reset();
    if (m_index >= m_o.count) return;
    m_serial = nextSerial(m_o.firstSerial, m_index++);
    image::RadioImage memory = factoryMemory(m_o.band);
    RmgRecord record;
    image::decodeInformationBlock(memory, record);
    record.SerialNumber.setNulPadded(m_serial);
    image::encodeInformationBlock(record, memory);
    m_radio = std::make_unique<VirtualRadio>(memory, m_o.identity, m_o.faults);
    m_written = m_readingBack = false;
    m_readTo = 0;
    if (const auto file = memoryFile(); !file.empty()) save(memory, file);
}

void RadioQueue::taken(const Turn& turn, Clock::time_point now) {
    if (!m_radio || !turn.recognised) return;
    const wire::Taken request = wire::takeRequest(turn.received);
    switch (request.request) {
    case wire::Request::Program:
        m_readingBack = m_written;
        m_readTo = 0;
        break;
    case wire::Request::Write:
        m_written = true;
        m_readingBack = false;
        break;
    case wire::Request::Read:
        // Blocks in order from 0x0000; a block asked again changes nothing.
        if (m_readingBack && request.address == m_readTo) m_readTo += request.length;
        break;
    case wire::Request::Leave:
        if (m_readingBack && m_readTo >= image::kTransferEnd) unplug(now);
        m_readingBack = false;
        break;
    default: break;
    }
}

void RadioQueue::unplug(Clock::time_point now) {
    if (!m_radio) return;
    if (const auto file = memoryFile(); !file.empty()) save(m_radio->memory(), file);
    m_radio.reset();
    if (m_index < m_o.count) m_nextAt = now + kUnplugGap;
}

void RadioQueue::tick(Clock::time_point now) {
    if (m_nextAt && *m_nextAt <= now) plugNext();
}

} // namespace zt::radio
