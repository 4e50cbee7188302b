#include "document/data_file.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace zt {
namespace {

/// Reads at most `limit` bytes; nothing when the file cannot be opened or read.
std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    if (in.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string versionOf(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(4, bytes.size()));
}

/// The document and snapshot become `doc`; the band follows it.
void adopt(Workspace& ws, const RadioDocument& doc) {
    ws.snapshot = doc;
    ws.doc = doc;
    ws.band = bandOfIndex(doc.ModelInfo.BandCode);
}

} // namespace

std::optional<RadioDocument> readRecordFile(const std::filesystem::path& path) {
    auto bytes = readBytes(path, kDocumentSize + 1);
    if (!bytes || bytes->size() != kDocumentSize) return std::nullopt;
    RadioDocument doc = fromBytes(*bytes);
    if (!IsValidVersionText(doc.Version.untilNul()) || !hasUsableContent(doc)) return std::nullopt;
    return doc;
}

OpenResult OpenDataFile(const std::filesystem::path& path, Workspace& ws, const VersionTable& versions,
                        std::string_view program, Prompter& prompter) {
    OpenResult result;
    auto bytes = readBytes(path, kDocumentSize + 1);
    if (!bytes) {
        prompter.tell(MessageId::FileError);
        return result;
    }
    result.fileVersion = versionOf(*bytes);
    if (!IsValidVersionText(result.fileVersion)) {
        result.outcome = OpenOutcome::UnknownVersion;
        prompter.tell(MessageId::UnknownDataFileVersion);
        return result;
    }
    if (!IsCompatible(versions, program, result.fileVersion)) {
        result.outcome = OpenOutcome::Incompatible;
        const Answer a = prompter.ask(Prompt{MessageId::IncompatibleVersion, Icon::None, Buttons::YesNo,
                                             {result.fileVersion, "1", std::string(program)}});
        result.startOtherVersion = a == Answer::Yes;
        return result;
    }
    if (bytes->size() != kDocumentSize) {
        result.outcome = OpenOutcome::WrongSize;
        prompter.tell(MessageId::NoSuchVersion);
        return result;
    }
    RadioDocument doc = fromBytes(*bytes);
    if (!hasUsableContent(doc)) {
        prompter.tell(MessageId::FileError);
        return result;
    }
    doc.Version.setPadded(program);
    adopt(ws, doc);
    ws.filePath = path.string();
    ws.untitled = false;
    result.outcome = OpenOutcome::Opened;
    return result;
}

bool writeRecordFile(const std::filesystem::path& path, const RadioDocument& doc) {
    const DocumentBytes bytes = toBytes(doc);
    std::filesystem::path temp = path;
    temp += ".tmp~";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool SaveDataFile(const std::filesystem::path& path, Workspace& ws, std::string_view program, Prompter& prompter) {
    RadioDocument next = ws.doc;
    packModelInfo(next, ws.band);
    next.Version.setPadded(program);
    if (!writeRecordFile(path, next)) {
        prompter.tell(MessageId::FileError);
        return false;
    }
    ws.doc = next;
    ws.snapshot = next;
    ws.filePath = path.string();
    ws.untitled = false;
    return true;
}

bool LoadTemplate(const std::filesystem::path& path, Workspace& ws) {
    auto doc = readRecordFile(path);
    if (!doc) return false;
    adopt(ws, *doc);
    return true;
}

} // namespace zt
