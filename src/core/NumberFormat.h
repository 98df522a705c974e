#pragma once

#include <QLocale>
#include <QString>

// A whole number as ",0;(,0)" shows it: digits grouped with the locale's thousands separator, a negative
// value in parentheses.
QString formatWholeNumber(qint64 value, const QLocale& locale = QLocale());

// The whole number a numeric edit holds for a value: rounded and kept within 15 digits.
qint64 toWholeNumber(double value);
