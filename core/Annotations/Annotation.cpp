/*
 * Reads an annotation's payload by kind and makes restyled copies. The shape accessors ask the
 * stored variant for one alternative by index, while id and style visit whichever alternative is
 * held. withStyle checks style first, then edits a copy of the payload through changed, so other
 * annotations sharing the storage keep their look.
 */
#include "core/Annotations/Annotation.h"

namespace kelvra {

namespace {

// Selects by index, not by type: RectShape, LineShape and PathShape each fill two alternatives,
// and std::get_if by type does not compile for a repeated type.
template <Annotation::Kind kind, typename Payload>
auto* payloadIf(Payload& payload)
{
    return std::get_if<static_cast<std::size_t>(kind)>(&payload);
}

} // namespace

const RectShape* Annotation::rectShape() const
{
    if (const auto* shape = payloadIf<Kind::rect>(m_stored->payload))
        return shape;
    return payloadIf<Kind::ellipse>(m_stored->payload);
}

const LineShape* Annotation::lineShape() const
{
    if (const auto* shape = payloadIf<Kind::line>(m_stored->payload))
        return shape;
    return payloadIf<Kind::arrow>(m_stored->payload);
}

const PathShape* Annotation::pathShape() const
{
    if (const auto* shape = payloadIf<Kind::pen>(m_stored->payload))
        return shape;
    return payloadIf<Kind::highlighter>(m_stored->payload);
}

const TextShape* Annotation::textShape() const { return payloadIf<Kind::text>(m_stored->payload); }

const CounterShape* Annotation::counterShape() const { return payloadIf<Kind::counter>(m_stored->payload); }

const MosaicShape* Annotation::mosaicShape() const { return payloadIf<Kind::mosaic>(m_stored->payload); }

const PinnedMeasurement* Annotation::measurement() const { return payloadIf<Kind::measure>(m_stored->payload); }

QUuid Annotation::id() const
{
    return std::visit(
        [](const auto& payload) {
            // A measurement gives its id through a method and the shapes through a field, so the
            // branch must be chosen at compile time.
            if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, PinnedMeasurement>)
                return payload.id();
            else
                return payload.id;
        },
        m_stored->payload);
}

std::optional<AnnotationStyle> Annotation::style() const
{
    return std::visit(
        [](const auto& payload) -> std::optional<AnnotationStyle> {
            if constexpr (requires { payload.style; })
                return payload.style;
            else
                return std::nullopt;
        },
        m_stored->payload);
}

Annotation Annotation::withStyle(const AnnotationStyle& style) const
{
    // Returning the same storage spares a payload copy and keeps the stroke outline already cached
    // there.
    if (!this->style())
        return *this;
    return changed([&style](auto& payload) {
        if constexpr (requires { payload.style; })
            payload.style = style;
    });
}

} // namespace kelvra
