/*
 * A whole-number spin box that stores a double. Text is checked as it is typed and is committed on
 * editingFinished or before each step. setValue limits the value, shows it rounded with llround,
 * and raises valueChanged only when the value really changes.
 */
#include "widgets/SkinSpinEdit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
// Long enough for any range the forms use, short enough to stay exact in a double.
const QRegularExpression wholeNumber(QStringLiteral("^-?\\d{0,12}$"));
} // namespace

SkinSpinEdit::SkinSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    lineEdit()->setText(QStringLiteral("0"));
    connect(this, &QAbstractSpinBox::editingFinished, this, &SkinSpinEdit::commitText);
}

double SkinSpinEdit::limited(double value) const
{
    // Equal ends, including the default 0 and 0, mean no limit: after setRange(5, 5), setValue(7)
    // keeps 7.
    if (m_minimum != m_maximum)
        return std::clamp(value, m_minimum, m_maximum);
    return value;
}

void SkinSpinEdit::setValue(double value)
{
    // NaN becomes 0 before it is limited or rounded.
    if (std::isnan(value))
        value = 0;
    value = limited(value);
    // llround rounds halves away from zero, so 2.5 shows as "3" and -2.5 as "-3", while m_value
    // keeps 2.5.
    const QString shown = QString::number(std::llround(value));
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
    if (value != m_value) {
        m_value = value;
        emit valueChanged(m_value);
    }
}

void SkinSpinEdit::setRange(double minimum, double maximum)
{
    // Reversed ends are accepted: setRange(10, 1) stores the range 1..10.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    // The current value is limited to the new range, which can raise valueChanged.
    setValue(m_value);
}

void SkinSpinEdit::stepBy(int steps)
{
    // Committing first makes a step start from the typed number: with 3 stored and "7" typed, one
    // step up gives 8.
    commitText();
    setValue(m_value + steps);
    // The text stays selected, so the next character typed replaces it.
    selectAll();
}

QValidator::State SkinSpinEdit::validate(QString& input, int&) const
{
    // Text such as "1a", "+5", "1.5" or thirteen digits is refused outright.
    if (!wholeNumber.match(input).hasMatch())
        return QValidator::Invalid;
    // Empty text and a lone "-" match the pattern with no digits; they may stay while typing, and
    // fixup restores them later.
    if (input.isEmpty() || input == QLatin1String("-"))
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void SkinSpinEdit::fixup(QString& input) const
{
    // A box left empty (or with a lone sign) shows its value again.
    input = QString::number(std::llround(m_value));
}

QAbstractSpinBox::StepEnabled SkinSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    // With no range set, both arrows stay enabled.
    if (m_minimum == m_maximum)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled e = StepNone;
    // In a 0..10 box, a value of 10 enables only the down arrow.
    if (m_value < m_maximum)
        e |= StepUpEnabled;
    if (m_value > m_minimum)
        e |= StepDownEnabled;
    return e;
}

void SkinSpinEdit::commitText()
{
    bool ok = false;
    const qlonglong typed = lineEdit()->text().toLongLong(&ok);
    if (!ok) {
        // Text that does not convert (empty or "-") is replaced by the stored value.
        setValue(m_value);
        return;
    }
    // Untouched text keeps the fraction a stored value may carry.
    if (typed == std::llround(m_value))
        return;
    // A changed number goes through setValue and is limited: typing 99 into a 0..10 box stores 10
    // and shows it.
    setValue(double(typed));
}
