#pragma once

#include <QStringView>

#include <optional>

namespace kelvra {

// The case of an enumeration whose stored raw value equals the text exactly
// (letter case included), or none. `allCases` lists the cases and each has a
// `rawValue(Enum)` next to its type.
template <typename Enum, typename Cases>
std::optional<Enum> caseWithRawValue(const Cases& allCases, QStringView raw)
{
    for (Enum value : allCases)
        if (rawValue(value) == raw)
            return value;
    return std::nullopt;
}

} // namespace kelvra
