#pragma once

#include <QLineEdit>
#include <QLocale>

// An edit for whole numbers without a range check. Out of focus it shows its value as ",0;(,0)": digits
// grouped with the locale's thousands separator, a negative value in parentheses; while focused it shows
// the plain number for editing.
class NumericEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumericEdit(QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);

    static QString format(qint64 value, const QLocale& locale = QLocale());

signals:
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commitText();

    double m_value = 0;
};
