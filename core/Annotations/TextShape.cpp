#include "core/Annotations/TextShape.h"

namespace kelvra {

namespace {

bool canonicallyEqual(const QString& a, const QString& b)
{
    // Plain equality first: it is the common case, and QString compares
    // shared copies by pointer.
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

} // namespace

bool operator==(const TextShape& a, const TextShape& b)
{
    return a.id == b.id && a.origin == b.origin && a.style == b.style && a.size == b.size &&
           canonicallyEqual(a.text, b.text);
}

} // namespace kelvra
