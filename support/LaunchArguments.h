#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kelvra {

// The command line the program was started with, as the options read it. An
// option is present only when one argument equals it exactly ("--timing",
// never "--timing=1" or "--timingX"); the value of an option is the argument
// right after it, as it stands.
class LaunchArguments {
public:
    LaunchArguments() = default;
    explicit LaunchArguments(QStringList arguments) : m_arguments(std::move(arguments)) {}

    // The arguments of this process (the program's path first), or those a
    // test set with Override. Any thread.
    static LaunchArguments current();
    // The arguments the process was really started with, read once. Kept
    // apart from current() for what is decided once per process.
    static const LaunchArguments& process();

    bool has(QStringView option) const;
    // The argument that follows the option's first occurrence; none when the
    // option is absent or given last.
    std::optional<QString> after(QStringView option) const;
    const QStringList& all() const { return m_arguments; }

    // Makes current() return other arguments while it lives. For tests.
    class Override {
    public:
        explicit Override(QStringList arguments);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        std::optional<QStringList> m_previous;
    };

private:
    QStringList m_arguments;
};

} // namespace kelvra
