/*
 * Picks the mouse cursor for a selection handle: opposite corners share a diagonal and opposite
 * sides share an axis, since each pair resizes along the same line, while the start and end
 * handles get a cross.
 */
#include "app/Editor/Tools/CanvasTool.h"

namespace kelvra {

Qt::CursorShape handleCursor(HandleKind handle)
{
    switch (handle) {
    case HandleKind::topLeft:
    case HandleKind::bottomRight:
        return Qt::SizeFDiagCursor;
    case HandleKind::topRight:
    case HandleKind::bottomLeft:
        return Qt::SizeBDiagCursor;
    case HandleKind::top:
    case HandleKind::bottom:
        return Qt::SizeVerCursor;
    case HandleKind::left:
    case HandleKind::right:
        return Qt::SizeHorCursor;
    case HandleKind::start:
    case HandleKind::end:
        return Qt::CrossCursor;
    }
    return Qt::CrossCursor;
}

} // namespace kelvra
