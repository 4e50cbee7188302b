#pragma once
// Raw radio images as files (8192 bytes, index = radio address), as the
// backups of every read keep them, and what a read makes of one.
#include "base/file_io.h"
#include "document/session.h"
#include "image/radio_image.h"

#include <filesystem>
#include <optional>

namespace zt::image {

/// An image file: exactly 8192 bytes of a regular file, or nothing.
std::optional<RadioImage> readImageFile(const std::filesystem::path& path);
/// Writes the 8192 bytes, whole or not at all.
FileStatus writeImageFile(const std::filesystem::path& path, const RadioImage& image);
/// True for a file of exactly the size of an image: how a raw image is told
/// from a data file (14536 bytes).
bool hasImageSize(const std::filesystem::path& path);

/// What a read of a radio holding `image` makes of a session: the image
/// unpacked over its document, the band following the radio, the document
/// untitled "new.dat".
void takeImageAsRead(const RadioImage& image, Session& session);

} // namespace zt::image
