/*
 * Offers a replacement cable only when a path is stored, none of the present ports has that path,
 * and exactly one present port has a by-id path.
 */
#include "ports/cable_offer.h"

namespace zt::link {

std::optional<PluggedPort> cableToOffer(const std::string& storedByIdPath, const std::vector<PluggedPort>& present) {
    if (storedByIdPath.empty()) return std::nullopt;
    std::optional<PluggedPort> only;
    int cables = 0;
    for (const PluggedPort& p : present) {
        if (p.byIdPath.empty()) continue;
        if (p.byIdPath == storedByIdPath) return std::nullopt;
        ++cables;
        only = p;
    }
    if (cables != 1) return std::nullopt;
    return only;
}

} // namespace zt::link
