/*
 * Ties tooltips to the widgets they describe. An anchor is a child object of its control, watches
 * the control's events and reports hovering to TooltipCenter, which decides when to show. The side
 * is kept apart from the anchor, as a dynamic property that is looked up through the parents.
 */
#include "app/Support/Tooltip.h"

#include "app/Support/TooltipCenter.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace kelvra {

namespace {

constexpr char edgeProperty[] = "kelvraTooltipEdge";

} // namespace

void setTooltipEdge(QWidget& widget, TooltipEdge edge) { widget.setProperty(edgeProperty, int(edge)); }

TooltipEdge tooltipEdge(const QWidget& widget)
{
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        const QVariant edge = w->property(edgeProperty);
        // Tests validity, not value: above is stored as 0 and still counts as set.
        if (edge.isValid())
            return TooltipEdge(edge.toInt());
    }
    return TooltipEdge::below;
}

TooltipAnchor::TooltipAnchor(QWidget& control) : QObject(&control), m_control(&control)
{
    setObjectName(QStringLiteral("TooltipAnchor"));
    control.installEventFilter(this);
    control.setAttribute(Qt::WA_Hover);
}

// A control taken away while hovered hides its tooltip.
TooltipAnchor::~TooltipAnchor() { TooltipCenter::shared().exit(this); }

// Just stores the text: a tooltip already on screen keeps the old one until it is shown again.
void TooltipAnchor::set(const QString& title, const QStringList& keys)
{
    m_title = title;
    m_keys = keys;
}

bool TooltipAnchor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_control)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        TooltipCenter::shared().enter(this);
        break;
    case QEvent::Leave:
    // Hiding or reparenting ends the hover too, without relying on a Leave.
    case QEvent::Hide:
    case QEvent::ParentChange:
        TooltipCenter::shared().exit(this);
        break;
    default:
        break;
    }
    return false;
}

TooltipAnchor* TooltipAnchor::find(QWidget& root, const QString& title)
{
    if (auto* anchor = root.findChild<TooltipAnchor*>(QString(), Qt::FindDirectChildrenOnly))
        if (anchor->title() == title)
            return anchor;
    for (QObject* child : root.children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            if (TooltipAnchor* found = find(*widget, title))
                return found;
    return nullptr;
}

TooltipAnchor& tooltip(QWidget& control, const QString& title, const QStringList& keys)
{
    // Direct children only, or a container would find and retitle the anchor of a control inside
    // it.
    auto* anchor = control.findChild<TooltipAnchor*>(QString(), Qt::FindDirectChildrenOnly);
    if (!anchor)
        anchor = new TooltipAnchor(control);
    anchor->set(title, keys);
    return *anchor;
}

} // namespace kelvra
