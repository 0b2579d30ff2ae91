/*
 * Converts mosaic modes to and from their raw strings; rawValue takes its string from the switch
 * in texts.
 */
#include "core/Annotations/MosaicMode.h"

#include "core/Settings/RawValue.h"

namespace kelvra {

namespace {

CaseTexts texts(MosaicMode mode)
{
    switch (mode) {
    case MosaicMode::pixelate:
        return {"pixelate"};
    case MosaicMode::blur:
        return {"blur"};
    }
    // Reached only when the mode matches neither case above.
    return {};
}

} // namespace

QString rawValue(MosaicMode mode) { return QString::fromLatin1(texts(mode).rawValue); }

std::optional<MosaicMode> mosaicModeFromRawValue(QStringView raw)
{
    return caseWithRawValue<MosaicMode>(allMosaicModes, raw);
}

} // namespace kelvra
