#include "cli/cli_context.h"

#include "base/file_io.h"
#include "base/text_parsing.h"
#include "base/text_qt.h"
#include "document/data_file.h"
#include "image/image_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace zt::cli {
namespace {

/// The first line of a message, and the lines after it joined by spaces;
/// neither holds a line break or a tab.
ReportedError splitMessage(const std::string& text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos) return {oneLine(text), {}};
    std::size_t rest = end;
    while (rest < text.size() && (text[rest] == '\r' || text[rest] == '\n'))
        ++rest;
    return {oneLine(text.substr(0, end)), oneLine(text.substr(rest))};
}

} // namespace

std::string jsonPath(const std::filesystem::path& path) {
    return pathText(path);
}

link::PortListQt Context::portList() const {
    link::PortListQt list = portPlaces.byIdDir.empty()
                                ? link::PortListQt(fromPath(session.paths.settingsIni()))
                                : link::PortListQt(fromPath(session.paths.settingsIni()), fromPath(portPlaces.byIdDir));
    list.setSystemEnumeration(portPlaces.system);
    for (const std::string& device : portPlaces.devices) list.addExtraDevice(fromPath(device));
    return list;
}

Context::Context(CommandLine commandLine, bool json, std::FILE* errStream)
    : line(std::move(commandLine)), args(line.arguments), err(errStream),
      prompter(session.language.current, has("yes"), number("retries", 2), errStream), m_json(json) {}

const GivenOption* Context::given(std::string_view key) const {
    if (!line.declares(key)) {
        std::fprintf(stderr, "zt640hn-cli: the program asks for --%.*s, which no table declares\n",
                     static_cast<int>(key.size()), key.data());
        std::abort();
    }
    return line.find(key);
}

std::optional<std::string> Context::text(std::string_view key) const {
    const GivenOption* o = given(key);
    return o ? std::optional<std::string>(o->value) : std::nullopt;
}

std::vector<std::string> Context::texts(std::string_view key) const {
    std::vector<std::string> values;
    for (const GivenOption* o : line.all(key))
        values.push_back(o->value);
    return values;
}

std::optional<std::filesystem::path> Context::path(std::string_view key) const {
    const GivenOption* o = given(key);
    return o ? std::optional<std::filesystem::path>(std::filesystem::path(o->value)) : std::nullopt;
}

int Context::number(std::string_view key, int fallback) const {
    const GivenOption* o = given(key);
    if (!o) return fallback;
    // The parser checked the value against the option's range.
    return static_cast<int>(parseInteger(o->value).value_or(fallback));
}

void Context::print(std::string_view text) {
    m_text.append(text);
}

void Context::printFormatted(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        const std::size_t at = m_text.size();
        m_text.resize(at + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(m_text.data() + at, static_cast<std::size_t>(n) + 1, format, again);
        m_text.resize(at + static_cast<std::size_t>(n));
    }
    va_end(again);
}

std::string Context::message(MessageId id, const std::vector<std::string>& messageArgs) const {
    return messageText(id, language(), messageArgs);
}

void Context::error(MessageId id, std::vector<std::string> messageArgs) {
    error(message(id, messageArgs));
}

void Context::error(const std::string& text) {
    m_error = splitMessage(text);
    std::fprintf(err, "%s\n", oneLine(text).c_str());
}

int Context::usage(const std::string& text) {
    usageError(UsageError{text, line.command ? usageLine(*line.command) : std::string()});
    return kExitUsage;
}

void Context::usageError(const UsageError& e) {
    // A value typed with a tab or a line break in it stays on the one line.
    m_error = ReportedError{oneLine(e.text), e.synopsis};
    std::fprintf(err, "zt640hn-cli: %s\n", m_error->message.c_str());
}

void Context::note(const std::string& text) const {
    std::fprintf(err, "%s\n", oneLine(text).c_str());
}

int Context::openDocument(const std::filesystem::path& file, Session& into) {
    // A raw image is no data file of any version: say what it is.
    if (image::hasImageSize(file)) return refuse(file, ContentProblem::RadioImage);
    const OpenResult r = openDataFile(file, into.ws, into.versions, into.paths.programVersion, prompter);
    switch (r.outcome) {
    case OpenOutcome::Opened: return kExitOk;
    case OpenOutcome::UnknownVersion:
        // Refused as every other file is: "file error.", then the file and
        // why (no version, too short, no data file at all).
        error(MessageId::FileError, r.errorArgs);
        break;
    case OpenOutcome::Incompatible:
        error(message(MessageId::IncompatibleVersion, {r.fileVersion, "1", into.paths.programVersion}) + "\r\n" +
              pathText(file));
        break;
    case OpenOutcome::WrongSize: {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        return refuse(file, ContentProblem::WrongSize,
                      {ec ? "?" : std::to_string(size), std::to_string(kDocumentSize)});
    }
    case OpenOutcome::FileError: error(MessageId::FileError, r.errorArgs); break;
    }
    return kExitFileError;
}

int Context::saveDocument(const std::filesystem::path& file) {
    const FileStatus saved = saveDataFile(file, session.ws, session.paths.programVersion, prompter);
    if (saved) return kExitOk;
    error(MessageId::FileError, fileErrorArgs(FileAction::Write, file, saved));
    return kExitFileError;
}

int Context::writeFile(const std::filesystem::path& file, std::string_view bytes) {
    const FileStatus written = writeFileAtomically(file, bytes);
    if (written) return kExitOk;
    error(MessageId::FileError, fileErrorArgs(FileAction::Write, file, written));
    return kExitFileError;
}

std::optional<std::string> Context::readInput(const std::filesystem::path& file, std::size_t limit) {
    FileRead read = readRegularFile(file, limit);
    if (read.status) return std::move(read.bytes);
    error(MessageId::FileError, fileErrorArgs(FileAction::Read, file, read.status));
    return std::nullopt;
}

int Context::refuse(const std::filesystem::path& file, ContentProblem problem, std::vector<std::string> values) {
    error(MessageId::FileError, contentErrorArgs(file, problem, std::move(values)));
    return kExitFileError;
}

bool Context::streamLine(const std::string& text) {
    m_streamed = true;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    return std::fflush(out) == 0 && !std::ferror(out);
}

link::SerialTrace* Context::trace() {
    if (!has("trace")) return nullptr;
    if (!m_trace) m_trace = std::make_unique<link::SerialTrace>(link::traceProgramLine("zt640hn-cli", session.paths.programVersion));
    return m_trace.get();
}

int Context::saveTrace() {
    if (!m_trace) return kExitOk;
    return writeFile(*path("trace"), m_trace->text());
}

int Context::finish(int exitCode, std::FILE* out) {
    // diff with differences and check with channels out of range answer
    // as a success does; every other failure answers with its error.
    // A command that answers in lines answers its failure in one line too.
    const bool inLines = line.command && line.command->answersInLines;
    const bool answered = exitCode == kExitOk || exitCode == kExitOutOfRange || exitCode == kExitDifferent ||
                          m_answerStands;
    if (m_streamed && (exitCode == kExitOk || exitCode == kExitTransferFailed) && !(inLines && m_error)) {
        // Every line is out already.
    } else if (json()) {
        Json j;
        if (answered) {
            j = m_answer.value_or(Json::object());
        } else {
            const ReportedError e = m_error.value_or(ReportedError{});
            j = Json{{"error", {{"exitCode", exitCode}, {"message", e.message}, {"detail", e.detail}}}};
        }
        const std::string text =
            (inLines ? j.dump(-1, ' ', false, Json::error_handler_t::replace) : jsonText(j)) + "\n";
        std::fwrite(text.data(), 1, text.size(), out);
    } else {
        std::fwrite(m_text.data(), 1, m_text.size(), out);
    }
    errno = 0;
    if (std::fflush(out) == 0 && !std::ferror(out)) return exitCode;
    FileStatus failed = FileStatus::fromErrno(errno);
    if (failed) failed = {FileProblem::Other, 0}; // an earlier write failed; its reason is gone
    error(MessageId::FileError, fileErrorArgs(FileAction::Write, {}, failed));
    return kExitFileError;
}

} // namespace zt::cli
