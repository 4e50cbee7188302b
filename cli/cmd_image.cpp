// Image commands: image-pack, image-unpack. The radio's memory as a file, so
// that a configuration can be prepared or inspected without a radio.
#include "base/file_io.h"
#include "cli/cli_context.h"
#include "cli/commands.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "image/image_file.h"

#include <algorithm>

namespace zt::cli {
namespace {

int cmdImagePack(Context& ctx) {
    if (const int rc = ctx.openDocument(ctx.argPath(0))) return rc;
    Session& s = ctx.session;
    image::RadioImage image;
    // The image is made blank before packing, so any bytes packDocument does not set keep what
    // blankImage put there.
    image::blankImage(image);
    // The session's band index is narrowed to std::int16_t, the type packDocument takes for the
    // band.
    image::packDocument(s.ws.doc, static_cast<std::int16_t>(s.ws.band.index()), image);
    // kImagePackOptions marks -o as kRequired, so the optional path is dereferenced here without a
    // check.
    const std::filesystem::path out = *ctx.path("o");
    if (const int rc = ctx.writeFile(out, std::string_view(reinterpret_cast<const char*>(image.data()), image.size())))
        return rc;
    ctx.answer(Json{{"written", jsonPath(out)}});
    return kExitOk;
}

int cmdImageUnpack(Context& ctx) {
    const std::filesystem::path in = ctx.argPath(0);
    // The read is capped at one byte past kImageSize, so an oversized file shows up as a wrong
    // size without being read in full: with kImageSize 8192, a 10000-byte file yields 8193 bytes
    // and is refused.
    const auto bytes = ctx.readInput(in, image::kImageSize + 1);
    if (!bytes) return kExitFileError;
    if (bytes->size() != image::kImageSize) {
        std::error_code ec;
        // The refusal names the size on disk, not the capped count read (10000 rather than 8193
        // above), and shows "?" when file_size fails.
        const auto size = std::filesystem::file_size(in, ec);
        return ctx.refuse(in, ContentProblem::WrongSize,
                          {ec ? "?" : std::to_string(size), std::to_string(image::kImageSize)});
    }
    image::RadioImage image;
    // The size check above guarantees exactly kImageSize bytes, so this copy fills the whole image
    // and never overruns it.
    std::copy(bytes->begin(), bytes->end(), image.begin());
    // The session starts with the start-up document (band 0 and its
    // template); the image goes over it as a read from the radio would.
    Session& s = ctx.session;
    image::takeImageAsRead(image, s);
    const std::filesystem::path out = *ctx.path("o");
    // The document that takeImageAsRead left in the session is what gets saved to -o.
    if (const int rc = ctx.saveDocument(out)) return rc;
    ctx.answer(Json{{"written", jsonPath(out)}});
    return kExitOk;
}

constexpr OptionDef kImagePackOptions[] = {
    {"o,output", "IMAGE", {"The 8192-byte image file to write.", "要写入的 8192 字节映像文件。"},
     OptionKind::Path, 0, 0, kRequired | kOutput},
};
constexpr OptionDef kImageUnpackOptions[] = {
    {"o,output", "FILE", {"The data file to write.", "要写入的数据文件。"}, OptionKind::Path, 0, 0,
     kRequired | kOutput},
};

} // namespace

constinit const CommandDef kImagePackCommand{
    "image-pack", "FILE -o IMAGE",
    {"Packs a data file's document into a blank radio image and writes its 8192 bytes.",
     "将数据文件的文档打包进空白对讲机映像并写出 8192 字节。"},
    kImagePackOptions, 1, 1, cmdImagePack, kInputFile};

constinit const CommandDef kImageUnpackCommand{
    "image-unpack", "IMAGE -o FILE",
    {"Saves the document a read of a radio holding the image would make.", "保存读取含该映像的对讲机所得的文档。"},
    kImageUnpackOptions, 1, 1, cmdImageUnpack, kInputFile};

} // namespace zt::cli
