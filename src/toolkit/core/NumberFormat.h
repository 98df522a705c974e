#pragma once

#include <QLocale>
#include <QString>

// A whole number as ",0;(,0)" shows it: digits grouped with the locale's thousands separator, a negative
// value in parentheses.
QString formatWholeNumber(qint64 value, const QLocale& locale = QLocale());
