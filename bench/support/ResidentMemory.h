#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdint>

// The process's resident memory as Linux reports it in /proc/self/status,
// for benchmarks that judge how much memory a piece of work adds.
namespace kelvra::bench {

// The value of one "Name:   1234 kB" line, in bytes; 0 when it cannot be read.
inline std::int64_t statusBytes(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toLongLong() * 1024;
    return 0;
}

// Resident now, and the most the process has had resident so far.
inline std::int64_t residentBytes() { return statusBytes("VmRSS"); }
inline std::int64_t peakResidentBytes() { return statusBytes("VmHWM"); }

} // namespace kelvra::bench
