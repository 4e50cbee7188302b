#pragma once
// Whether to offer another cable when the one the settings remember is gone.
// A cable is known by its adapter's path under /dev/serial/by-id; only ports
// with such a path are cables that can be told apart.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zt::link {

struct PluggedPort {
    std::int16_t number = 0;
    std::string byIdPath; ///< empty: a port with no adapter name
};

/// The one cable to offer in place of `storedByIdPath`: only when a path is
/// stored, that path is not among the ports present, and exactly one port
/// present has an adapter path. Otherwise nothing: the stored cable is
/// there, none was remembered, or the choice is not the program's to make.
std::optional<PluggedPort> cableToOffer(const std::string& storedByIdPath, const std::vector<PluggedPort>& present);

} // namespace zt::link
