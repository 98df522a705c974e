#pragma once

#include <QLocale>
#include <QString>

// A whole number as ",0;(,0)" shows it: digits grouped with the locale's thousands separator, a negative
// value in parentheses.
QString formatWholeNumber(qint64 value, const QLocale& locale = QLocale());

// The whole number a numeric edit holds for a value: rounded and kept within 15 digits.
qint64 toWholeNumber(double value);

// True when the text reads as an amount: an optional sign, digits with optional thousands separators
// and decimals, an optional percent sign; blanks around it allowed.
bool readsAsNumber(const QString& text);
// True for an empty text or an amount equal to zero ("0", "0.00", "-0", "0%").
bool isZeroAmount(const QString& text);
