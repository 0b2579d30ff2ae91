#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kelvra {

class Switch;

// One section of a settings form: a plain header, the rows in a rounded
// group with hairlines between the rows that are shown, and an optional
// footer in the footnote size.
class FormSection final : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header, QWidget* parent = nullptr);

    // Adds a row at the end of the group and returns it.
    template <class Row>
    Row* add(Row* row)
    {
        addRow(row);
        return row;
    }
    void addRow(QWidget* row);
    // Adds a row of a title, an optional description under it, and a switch;
    // returns the switch.
    Switch* addSwitch(const QString& title, const QString& description = QString());
    void setFooter(const QString& text);

    QString header() const;
    // The footer's text; empty when there is none.
    QString footer() const;
    QWidget* group() const { return m_group; }
    QList<QWidget*> rows() const;

private:
    QLabel* m_header;
    QWidget* m_group;
    QVBoxLayout* m_rows;
    QLabel* m_footer = nullptr;
};

} // namespace kelvra
