#pragma once
// The unit list of a bench: the two local-information lines each radio
// receives, by its serial number or in the order the radios arrive.
//
//   Serial,Line1,Line2          Order,Line1,Line2
//   ZT-0001,UNIT 1,CALL A1      1,UNIT 1,CALL A1
//   ZT-0002,UNIT 2,             2,UNIT 2,
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::link {

struct UnitLines {
    std::string line1;
    std::string line2;
    bool operator==(const UnitLines&) const = default;
};

class UnitList {
public:
    enum class By { Serial, Order };

    /// Reads the CSV text; nothing, with the line and the reason in `problem`,
    /// when it is no unit list (another header, a row without its two lines, a
    /// serial given twice, a line of characters a radio cannot show or longer
    /// than 32).
    static std::optional<UnitList> parse(std::string_view csv, std::string& problem);

    By by() const { return m_by; }
    std::size_t size() const { return m_byOrder.size(); }
    /// The lines of a serial number (By::Serial); nothing when it is not listed.
    std::optional<UnitLines> forSerial(const std::string& serial) const;
    /// The lines of the n-th radio to arrive, from 0 (By::Order); nothing past the end.
    std::optional<UnitLines> forArrival(std::size_t n) const;

private:
    By m_by = By::Serial;
    std::vector<UnitLines> m_byOrder;
    std::map<std::string, std::size_t> m_bySerial;
};

} // namespace zt::link
