// Image commands: image-pack, image-unpack. The radio's memory as a file, so
// that a configuration can be prepared or inspected without a radio.
#include "cli/cli_context.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "link/radio_image.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace zt::cli {
namespace {

std::optional<RadioImage> readImageFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    RadioImage image;
    if (in.bad() || bytes.size() != image.size()) return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

bool writeImageFile(const std::filesystem::path& path, const RadioImage& image) {
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

} // namespace

int cmdImagePack(Context& ctx) {
    if (ctx.args.size() != 1 || ctx.options.output.isEmpty()) return ctx.usage("usage: image-pack FILE -o IMAGE");
    if (const int rc = ctx.openDocument(ctx.args[0])) return rc;
    Session& s = ctx.session;
    RadioImage image;
    BlankImage(image);
    PackDocument(s.ws.doc, static_cast<std::int16_t>(s.ws.band.index()), image);
    if (!writeImageFile(ctx.options.output.toStdString(), image)) {
        ctx.error(MessageId::FileError);
        return kExitFileError;
    }
    return kExitOk;
}

int cmdImageUnpack(Context& ctx) {
    if (ctx.args.size() != 1 || ctx.options.output.isEmpty()) return ctx.usage("usage: image-unpack IMAGE -o FILE");
    const auto image = readImageFile(ctx.args[0].toStdString());
    if (!image) {
        ctx.error(MessageId::FileError);
        return kExitFileError;
    }
    // The session starts with the start-up document (band 0 and its
    // template); the image goes over it as a read from the radio would.
    Session& s = ctx.session;
    s.ws.band = bandOfIndex(UnpackDocument(*image, s.ws.doc));
    s.ws.makeUntitled();
    if (!SaveDataFile(ctx.options.output.toStdString(), s.ws, s.paths.programVersion, ctx.prompter)) {
        ctx.error(MessageId::FileError);
        return kExitFileError;
    }
    return kExitOk;
}

} // namespace zt::cli
