#pragma once

#include "platform/UserDefaults/UserDefaults.h"

namespace kelvra {

// User defaults that live in memory only: for tests, and nothing else.
class MemoryUserDefaults final : public UserDefaults {
public:
    // What is stored, without the registered defaults.
    const QVariantMap& storedObjects() const { return m_stored; }

protected:
    QVariant storedObject(const QString& key) const override { return m_stored.value(key); }
    void storeObject(const QString& key, const QVariant& value) override { m_stored.insert(key, value); }
    void removeStoredObject(const QString& key) override { m_stored.remove(key); }

private:
    QVariantMap m_stored;
};

} // namespace kelvra
