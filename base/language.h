#pragma once
// The two interface languages; the numbers are what the settings file stores.
#include <cstdint>

namespace zt {

enum class Language : std::int16_t { English = 1, Chinese = 2 };

} // namespace zt
