#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdint>

// The process's resident memory as the kernel counts it, for benchmarks
// that judge how much memory a piece of work adds.
namespace kelvra::bench {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when unread.
inline std::int64_t statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toLongLong() * 1024;
    return 0;
}

inline std::int64_t residentBytes() { return statusBytes("VmRSS"); }
inline std::int64_t peakResidentBytes() { return statusBytes("VmHWM"); }

// Starts counting the peak afresh from the resident memory now.
inline bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace kelvra::bench
