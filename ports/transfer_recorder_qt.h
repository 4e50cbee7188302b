#pragma once
// Watches a TransferRunnerQt and, when each transfer ends, hands its facts
// to a TransferHistory: when it started, how far it got, the port, the
// radio's identification, the image read or sent and the data file.
//
//   TransferRecorderQt recorder(runner, image, information, history, session.language);
//   recorder.setFile(path, sha256);   // before a write, or before the read's file is saved
//   runner.start(TransferKind::WriteAll);
#include "base/language.h"
#include "link/transfer_history.h"
#include "ports/transfer_runner_qt.h"

#include <QObject>

namespace zt::link {

class TransferRecorderQt : public QObject {
    Q_OBJECT
public:
    /// `image` and `information` are those the runner reads into and writes from.
    TransferRecorderQt(TransferRunnerQt& runner, const image::RadioImage& image, const RmgRecord& information,
                       TransferHistory& history, const InterfaceLanguage& language, QObject* parent = nullptr);

    /// The data file of the next transfer (a write's source, a read's
    /// target) and the SHA-256 of its bytes; cleared after that transfer.
    void setFile(const std::string& path, const std::string& sha256);
    /// How the program words a transfer that did not complete, when not as
    /// failureReason does.
    void setReason(std::function<std::string(const TransferResult&)> reason) { m_reason = std::move(reason); }
    /// The outcomes of the last transfer's entries.
    const std::vector<history::RecordOutcome>& lastOutcomes() const { return m_outcomes; }

signals:
    /// The entries of a transfer are recorded (or spooled); emitted before
    /// the runner's finished() reaches the slots connected after this object.
    void recorded();

private:
    void started();
    /// The write's entry, in progress, kept before its first block.
    void writeBeginning();
    void finished();
    /// What the transfer under way is known to be so far.
    TransferFacts facts() const;

    TransferRunnerQt& m_runner;
    const image::RadioImage& m_image;
    const RmgRecord& m_information;
    TransferHistory& m_history;
    const InterfaceLanguage& m_language;
    std::int64_t m_startSeconds = 0;
    std::optional<int> m_progress;
    bool m_verifying = false;
    std::optional<int> m_verifyProgress;
    std::string m_file;
    std::string m_fileSha256;
    std::string m_aheadUid;
    std::vector<history::RecordOutcome> m_outcomes;
    std::function<std::string(const TransferResult&)> m_reason;
};

/// The port a transfer of `runner` used, by its stable name where there is one.
QString transferPortName(const TransferRunnerQt& runner);

} // namespace zt::link
