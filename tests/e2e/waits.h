#pragma once
// Every wait of an end-to-end test has a bound: a program or a radio that
// hangs fails the test with the name of what was awaited, and the suite goes
// on. The bounds are generous (several times the longest normal wait on a
// loaded machine): they are there to end a hang, not to time anything.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QProcess>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace zt::test {

/// The bound of a wait whose caller gives none.
inline constexpr int kWaitSeconds = 60;

/// Checks `done` every 20 ms for at most `seconds`. False, and a test
/// failure naming `what`, when it never held.
inline bool waitUntil(const std::function<bool()>& done, const std::string& what, int seconds = kWaitSeconds) {
    const QDeadlineTimer deadline(std::chrono::seconds{seconds});
    while (!done()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "gave up after " << seconds << " s waiting for " << what;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

/// The process started within `seconds`; else a failure naming `what`.
inline bool waitForStart(QProcess& p, const std::string& what, int seconds = kWaitSeconds) {
    if (p.waitForStarted(seconds * 1000)) return true;
    ADD_FAILURE() << what << " did not start within " << seconds << " s: " << p.errorString().toStdString();
    return false;
}

/// The process ended within `seconds`; else it is killed and the test fails
/// naming `what`.
inline bool waitForEnd(QProcess& p, const std::string& what, int seconds = kWaitSeconds) {
    if (p.state() == QProcess::NotRunning || p.waitForFinished(seconds * 1000)) return true;
    ADD_FAILURE() << "gave up after " << seconds << " s waiting for " << what << " to end; killed";
    p.kill();
    p.waitForFinished(5000);
    return false;
}

/// Reads from `device` until `enough` holds for what came, or what came
/// shows it never will (`hopeless`), for at most `seconds`. What came is
/// returned either way; a failure names `what` when time ran out.
inline QByteArray readUntil(QIODevice& device, const std::function<bool(const QByteArray&)>& enough,
                            const std::string& what, int seconds = kWaitSeconds,
                            const std::function<bool(const QByteArray&)>& hopeless = {}) {
    const QDeadlineTimer deadline(std::chrono::seconds{seconds});
    QByteArray got = device.readAll();
    while (!enough(got) && !(hopeless && hopeless(got))) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "gave up after " << seconds << " s waiting for " << what << " (got "
                          << got.size() << " bytes)";
            break;
        }
        const auto left = static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
        if (device.waitForReadyRead(std::min(left, 100))) got += device.readAll();
        // A process that ended says no more.
        if (auto* p = qobject_cast<QProcess*>(&device); p && p->state() == QProcess::NotRunning) {
            got += device.readAll();
            if (!enough(got)) ADD_FAILURE() << "the process ended while waiting for " << what;
            break;
        }
    }
    return got;
}

/// Everything written reaches the device within `seconds`.
inline bool waitForWritten(QIODevice& device, const std::string& what, int seconds = kWaitSeconds) {
    const QDeadlineTimer deadline(std::chrono::seconds{seconds});
    while (device.bytesToWrite() > 0) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "gave up after " << seconds << " s writing " << what;
            return false;
        }
        device.waitForBytesWritten(100);
    }
    return true;
}

} // namespace zt::test
