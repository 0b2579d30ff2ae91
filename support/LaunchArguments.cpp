/*
 * Splits the kernel's record of the command line into a list and answers exact-match lookups on
 * it. The real list is read once and kept; a replacement sits in one mutex-guarded slot that
 * current() looks at first. An Override saves what the slot held and puts it back at its end, so
 * nested ones must end in reverse order of creation.
 */
#include "support/LaunchArguments.h"

#include <QFile>

#include <mutex>

namespace kelvra {

namespace {

QStringList readProcessArguments()
{
    // The process's own argument list, not QCoreApplication's: it can be read
    // before the application object exists (and on any thread) and keeps the
    // arguments Qt takes for itself.
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = cmdline.readAll();
    // Each argument ends with a NUL, the last one too: uncut, "a\0b\0" would split into "a", "b"
    // and an empty third.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    QStringList arguments;
    // Splitting no bytes would give one empty argument instead of none.
    if (bytes.isEmpty())
        return arguments;
    for (const QByteArray& argument : bytes.split('\0'))
        arguments.append(QString::fromLocal8Bit(argument));
    return arguments;
}

struct OverrideSlot {
    std::mutex mutex;
    std::optional<QStringList> arguments;
};

OverrideSlot& overrideSlot()
{
    static OverrideSlot slot;
    return slot;
}

} // namespace

const LaunchArguments& LaunchArguments::process()
{
    static const LaunchArguments arguments(readProcessArguments());
    return arguments;
}

LaunchArguments LaunchArguments::current()
{
    OverrideSlot& slot = overrideSlot();
    const std::lock_guard lock(slot.mutex);
    // The copy is taken under the lock, so a later Override cannot change the caller's list.
    return slot.arguments ? LaunchArguments(*slot.arguments) : process();
}

bool LaunchArguments::has(QStringView option) const
{
    for (const QString& argument : m_arguments)
        if (argument == option)
            return true;
    return false;
}

std::optional<QString> LaunchArguments::after(QStringView option) const
{
    for (qsizetype i = 0; i < m_arguments.size(); ++i)
        if (m_arguments[i] == option)
            return i + 1 < m_arguments.size() ? std::optional<QString>(m_arguments[i + 1]) : std::nullopt;
    return std::nullopt;
}

LaunchArguments::Override::Override(QStringList arguments)
{
    OverrideSlot& slot = overrideSlot();
    const std::lock_guard lock(slot.mutex);
    m_previous = slot.arguments;
    slot.arguments = std::move(arguments);
}

LaunchArguments::Override::~Override()
{
    OverrideSlot& slot = overrideSlot();
    const std::lock_guard lock(slot.mutex);
    slot.arguments = m_previous;
}

} // namespace kelvra
