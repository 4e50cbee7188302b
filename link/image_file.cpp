#include "link/image_file.h"

#include "base/file_io.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace zt {

std::optional<RadioImage> readImageFile(const std::filesystem::path& path) {
    const FileRead read = readRegularFile(path, kImageSize + 1);
    RadioImage image;
    if (!read.status || read.bytes.size() != image.size()) return std::nullopt;
    std::copy(read.bytes.begin(), read.bytes.end(), image.begin());
    return image;
}

bool writeImageFile(const std::filesystem::path& path, const RadioImage& image) {
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size())).ok();
}

bool hasImageSize(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size == kImageSize;
}

void takeImageAsRead(const RadioImage& image, Session& session) {
    session.ws.band = bandOfIndex(UnpackDocument(image, session.ws.doc));
    session.ws.makeUntitled();
}

} // namespace zt
