#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// Programs the benchmarks start and time by what they write to standard
// error.
namespace kelvra::bench {

// Starts the program and returns the seconds until its standard error holds
// `line`, with all it wrote by then in `seen`; a negative number when it
// never did within two minutes (a sanitized build starting on a busy
// machine can take over one).
inline double secondsUntilLine(QProcess& process, const QString& program, const QStringList& arguments,
                               const QByteArray& line, QByteArray* seen = nullptr)
{
    QElapsedTimer timer;
    QByteArray written;
    timer.start();
    process.start(program, arguments);
    while (timer.elapsed() < 120'000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(2);
        written += process.readAllStandardError();
        if (written.contains(line)) {
            if (seen)
                *seen = written;
            return timer.nsecsElapsed() / 1e9;
        }
    }
    return -1;
}

} // namespace kelvra::bench
