#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace kelvra {

// The user's settings as a typed key-value store. Two layers answer a read:
// the stored values (kept by the implementation, e.g. in a file) and the
// registered defaults, which are held in memory for this process only and
// never written, so a default changed in a later version reaches every user
// who never chose otherwise.
//
// Reads convert what is stored the way a settings store of the desktop
// platforms does, so a value of the wrong type (hand-edited, or written by an
// older version) reads as a plain value instead of failing: see each reader.
// Writes notify nobody; the settings store announces its own writes.
//
// Used from the main thread only.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // Adds the values to the registration layer (a key registered again takes
    // the new value). Nothing is stored.
    void registerDefaults(const QVariantMap& values);

    // The stored value, else the registered one, else an invalid QVariant.
    QVariant objectForKey(const QString& key) const;
    bool exists(const QString& key) const { return objectForKey(key).isValid(); }

    // A number (fractions truncated, saturating at the 64-bit limits), a bool
    // (1 or 0) or a text's leading decimal integer; 0 for anything else.
    std::int64_t integerForKey(const QString& key) const;
    // A bool; a number other than 0; a text beginning with "Y", "y", "T", "t"
    // or a digit 1 to 9 (after white space, a sign and zeros); else false.
    bool boolForKey(const QString& key) const;
    // A number, a bool (1 or 0) or a text's leading decimal number; 0 for
    // anything else. Texts never read as infinite or NaN.
    double doubleForKey(const QString& key) const;
    // A text, or a number or bool in decimal; none for anything else.
    std::optional<QString> stringForKey(const QString& key) const;
    // A list of which every element is a text; none for anything else.
    std::optional<QStringList> stringArrayForKey(const QString& key) const;
    // Bytes; none for anything else (a text is not data).
    std::optional<QByteArray> dataForKey(const QString& key) const;

    // Stores the value under the key; an invalid QVariant removes the key.
    void setObject(const QVariant& value, const QString& key);
    void removeObject(const QString& key);

    // The conversions of the readers above, for one value.
    static std::int64_t toInteger(const QVariant& value);
    static bool toBool(const QVariant& value);
    static double toDouble(const QVariant& value);
    static std::optional<QString> toString(const QVariant& value);
    static std::optional<QStringList> toStringArray(const QVariant& value);

protected:
    // The stored layer. storedObject gives an invalid QVariant when nothing is
    // stored under the key.
    virtual QVariant storedObject(const QString& key) const = 0;
    virtual void storeObject(const QString& key, const QVariant& value) = 0;
    virtual void removeStoredObject(const QString& key) = 0;

private:
    QVariantMap m_registered;
};

} // namespace kelvra
