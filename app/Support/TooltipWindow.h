#pragma once

#include "app/Support/Tooltip.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Text/AttributedText.h"
#include "platform/Screen/Screen.h"

#include <QStringList>
#include <QWidget>

#include <optional>

namespace kelvra {

class DrawView;

// The one tooltip pill of the process: a dark body 26 high with the title
// and the key caps, placed beside its control, fading in and out in 0.1 s.
// Without a compositor it is cut to its body (no shadow shows). Positions
// are global screen points, y up.
class TooltipWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr double bodyHeight = 26;
    static constexpr double bodyRadius = 13;
    static constexpr double margin = 12;
    static constexpr double titleInset = 11;
    static constexpr double titleToCaps = 8;
    static constexpr double capHeight = 18;
    static constexpr double capPadding = 5;
    static constexpr double capRadius = 4;
    static constexpr double capGap = 4;
    static constexpr double afterCaps = 4;
    static constexpr double anchorGap = 12;
    static constexpr double screenInset = 4;
    static constexpr double fade = 0.1;

    TooltipWindow();

    // The title: 11.5 points, medium, white at 0.92.
    static AttributedText titleString(const QString& title);
    // The body's width: the title's width rounded up + 22 without caps;
    // with caps, + 11 + 8, each cap's text width rounded up + 10, 4
    // between caps and 4 after the last.
    static double bodyWidth(const QString& title, const QStringList& keys);
    // The body's bottom-left corner for a body `width` wide beside `anchor`:
    // on the side asked for, flipped when it would leave the bounds (the
    // flip below is checked last and wins), centred on the anchor and kept
    // inside the bounds across. Without bounds the anchor bounds itself.
    static Point bodyOrigin(double width, const Rect& anchor, TooltipEdge edge, const std::optional<Rect>& bounds);

    // Lays out, places, draws and fades in the tooltip. The bounds are the
    // visible frame of the screen (else of the main screen) inset by 4.
    void show(const QString& title, const QStringList& keys, const Rect& anchor, TooltipEdge edge,
              const std::optional<Screen>& screen);
    // Fades out and hides; nothing when hidden. A show during the fade keeps
    // it on screen.
    void fadeOut();
    bool isShowing() const { return isVisible(); }

    QString title() const { return m_title; }

private:
    void drawBody(QPainter& painter, const QRectF& bounds) const;

    DrawView* m_view;
    QString m_title;
    QStringList m_keys;
    double m_targetOpacity = 0;
};

} // namespace kelvra
