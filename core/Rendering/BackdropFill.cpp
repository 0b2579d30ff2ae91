/*
 * Ties each backdrop preset to its stored string, its editor title and its colours, and finds the
 * preset for a stored string. The two strings share one switch and the colours have another, while
 * the lookup goes through allBackdropFills. A new preset therefore needs a case in both switches
 * and an entry in that array.
 */
#include "core/Rendering/BackdropFill.h"

#include "core/Settings/RawValue.h"

namespace kelvra {

namespace {

constexpr RGBA8 hex(std::uint32_t rgb)
{
    // Each cast keeps only the low eight bits, so 0x8A63F2 gives r 0x8A, g 0x63 and b 0xF2.
    return RGBA8{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

CaseTexts texts(BackdropFill fill)
{
    switch (fill) {
    case BackdropFill::dusk:
        return {"dusk", "Dusk"};
    case BackdropFill::ocean:
        return {"ocean", "Ocean"};
    case BackdropFill::mint:
        return {"mint", "Mint"};
    case BackdropFill::sunset:
        return {"sunset", "Sunset"};
    case BackdropFill::graphite:
        return {"graphite", "Graphite"};
    case BackdropFill::paper:
        return {"paper", "Paper"};
    case BackdropFill::ink:
        return {"ink", "Ink"};
    }
    return {};
}

} // namespace

QString rawValue(BackdropFill fill) { return QString::fromLatin1(texts(fill).rawValue); }

QString title(BackdropFill fill) { return QString::fromLatin1(texts(fill).title); }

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
    // Only a value outside the enum gets here; BackdropRenderer::draw paints nothing for the empty
    // list.
    return {};
}

std::optional<BackdropFill> backdropFillFromRawValue(QStringView raw)
{
    return caseWithRawValue<BackdropFill>(allBackdropFills, raw);
}

} // namespace kelvra
