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

void stampVersion(RadioDocument& doc, const AppState& app) { doc.Version.setPadded(app.programVersion); }

} // namespace

std::optional<RadioDocument> readRecordFile(const std::filesystem::path& path) {
    auto bytes = readBytes(path, kDocumentSize + 1);
    if (!bytes || bytes->size() != kDocumentSize) return std::nullopt;
    RadioDocument doc = fromBytes(*bytes);
    if (!IsValidVersionText(doc.Version.untilNul()) || !hasUsableContent(doc)) return std::nullopt;
    return doc;
}

OpenResult OpenDataFile(const std::filesystem::path& path, Workspace& ws, AppState& app,
                        const VersionTable& versions, Prompter& prompter) {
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
    if (!IsCompatible(versions, app.programVersion, result.fileVersion)) {
        result.outcome = OpenOutcome::Incompatible;
        const Answer a = prompter.ask(Prompt{MessageId::IncompatibleVersion, Icon::None, Buttons::YesNo,
                                             {result.fileVersion, "1", app.programVersion}});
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
    stampVersion(doc, app);
    ws.snapshot = doc;
    ws.doc = doc;
    app.dataVersion = doc.Version.untilNul();
    unpackModelInfo(doc, app);
    app.filePath = path.string();
    app.untitled = false;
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

bool SaveDataFile(const std::filesystem::path& path, Workspace& ws, AppState& app, Prompter& prompter) {
    RadioDocument next = ws.doc;
    packModelInfo(next, app);
    stampVersion(next, app);
    if (!writeRecordFile(path, next)) {
        prompter.tell(MessageId::FileError);
        return false;
    }
    ws.doc = next;
    ws.snapshot = next;
    app.filePath = path.string();
    app.untitled = false;
    return true;
}

bool LoadTemplate(const std::filesystem::path& path, Workspace& ws, AppState& app) {
    auto doc = readRecordFile(path);
    if (!doc) return false;
    ws.snapshot = *doc;
    ws.doc = *doc;
    app.dataVersion = doc->Version.untilNul();
    unpackModelInfo(*doc, app);
    return true;
}

} // namespace zt
