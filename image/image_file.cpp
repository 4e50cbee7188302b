#include "image/image_file.h"

#include "base/file_io.h"
#include "document/band_table.h"

#include <algorithm>
#include <system_error>

namespace zt::image {

std::optional<RadioImage> readImageFile(const std::filesystem::path& path) {
    const FileRead file = readRegularFile(path, kImageSize + 1);
    if (!file.status || file.bytes.size() != kImageSize) return std::nullopt;
    RadioImage image;
    std::copy(file.bytes.begin(), file.bytes.end(), image.begin());
    return image;
}

FileStatus writeImageFile(const std::filesystem::path& path, const RadioImage& image) {
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

bool hasImageSize(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size == kImageSize;
}

void takeImageAsRead(const RadioImage& image, Session& session) {
    // The document follows the radio's band.
    session.ws.band = bandOfIndex(unpackDocument(image, session.ws.doc));
    session.ws.makeUntitled();
}

} // namespace zt::image
