#include "link/image_file.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace zt {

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

bool hasImageSize(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size == kImageSize;
}

void takeImageAsRead(const RadioImage& image, Session& session) {
    UnpackDocument(image, session.ws.doc, session.app);
    session.app.untitled = true;
    session.app.filePath = "new.dat";
}

} // namespace zt
