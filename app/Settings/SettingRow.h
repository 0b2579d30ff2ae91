#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

namespace kelvra {

// One row of a settings form: the title, and under it a subtitle (secondary
// unless a colour is set on it, wrapping), then at least 12 points of space
// and the control at the trailing edge. An empty subtitle is not shown. A
// toggle with a description, or a picker, is a row of this kind too.
class SettingRow final : public QWidget {
    Q_OBJECT
public:
    SettingRow(const QString& title, const QString& subtitle, QWidget* control, QWidget* parent = nullptr);
    // A row whose subtitle is a widget of its own (a middle-elided path).
    SettingRow(const QString& title, QWidget* subtitle, QWidget* control, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // The text subtitle; none when the row was made with a widget.
    QLabel* subtitleLabel() const { return m_subtitle; }
    QWidget* control() const { return m_control; }

    // Shows the text under the title; empty hides it.
    void setSubtitle(const QString& text);
    // The subtitle's colour; none for the secondary colour.
    void setSubtitleColor(const std::optional<QColor>& color);

private:
    void layOut(QWidget* subtitle);

    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
    QWidget* m_control;
};

} // namespace kelvra
