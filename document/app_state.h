#pragma once
// Application-wide state that every part of the program reads: language,
// serial settings, model and band, the current file and the transfer under way.
#include "base/language.h"

#include <cstdint>
#include <string>

namespace zt {

struct AppState {
    Language language = Language::English;
    /// The language the main window was last captioned in.
    Language languageShown = Language::English;
    /// The language chosen from the system locale at start-up.
    Language localeLanguage = Language::English;
    bool isFirstRun = true;
    std::int16_t comPort = 1;
    std::int16_t handshaking = 0;
    std::int16_t stopBit = 1;
    std::string modelName = "ZT-640HN";
    std::string modelCode = "6351";
    std::string bandText = "28.000000 - 29.700000 MHz";
    double bandLow = 28.0;
    double bandHigh = 29.7;
    std::string programVersion = "V310";
    /// Version of the document last loaded.
    std::string dataVersion = "V310";
    std::string filePath = "new.dat";
    bool untitled = true;
    /// Kind of radio transfer under way, 0 when idle.
    std::int16_t operation = 0;
};

/// Sets bandText and re-parses bandLow/bandHigh from it.
void applyBand(AppState& app, const std::string& bandText);

/// The text after the last path separator ("\" or "/").
std::string fileNameOf(const std::string& path);

} // namespace zt
