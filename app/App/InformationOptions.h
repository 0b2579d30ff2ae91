#pragma once

#include <QString>

#include <cstdio>
#include <optional>
#include <span>

namespace kelvra {

// "--help" and "--version", which a user may ask of any program on this
// desktop. They are answered before anything else happens: no display is
// opened, no icon docked, no window shown and the running instance is not
// asked, so they work outside a session and beside a running Kelvra.
class InformationOptions final {
public:
    // What "--help" prints: the usage, the user's options and where Kelvra
    // keeps its files.
    static QString helpText();
    // What "--version" prints: "kelvra " and the version.
    static QString versionText(const QString& version);

    // When the arguments (the program's name first) hold "--help", "-h" or
    // "--version" before any "--", prints the first one's answer to `out`
    // and gives the exit status 0; otherwise none and prints nothing.
    static std::optional<int> answer(std::span<char* const> arguments, const QString& version, std::FILE* out);
};

} // namespace kelvra
