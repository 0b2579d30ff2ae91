#pragma once

#include <QStringView>

#include <optional>

namespace kelvra {

// The texts of one case of an enumeration: its raw value (the stored form,
// never renamed) and, where the enumeration has one, its title. Each
// enumeration gives them by one switch, one line per case, so that the
// compiler names a case left out.
struct CaseTexts {
    const char* rawValue = "";
    const char* title = "";
};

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
