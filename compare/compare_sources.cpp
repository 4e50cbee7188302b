#include "compare/compare_sources.h"

#include "document/data_file.h"
#include "image/image_file.h"

namespace zt {

RadioDocument documentAsSaved(const Session& session) {
    RadioDocument doc = session.ws.doc;
    packModelInfo(doc, session.ws.band);
    return doc;
}

RadioDocument documentFromRadioImage(const image::RadioImage& image, const Session& session) {
    Session scratch = session;
    image::takeImageAsRead(image, scratch);
    return scratch.ws.doc;
}

ComparisonFile loadComparisonFile(const std::filesystem::path& path, const Session& session, Prompter& prompter) {
    ComparisonFile out;
    if (image::hasImageSize(path)) {
        if (const auto image = image::readImageFile(path)) out.document = documentFromRadioImage(*image, session);
        else prompter.tell(MessageId::FileError);
        return out;
    }
    Session scratch = session;
    const OpenResult opened = openDataFile(path, scratch.ws, scratch.versions, scratch.paths.programVersion, prompter);
    if (opened.outcome == OpenOutcome::Opened) out.document = scratch.ws.doc;
    else if (opened.startOtherVersion) out.startProgramFor = opened.fileVersion;
    return out;
}

} // namespace zt
