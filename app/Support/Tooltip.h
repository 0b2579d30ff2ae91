#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// The program's own tooltips: a small dark pill with a title and, at times,
// key caps naming the control's shortcut, opened on a chosen side of the
// control. The editor's palette gives its controls these instead of the
// system's. Main thread only.
namespace kelvra {

// The side a tooltip opens on.
enum class TooltipEdge { above, below };

// Sets the side for the tooltips of a widget and everything inside it.
void setTooltipEdge(QWidget& widget, TooltipEdge edge);
// The side set on the widget or its nearest ancestor; below when none is.
TooltipEdge tooltipEdge(const QWidget& widget);

// What sits on a control with a tooltip: it tells the tooltip center when
// the pointer enters or leaves the control, and holds the title and caps.
class TooltipAnchor final : public QObject {
    Q_OBJECT

public:
    explicit TooltipAnchor(QWidget& control);
    ~TooltipAnchor() override;

    QWidget* control() const { return m_control; }
    QString title() const { return m_title; }
    QStringList keys() const { return m_keys; }
    void set(const QString& title, const QStringList& keys);

    // The first anchor with this title in the widget and its children,
    // depth first; for the developer option that opens one by its title.
    static TooltipAnchor* find(QWidget& root, const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_control;
    QString m_title;
    QStringList m_keys;
};

// Gives the control a tooltip, or brings its title and caps up to date
// (an empty list shows the title alone). The side is looked up on the
// control's ancestors each time the tooltip shows.
TooltipAnchor& tooltip(QWidget& control, const QString& title, const QStringList& keys = {});

} // namespace kelvra
