#pragma once

#include <QString>

#include <stdexcept>

namespace kelvra {

// Why the login item could not be switched: the reason as a person reads it.
class LoginItemError : public std::runtime_error {
public:
    explicit LoginItemError(const QString& reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// Whether the program starts by itself when the user logs in.
// XdgLoginItem keeps it as an autostart entry; RecordingLoginItem serves
// tests.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    // Whether the program is registered to start at login now.
    virtual bool isEnabled() const = 0;
    // Registers or unregisters the program; throws LoginItemError with the
    // reason when that fails, leaving the status as it was.
    virtual void setEnabled(bool on) = 0;
};

} // namespace kelvra
