#include "document/data_file.h"

#include "base/text_parsing.h"

namespace zt {
namespace {

std::span<const std::uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

/// The document and snapshot become `doc`; the band follows it.
void adopt(Workspace& ws, const RadioDocument& doc) {
    ws.snapshot = doc;
    ws.doc = doc;
    ws.band = bandOfIndex(doc.ModelInfo.BandCode);
}

/// The size of a file read with a limit one byte above the record; a larger
/// file is asked for its whole size.
std::string sizeText(const std::filesystem::path& path, std::size_t read) {
    if (read <= kDocumentSize) return std::to_string(read);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? "> " + std::to_string(kDocumentSize) : std::to_string(size);
}

/// Why a file without a version text is refused: too short to hold one, a
/// record of the right size whose version is unknown, or no data file at all.
std::vector<std::string> unknownVersionArgs(const std::filesystem::path& path, const std::string& bytes) {
    if (bytes.size() < 4)
        return contentErrorArgs(path, ContentProblem::WrongSize, {sizeText(path, bytes.size()), std::to_string(kDocumentSize)});
    if (bytes.size() == kDocumentSize)
        return contentErrorArgs(path, ContentProblem::UnknownVersion, {escapedText(bytes.substr(0, 4))});
    return contentErrorArgs(path, ContentProblem::NotDataFile);
}

} // namespace

std::vector<std::string> contentFaultArgs(const std::filesystem::path& path, const ContentFault& fault) {
    const std::string group(1, static_cast<char>('A' + fault.group));
    switch (fault.kind) {
    case ContentFault::Kind::CurrentGroup:
        return contentErrorArgs(path, ContentProblem::CurrentGroupOutside, {std::to_string(fault.group)});
    case ContentFault::Kind::ChannelCount:
        return contentErrorArgs(path, ContentProblem::ChannelCountOutside, {group, std::to_string(fault.value)});
    case ContentFault::Kind::ChannelNumber:
        return contentErrorArgs(path, ContentProblem::ChannelNumberOutside,
                                {group, std::to_string(fault.slot), std::to_string(fault.value)});
    case ContentFault::Kind::RepeatedChannel:
        return contentErrorArgs(path, ContentProblem::RepeatedChannel,
                                {group, std::to_string(fault.value), std::to_string(fault.firstSlot), std::to_string(fault.slot)});
    }
    return {};
}

std::optional<RadioDocument> readRecordFile(const std::filesystem::path& path) {
    const FileRead file = readRegularFile(path, kDocumentSize + 1);
    if (!file.status || file.bytes.size() != kDocumentSize) return std::nullopt;
    RadioDocument doc = fromBytes(asBytes(file.bytes));
    if (!isValidVersionText(doc.Version.untilNul()) || !hasUsableContent(doc)) return std::nullopt;
    return doc;
}

OpenResult openDataFile(const std::filesystem::path& path, Workspace& ws, const VersionTable& versions,
                        std::string_view program, Prompter& prompter, std::string* bytesRead) {
    OpenResult result;
    const FileRead file = readRegularFile(path, kDocumentSize + 1);
    if (!file.status) {
        result.status = file.status;
        result.errorArgs = fileErrorArgs(FileAction::Read, path, file.status);
        prompter.tell(MessageId::FileError, Icon::None, result.errorArgs);
        return result;
    }
    result.fileVersion = file.bytes.substr(0, 4);
    if (!isValidVersionText(result.fileVersion)) {
        result.outcome = OpenOutcome::UnknownVersion;
        result.errorArgs = unknownVersionArgs(path, file.bytes);
        prompter.tell(MessageId::UnknownDataFileVersion, Icon::None, result.errorArgs);
        return result;
    }
    if (!isCompatible(versions, program, result.fileVersion)) {
        result.outcome = OpenOutcome::Incompatible;
        const Answer a = prompter.ask(Prompt{MessageId::IncompatibleVersion, Icon::None, Buttons::YesNo,
                                             {result.fileVersion, "1", std::string(program)}});
        result.startOtherVersion = a == Answer::Yes;
        return result;
    }
    if (file.bytes.size() != kDocumentSize) {
        result.outcome = OpenOutcome::WrongSize;
        result.errorArgs = contentErrorArgs(path, ContentProblem::WrongSize, {sizeText(path, file.bytes.size()), std::to_string(kDocumentSize)});
        prompter.tell(MessageId::NoSuchVersion, Icon::None, result.errorArgs);
        return result;
    }
    RadioDocument doc = fromBytes(asBytes(file.bytes));
    if (const auto fault = findContentFault(doc)) {
        result.errorArgs = contentFaultArgs(path, *fault);
        prompter.tell(MessageId::FileError, Icon::None, result.errorArgs);
        return result;
    }
    doc.Version.setPadded(program);
    adopt(ws, doc);
    ws.filePath = path;
    ws.untitled = false;
    if (bytesRead) *bytesRead = file.bytes;
    result.outcome = OpenOutcome::Opened;
    return result;
}

FileStatus writeRecordFile(const std::filesystem::path& path, const RadioDocument& doc) {
    const DocumentBytes bytes = toBytes(doc);
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

FileStatus saveDataFile(const std::filesystem::path& path, Workspace& ws, std::string_view program,
                        Prompter& prompter) {
    RadioDocument next = ws.doc;
    packModelInfo(next, ws.band);
    next.Version.setPadded(program);
    if (const FileStatus written = writeRecordFile(path, next); !written) {
        prompter.tell(MessageId::FileError, Icon::None, fileErrorArgs(FileAction::Write, path, written));
        return written;
    }
    ws.doc = next;
    ws.snapshot = next;
    ws.filePath = path;
    ws.untitled = false;
    return {};
}

bool loadTemplate(const std::filesystem::path& path, Workspace& ws) {
    auto doc = readRecordFile(path);
    if (!doc) return false;
    adopt(ws, *doc);
    return true;
}

} // namespace zt
