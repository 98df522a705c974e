#pragma once

#include <QString>

namespace Strings {
// Removes leading and trailing characters with code 32 or less (blanks and control characters), and
// nothing else: an ideographic space stays.
QString trim(const QString& text);
// The text as an SQL string literal: enclosed in single quotes, each single quote inside doubled.
QString quoted(const QString& text);
} // namespace Strings
