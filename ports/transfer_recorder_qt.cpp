#include "ports/transfer_recorder_qt.h"

#include "base/text_parsing.h"

#include <QDateTime>

namespace zt::link {
namespace {

std::int64_t nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

} // namespace

QString transferPortName(const TransferRunnerQt& runner) {
    const SerialSettings& s = runner.machine().settings();
    QString device = QString::fromStdString(s.device);
    if (device.isEmpty()) {
        const auto found = runner.ports().deviceFor(s.portNumber);
        if (!found) return QStringLiteral("COM%1").arg(s.portNumber);
        device = *found;
    }
    return stableDevicePath(device);
}

TransferRecorderQt::TransferRecorderQt(TransferRunnerQt& runner, const image::RadioImage& image,
                                       const RmgRecord& information, TransferHistory& history,
                                       const InterfaceLanguage& language, QObject* parent)
    : QObject(parent),
      m_runner(runner),
      m_image(image),
      m_information(information),
      m_history(history),
      m_language(language) {
    connect(&runner, &TransferRunnerQt::transferStarted, this, [this] { started(); });
    connect(&runner, &TransferRunnerQt::progressChanged, this, [this](int percent) {
        // A transfer started again shows 0 % again; the radio keeps how far it got.
        auto& kept = m_verifying ? m_verifyProgress : m_progress;
        kept = std::max(kept.value_or(0), percent);
    });
    connect(&runner, &TransferRunnerQt::verifyStarted, this, [this] {
        m_verifying = true;
        m_verifyProgress = 0;
    });
    connect(&runner, &TransferRunnerQt::firstBlockDue, this, [this] { writeBeginning(); }, Qt::DirectConnection);
    connect(&runner, &TransferRunnerQt::finished, this, [this] { finished(); });
}

void TransferRecorderQt::setFile(const std::string& path, const std::string& sha256) {
    m_file = path;
    m_fileSha256 = sha256;
}

void TransferRecorderQt::started() {
    m_startSeconds = nowSeconds();
    m_progress = 0;
}

void TransferRecorderQt::writeBeginning() {
    TransferFacts f = facts();
    f.result.kind = TransferKind::WriteAll;
    f.band = m_runner.machine().radioBandCode();
    m_aheadUid = m_history.recordAhead(f);
}

TransferFacts TransferRecorderQt::facts() const {
    const TransferMachine& machine = m_runner.machine();
    TransferFacts f;
    f.language = m_language.current;
    f.startSeconds = m_startSeconds;
    f.endSeconds = nowSeconds();
    f.port = transferPortName(m_runner).toStdString();
    f.model = machine.lastModelCode();
    f.firmware = machine.lastFirmwareVersion();
    if (const auto& serial = machine.radioSerial()) f.serial = bytesAsUtf8(*serial);
    f.image = &m_image;
    f.file = m_file;
    f.fileSha256 = m_fileSha256;
    return f;
}

void TransferRecorderQt::finished() {
    const TransferMachine& machine = m_runner.machine();
    TransferFacts f;
    f.result = m_runner.lastResult();
    f.aheadUid = m_aheadUid;
    f.language = m_language.current;
    f.startSeconds = m_startSeconds;
    f.endSeconds = nowSeconds();
    f.progress = m_progress;
    f.verifyStarted = m_verifying;
    f.verifyProgress = m_verifyProgress;
    f.port = transferPortName(m_runner).toStdString();
    f.model = machine.lastModelCode();
    f.firmware = machine.lastFirmwareVersion();
    const TransferKind kind = f.result.kind;
    if (!f.model.empty() && (kind == TransferKind::WriteAll || (f.result.ok() && kind != TransferKind::ReadInformation)))
        f.band = machine.radioBandCode();
    f.image = &m_image;
    f.readBack = &machine.readBackImage();
    if (kind == TransferKind::ReadInformation && f.result.ok()) f.information = &m_information;
    if (m_reason && !f.result.ok()) f.reason = m_reason(f.result);
    f.file = m_file;
    f.fileSha256 = m_fileSha256;
    m_outcomes = m_history.record(f);
    m_startSeconds = 0;
    m_progress.reset();
    m_verifying = false;
    m_verifyProgress.reset();
    m_file.clear();
    m_fileSha256.clear();
    m_aheadUid.clear();
    emit recorded();
}

} // namespace zt::link
