#include "widgets/NumericEdit.h"

#include "core/NumberFormat.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>

namespace {
// 15 digits stay exact in a double.
const int MaxDigits = 15;
} // namespace

NumericEdit::NumericEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,%1}").arg(MaxDigits)), this));
    connect(this, &QLineEdit::returnPressed, this, &NumericEdit::commitText);
}

QString NumericEdit::format(qint64 value, const QLocale& locale)
{
    return formatWholeNumber(value, locale);
}

void NumericEdit::setValue(double value)
{
    value = double(toWholeNumber(value));
    // While the clerk edits, separators would not pass the digit-only input check.
    setText(hasFocus() ? QString::number(qint64(value)) : format(qint64(value)));
    if (value != m_value) {
        m_value = value;
        emit valueChanged(m_value);
    }
}

void NumericEdit::commitText()
{
    bool ok = false;
    const qint64 typed = text().toLongLong(&ok);
    // What does not read as a number (an emptied box, a lone sign) gives way to the value it had.
    setValue(ok ? double(typed) : m_value);
}

void NumericEdit::focusInEvent(QFocusEvent* event)
{
    // Separators and parentheses would not pass the digit-only input check while editing.
    setText(QString::number(qint64(m_value)));
    QLineEdit::focusInEvent(event);
}

void NumericEdit::focusOutEvent(QFocusEvent* event)
{
    commitText();
    QLineEdit::focusOutEvent(event);
}
