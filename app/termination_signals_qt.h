#pragma once
// SIGTERM and SIGINT as a Qt signal delivered by the event loop, so that the
// program can end as File > Exit does (no questions asked) rather than dying
// part way through a transfer or a save.
#include <QObject>

class QSocketNotifier;

namespace zt {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    /// Catches SIGTERM and SIGINT for the lifetime of this object (one at a time).
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signal);

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace zt
