#include "document/app_state.h"

#include "document/band_table.h"

namespace zt {

void applyBand(AppState& app, const std::string& bandText) {
    app.bandText = bandText;
    const BandLimits limits = ParseBand(bandText);
    app.bandLow = limits.low;
    app.bandHigh = limits.high;
}

std::string fileNameOf(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace zt
