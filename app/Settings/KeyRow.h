#pragma once

#include <QStringList>
#include <QWidget>

namespace kelvra {

// A read-only row of the Shortcuts pane: what the keys do, and the keys as
// caps at the trailing edge.
class KeyRow final : public QWidget {
    Q_OBJECT
public:
    // `keys`: one cap per part, the parts separated by two spaces in a row.
    KeyRow(const QString& keys, const QString& action, QWidget* parent = nullptr);

    // The caps of a keys text: split at every double space, from the left,
    // the parts used as they are ("a   b" gives "a" and " b").
    static QStringList caps(const QString& keys);

    QString action() const { return m_action; }
    QStringList shownCaps() const { return m_caps; }

private:
    QString m_action;
    QStringList m_caps;
};

} // namespace kelvra
