#pragma once
// Demo mode: a virtual radio on a pseudo-terminal for this run, so that the
// program can read and write a radio without one. Its memory is kept in the
// user's data folder, so what was written stays there for the next demo.
#include <QObject>
#include <QProcess>
#include <QString>

namespace zt {

class DemoRadio : public QObject {
    Q_OBJECT
public:
    explicit DemoRadio(QObject* parent = nullptr) : QObject(parent) {}
    ~DemoRadio() override { stop(); }

    /// Starts <programDir>/zt640hn-radio --pty; returns its device path, or an
    /// empty string (and `error`) when it could not be started.
    QString start(const QString& programDir, const QStringList& extraArgs, QString* error);
    /// The same for a queue of radios one after another (the bench's demo),
    /// each with its own memory and none kept.
    QString startQueue(const QString& programDir, const QStringList& extraArgs, QString* error) {
        m_keepMemory = false;
        return start(programDir, extraArgs, error);
    }
    void stop();
    QString device() const { return m_device; }

private:
    QProcess m_process;
    QString m_device;
    bool m_keepMemory = true;
};

} // namespace zt
