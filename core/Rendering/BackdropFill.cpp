#include "core/Rendering/BackdropFill.h"

namespace kelvra {

namespace {

constexpr RGBA8 hex(std::uint32_t rgb)
{
    return RGBA8{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

} // namespace

QString rawValue(BackdropFill fill)
{
    switch (fill) {
    case BackdropFill::dusk:
        return QStringLiteral("dusk");
    case BackdropFill::ocean:
        return QStringLiteral("ocean");
    case BackdropFill::mint:
        return QStringLiteral("mint");
    case BackdropFill::sunset:
        return QStringLiteral("sunset");
    case BackdropFill::graphite:
        return QStringLiteral("graphite");
    case BackdropFill::paper:
        return QStringLiteral("paper");
    case BackdropFill::ink:
        return QStringLiteral("ink");
    }
    return {};
}

QString title(BackdropFill fill)
{
    QString text = rawValue(fill);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

std::vector<RGBA8> colors(BackdropFill fill)
{
    switch (fill) {
    case BackdropFill::dusk:
        return {hex(0x8A63F2), hex(0xEC6CAD)};
    case BackdropFill::ocean:
        return {hex(0x409CFF), hex(0x5C5CE6)};
    case BackdropFill::mint:
        return {hex(0x66D9A8), hex(0x309ED6)};
    case BackdropFill::sunset:
        return {hex(0xFFB05C), hex(0xFF6378)};
    case BackdropFill::graphite:
        return {hex(0x565A63), hex(0x222429)};
    case BackdropFill::paper:
        return {hex(0xF4F4F6)};
    case BackdropFill::ink:
        return {hex(0x16171A)};
    }
    return {};
}

std::optional<BackdropFill> backdropFillFromRawValue(QStringView raw)
{
    for (BackdropFill fill : allBackdropFills)
        if (raw == rawValue(fill))
            return fill;
    return std::nullopt;
}

} // namespace kelvra
