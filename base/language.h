#pragma once
// The two interface languages; the numbers are what the settings file stores.
#include <cstdint>

namespace zt {

enum class Language : std::int16_t { English = 1, Chinese = 2 };

/// The interface language of one run.
struct InterfaceLanguage {
    /// What every window and message is shown in.
    Language current = Language::English;
    /// What the main window was last captioned in; a language chosen in the
    /// language window takes effect when the two differ.
    Language shown = Language::English;
    /// The language the system locale chose at start-up.
    Language locale = Language::English;
};

} // namespace zt
