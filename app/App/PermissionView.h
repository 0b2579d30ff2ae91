#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QFont;
class QPushButton;

namespace kelvra {

// The panel shown when the screen cannot be read: the badge, a heading, a
// card with the two causes on Linux (a Wayland session, an X server that
// refuses to be read), each with what the user can do, and "Later" and
// "Relaunch" (the default button). 440 wide, as tall as its content. Shown
// by the permission window and as the welcome window's permission screen;
// each owner decides what the two buttons do.
class PermissionView final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> relaunch;
        std::function<void()> later;
    };

    explicit PermissionView(Actions actions, QWidget* parent = nullptr);

    // The two causes as written, **bold** marked and a line feed kept.
    static const std::array<QString, 2>& steps();
    // A step as label text: the text escaped, **x** made bold and line
    // feeds made breaks.
    static QString richText(const QString& markedText);
    // The marked text with each line feed kept where the line before it
    // fits `width` in `font` (its bold parts in bold), and a space where it
    // does not: that line wraps anyway, and a break after its wrapped end
    // would leave a word on a line of its own.
    static QString fittedBreaks(const QString& markedText, const QFont& font, int width);

    QPushButton* laterButton() const { return m_later; }
    QPushButton* relaunchButton() const { return m_relaunch; }

private:
    QWidget* makeCard();

    QPushButton* m_later = nullptr;
    QPushButton* m_relaunch = nullptr;
};

} // namespace kelvra
