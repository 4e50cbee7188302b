// Writes the new-document templates and the initial-settings files of both
// bands: zt640hn-mktemplates OUTPUT_DIR [PROGRAM_VERSION]
#include "document/band_table.h"
#include "document/data_file.h"
#include "document/document_defaults.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Starter {
    int number;
    const char* rx;
    const char* tx;
};

// A starter set of 10-metre channels for group A: calling frequencies,
// beacons and the FM repeater pairs (outputs 29.620..29.680, inputs 100 kHz
// below).
constexpr Starter kStarterChannels[] = {
    {1, "28015000", "28015000"}, {2, "28074000", "28074000"}, {3, "28200000", "28200000"},
    {4, "28300000", "28300000"}, {5, "28400000", "28400000"}, {6, "28500000", "28500000"},
    {7, "29000000", "29000000"}, {8, "29300000", "29300000"}, {9, "29600000", "29600000"},
    {10, "29620000", "29520000"}, {11, "29640000", "29540000"}, {12, "29660000", "29560000"},
    {13, "29680000", "29580000"},
};

zt::RadioDocument defaults(int band, const std::string& version) {
    zt::RadioDocument doc;
    // Templates carry no date of their own making: the serial stays blank so
    // that the files are the same on every build.
    zt::applyNewDocumentDefaults(doc, zt::bandOfIndex(band), "00000000", version);
    return doc;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [PROGRAM_VERSION]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::string version = argc > 2 ? argv[2] : "V310";
    std::filesystem::create_directories(dir);
    for (int band = 0; band < 2; ++band) {
        zt::RadioDocument fresh = defaults(band, version);
        zt::RadioDocument initial = fresh;
        int count = 0;
        for (const Starter& s : kStarterChannels) {
            zt::ChannelRecord& c = initial.slot(0, ++count);
            c = initial.slot(0, 1);
            c.ChannelNumber = static_cast<std::int16_t>(s.number);
            c.RxFrequency.setPadded(s.rx);
            c.TxFrequency.setPadded(s.tx);
        }
        initial.GroupChannelCount[0] = static_cast<std::int16_t>(count);
        const std::string prefix = std::to_string(band) + "_K6351";
        if (!zt::writeRecordFile(dir / (prefix + "_New.dat"), fresh) ||
            !zt::writeRecordFile(dir / (prefix + ".dat"), initial)) {
            std::fprintf(stderr, "cannot write the templates into %s\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
