#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace kelvra::test {

// Sets one environment variable for a scope and restores it (or its
// absence) afterwards, so a test can point XDG folders or HOME elsewhere.
class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const QByteArray& value) : m_name(name), m_previous(qgetenv(name))
    {
        m_wasSet = qEnvironmentVariableIsSet(name);
        qputenv(name, value);
    }
    ~EnvironmentGuard()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* m_name;
    QByteArray m_previous;
    bool m_wasSet = false;
};

} // namespace kelvra::test
