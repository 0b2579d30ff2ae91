/*
 * Answers a request for help or the version from the raw argument list. The scan runs from left to
 * right, the first matching option picks the text, and the text goes to the given stream in the
 * local encoding before the status 0 comes back. No state is kept, and an empty result means that
 * nothing was printed.
 */
#include "app/App/InformationOptions.h"

#include <cstring>

namespace kelvra {

QString InformationOptions::helpText()
{
    return QStringLiteral(
        "Usage: kelvra [OPTION...]\n"
        "\n"
        "Kelvra takes screenshots on X11. It lives in the tray: press its shortcut\n"
        "(Ctrl+Shift+X until you choose another) or choose Capture in its tray menu.\n"
        "Starting kelvra while it runs opens the settings of the running one.\n"
        "\n"
        "Options:\n"
        "  --settings               open the settings window\n"
        "  --settings-tab NAME      with --settings: open it on the tab NAME\n"
        "                           (general, export, tools or shortcuts)\n"
        "  --capture                start a capture at once\n"
        "  --capture-text           with --capture: start it in Text mode\n"
        "  --open-last              open the latest capture in the editor\n"
        "  --onboarding             open the welcome window\n"
        "  --permission             open the Screen Access window\n"
        "  --timing                 write timing lines to standard error\n"
        "  -h, --help               show this help and exit\n"
        "  --version                show the version and exit\n"
        "\n"
        "Files:\n"
        "  $XDG_CONFIG_HOME/kelvra/settings.json    settings (~/.config when unset)\n"
        "  $XDG_DATA_HOME/Kelvra/History/           recent captures (~/.local/share)\n");
}

QString InformationOptions::versionText(const QString& version)
{
    return QStringLiteral("kelvra ") + version + u'\n';
}

std::optional<int> InformationOptions::answer(std::span<char* const> arguments, const QString& version, std::FILE* out)
{
    // Index 0 is the program's name. The null test also ends the scan when the span includes the
    // null pointer that closes argv. With "kelvra --capture --version -h" the first option is
    // passed over, the version is printed and "-h" is never reached.
    for (std::size_t i = 1; i < arguments.size() && arguments[i]; ++i) {
        const char* argument = arguments[i];
        if (std::strcmp(argument, "--") == 0)
            return std::nullopt;
        QString text;
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
            text = helpText();
        else if (std::strcmp(argument, "--version") == 0)
            text = versionText(version);
        else
            continue;
        // The temporary byte array lives until the end of this statement, so its pointer holds for
        // the whole write.
        std::fputs(text.toLocal8Bit().constData(), out);
        std::fflush(out);
        return 0;
    }
    return std::nullopt;
}

} // namespace kelvra
