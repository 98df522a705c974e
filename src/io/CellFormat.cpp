/*
 * Turns a spreadsheet number format into one of four kinds and renders cell values as the text
 * that kind shows. A format can come from a built-in id or a format code; fromBuiltIn maps ids
 * onto equivalent codes, and fromCode reduces a code to its skeleton and classifies it. A stored
 * value written as a plain decimal is rounded digit by digit through Decimal, fixedFrom and
 * generalFrom. Any other value is parsed as a double and goes through decimal15, which keeps 15
 * significant digits before the same rounding. Date serials become yyyy-MM-dd and HH:mm text in
 * the 1900 or 1904 system.
 */
#include "io/CellFormat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringView>
#include <algorithm>
#include <cmath>

namespace {

// The first section of a code with its literal text, escapes, fills, paddings and [..] parts taken
// out: what is left decides the kind. `literal`: the section prints text of its own.
QString skeleton(const QString& code, bool& literal)
{
    QString out;
    literal = false;
    // quoted: inside a double-quoted literal, whose characters are all dropped up to its closing
    // quote.
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            // A quote ends the literal; every other character inside it is skipped.
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            literal = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // Only a backslash escape prints text of its own; _ pads and * fills without adding
            // literal text. Stepping i past the next character means that "\0" leaves no 0 behind
            // in the skeleton.
            literal = literal || c == QLatin1Char('\\');
            ++i; // the escaped, padded or filled character
        } else if (c == QLatin1Char('[')) {
            // An unclosed bracket swallows the rest of the code: end is -1, mid takes everything
            // after it, and the loop stops.
            const int end = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // Elapsed hours and minutes are time; colours, conditions and locales say nothing.
            if (inside == QLatin1String("h") || inside == QLatin1String("hh") || inside == QLatin1String("m")
                || inside == QLatin1String("mm") || inside == QLatin1String("s") || inside == QLatin1String("ss"))
                out += inside;
            if (end < 0)
                break;
            // Resumes after the closing bracket.
            i = end;
        } else if (c == QLatin1Char(';')) {
            // Only the first section, the one for positive numbers, decides the kind.
            break;
        } else {
            out += c;
        }
    }
    // Surrounding spaces are dropped so that "0.00 " still matches the fixed pattern.
    return out.trimmed();
}

} // namespace

CellFormat CellFormat::fromBuiltIn(int id)
{
    // Several ids collapse onto one code, so every date id here prints as yyyy-mm-dd and every
    // time id as hh:mm or hh:mm:ss.
    switch (id) {
    case 1:
        return fromCode(QStringLiteral("0"));
    case 2:
        return fromCode(QStringLiteral("0.00"));
    case 3:
        return fromCode(QStringLiteral("#,##0"));
    case 4:
        return fromCode(QStringLiteral("#,##0.00"));
    case 9:
        return fromCode(QStringLiteral("0%"));
    case 10:
        return fromCode(QStringLiteral("0.00%"));
    case 14:
    case 15:
    case 16:
    case 17:
        return fromCode(QStringLiteral("yyyy-mm-dd"));
    case 18:
    case 20:
    case 32:
        return fromCode(QStringLiteral("hh:mm"));
    case 19:
    case 21:
    case 33:
    case 45:
    case 46:
    case 47:
        return fromCode(QStringLiteral("hh:mm:ss"));
    case 22:
        return fromCode(QStringLiteral("yyyy-mm-dd hh:mm"));
    default:
        break;
    }
    // The East Asian built-ins are dates (27 to 31, 34 to 36, 50 to 58).
    if ((id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return fromCode(QStringLiteral("yyyy-mm-dd"));
    CellFormat f;
    // Ids 0 and 49 read as General; any other id not matched above is Other and prints the
    // shortest decimal.
    f.m_kind = id == 0 || id == 49 ? General : Other;
    return f;
}

CellFormat CellFormat::fromCode(const QString& code)
{
    CellFormat f;
    bool literal = false;
    const QString s = skeleton(code, literal);
    // A skeleton left empty by a code of only literals, General, or @ all give General.
    if (s.isEmpty() || s.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || s == QLatin1String("@")) {
        f.m_kind = General;
        return f;
    }
    // Matches 0, 0.00, #,##0, #,##0.00 and each of these with %. Capture 3 is the zeros after the
    // point, so its length is the decimal count: "#,##0.00%" gives grouped, 2 decimals, percent.
    static const QRegularExpression fixed(QStringLiteral("^(#,##)?0(\\.(0+))?(%)?$"));
    const QRegularExpressionMatch m = fixed.match(s);
    // A fixed pattern that also prints literal text, such as 0.00 followed by a quoted unit, is
    // not Fixed, because the shown text would carry the literal.
    if (m.hasMatch() && !literal) {
        f.m_kind = Fixed;
        f.m_grouped = m.capturedLength(1) > 0;
        f.m_decimals = int(m.capturedLength(3));
        f.m_percent = m.capturedLength(4) > 0;
        return f;
    }
    const QString lower = s.toLower();
    // Any digit placeholder makes it a number format, never a date. With none left, the date
    // letters decide: "mm:ss" has time and no date because m sits beside s, while "yyyy-mm" and
    // "mmm" are dates.
    if (!lower.contains(QLatin1Char('0')) && !lower.contains(QLatin1Char('#')) && !lower.contains(QLatin1Char('?'))) {
        f.m_hasTime = lower.contains(QLatin1Char('h')) || lower.contains(QLatin1Char('s'));
        // m is minutes beside hours or seconds, a month otherwise.
        f.m_hasDate = lower.contains(QLatin1Char('y')) || lower.contains(QLatin1Char('d'))
            || (lower.contains(QLatin1Char('m')) && !f.m_hasTime);
        f.m_seconds = lower.contains(QLatin1Char('s'));
        if (f.m_hasDate || f.m_hasTime) {
            f.m_kind = DateTime;
            return f;
        }
    }
    // Codes with digits that miss the fixed pattern, such as "0.0E+00" or "# ?/?", and codes with
    // no date letters are Other.
    f.m_kind = Other;
    return f;
}

QString CellFormat::text(double value, bool date1904) const
{
    switch (m_kind) {
    case General:
        return generalText(value);
    case Fixed:
        // Percent multiplies by 100 before rounding, so 0.125 with one decimal gives
        // fixedText(12.5, 1, false) = "12.5", then "%".
        return m_percent ? fixedText(value * 100, m_decimals, m_grouped) + QLatin1Char('%')
                         : fixedText(value, m_decimals, m_grouped);
    case DateTime:
        return dateText(value, date1904, m_hasDate, m_hasTime, m_seconds);
    case Other:
        break;
    }
    return shortestText(value);
}

QString CellFormat::shortestText(double value)
{
    // Infinity and NaN go through QString::number unchanged.
    if (!std::isfinite(value))
        return QString::number(value);
    // 'f' with the shortest precision never uses an exponent, and a negative zero prints as plain
    // 0.
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

namespace {

// A number as its significant decimal digits and the power of ten of the first: 1234.5 is
// ("12345", 3), 0.05 is ("5", -2), zero is ("0", 0).
struct Decimal
{
    QString digits;
    int exponent = 0;
    bool negative = false;
};

// At most 15 significant digits, as Excel keeps and shows a number.
Decimal decimal15(double value)
{
    Decimal d;
    d.negative = value < 0;
    // 14 digits after the point in 'e' form give 15 significant digits. For 1234.5 the text is
    // "1.23450000000000e+03", so digits are "123450000000000" and the exponent is 3; trailing
    // zeros are then chopped to "12345". Zero gives ("0", 0).
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    d.digits = e.left(1) + e.mid(2, 14);
    d.exponent = e.mid(e.indexOf(QLatin1Char('e')) + 1).toInt();
    while (d.digits.size() > 1 && d.digits.endsWith(QLatin1Char('0')))
        d.digits.chop(1);
    return d;
}

// A stored value written as a plain decimal with at most 15 significant digits ("1234.5", "-0.05"),
// the common case: taken digit for digit, without a trip through a double.
bool plainDecimal(QStringView text, Decimal& d)
{
    // Walks the text once: leading zeros before the first significant digit are skipped, and after
    // the point they are counted. For "-0.05" that gives negative, leadingZeros 1, digits "5",
    // exponent -2. For "1234.50" it gives digits "12345" after the chop, exponent 3.
    int i = 0;
    d.negative = text.startsWith(QLatin1Char('-'));
    if (d.negative)
        ++i;
    d.digits.clear();
    int integerDigits = 0;
    bool point = false;
    int leadingZeros = 0; // after the point, before the first significant digit
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (d.digits.isEmpty() && c == QLatin1Char('0')) {
                if (point)
                    ++leadingZeros;
                continue;
            }
            d.digits += c;
            if (!point)
                ++integerDigits;
        } else {
            // Any other character, such as an exponent, a plus sign or a second point, makes the
            // text not plain, and text() falls back to a double.
            return false;
        }
    }
    // Text with no significant digit, such as "-0.00", reads as an unsigned zero.
    if (d.digits.isEmpty()) {
        d.digits = QStringLiteral("0");
        d.exponent = 0;
        d.negative = false;
        return true;
    }
    while (d.digits.size() > 1 && d.digits.endsWith(QLatin1Char('0')))
        d.digits.chop(1);
    // A longer digit string takes the double route, where decimal15 cuts it to 15 significant
    // digits.
    if (d.digits.size() > 15)
        return false;
    d.exponent = integerDigits > 0 ? integerDigits - 1 : -leadingZeros - 1;
    return true;
}

QString grouped(const QString& whole)
{
    // Inserts a comma every three digits from the right: "1234567" gives "1,234,567". The whole
    // part arrives without a sign.
    QString out;
    for (int i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += whole[i];
    }
    return out;
}

// Rounded to `decimals` places, halves away from zero.
QString fixedFrom(const Decimal& d, int decimals, bool grouping)
{
    // Because the sign is kept apart, rounding the magnitude is half away from zero. For ("12345",
    // 3) with 0 decimals, kept is 4, so number is "1234"; the next digit is 5, so it becomes
    // "1235". For ("5", -2) with 1 decimal, kept is 0 and number is empty; rounding up prepends 1,
    // padding gives "01", and the result is "0.1".
    const int kept = d.exponent + 1 + decimals; // digits before the rounding point
    QString number; // the digits of the value times 10^decimals, rounded
    if (kept < 0 || d.digits == QLatin1String("0")) {
        number = QStringLiteral("0");
    } else if (kept >= d.digits.size()) {
        number = d.digits + QString(kept - d.digits.size(), QLatin1Char('0'));
    } else {
        number = d.digits.left(kept);
        if (d.digits[kept] >= QLatin1Char('5')) {
            // Carries through trailing nines: 9.96 to one decimal gives "99" then "100", which
            // prints as "10.0".
            int i = int(number.size()) - 1;
            while (i >= 0 && number[i] == QLatin1Char('9'))
                number[i--] = QLatin1Char('0');
            if (i >= 0)
                number[i] = QChar(number[i].unicode() + 1);
            else
                number.prepend(QLatin1Char('1'));
        }
        if (number.isEmpty())
            number = QStringLiteral("0");
    }
    // Pads on the left so there is at least one whole digit: "5" with 2 decimals becomes "005",
    // that is 0.05.
    if (number.size() <= decimals)
        number = QString(decimals + 1 - number.size(), QLatin1Char('0')) + number;
    QString whole = number.left(number.size() - decimals);
    while (whole.size() > 1 && whole[0] == QLatin1Char('0'))
        whole.remove(0, 1);
    QString out = grouping ? grouped(whole) : whole;
    if (decimals > 0)
        out += QLatin1Char('.') + number.right(decimals);
    // The minus is dropped when every kept digit is zero, so -0.004 to two decimals prints "0.00".
    const bool zero = std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    return d.negative && !zero ? QLatin1Char('-') + out : out;
}

QString generalFrom(const Decimal& d)
{
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    if (d.digits == QLatin1String("0"))
        return QStringLiteral("0");
    // Switches to exponent form from 1E+15 up and below 1E-09, using the already chopped digits.
    // ("12345", 16) gives "1.2345E+16", and ("5", -10) gives "5E-10".
    if (d.exponent >= 15 || d.exponent < -9) {
        const QString mantissa = d.digits.size() > 1 ? d.digits.left(1) + QLatin1Char('.') + d.digits.mid(1) : d.digits;
        return sign + mantissa
            + QStringLiteral("E%1%2")
                  .arg(d.exponent < 0 ? '-' : '+')
                  .arg(std::abs(d.exponent), 2, 10, QLatin1Char('0'));
    }
    // ("5", -2) gives "0." and one zero and "5", which is "0.05".
    if (d.exponent < 0)
        return sign + QStringLiteral("0.") + QString(-d.exponent - 1, QLatin1Char('0')) + d.digits;
    // A value with no fraction pads zeros: ("12", 4) gives "12000". Otherwise the point splits the
    // digits, as ("12345", 3) gives "1234.5".
    if (d.digits.size() <= d.exponent + 1)
        return sign + d.digits + QString(d.exponent + 1 - d.digits.size(), QLatin1Char('0'));
    return sign + d.digits.left(d.exponent + 1) + QLatin1Char('.') + d.digits.mid(d.exponent + 1);
}

} // namespace

QString CellFormat::text(QStringView stored, bool date1904) const
{
    Decimal d;
    // Only General and Fixed take the digit route. Percent raises the exponent by two, an exact
    // multiplication by 100: "0.125" becomes ("125", 1), which prints as "12.5%" with one decimal.
    if ((m_kind == General || m_kind == Fixed) && plainDecimal(stored, d)) {
        if (m_kind == General)
            return generalFrom(d);
        if (!m_percent)
            return fixedFrom(d, m_decimals, m_grouped);
        d.exponent += 2;
        return fixedFrom(d, m_decimals, m_grouped) + QLatin1Char('%');
    }
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // Text that does not parse as a number comes back as stored; a date serial stored as digits
    // goes through the double.
    return ok ? text(value, date1904) : stored.toString();
}

QString CellFormat::fixedText(double value, int decimals, bool grouping)
{
    // Infinities and NaN skip the 15-digit rounding, here and in generalText.
    if (!std::isfinite(value))
        return QString::number(value);
    return fixedFrom(decimal15(value), decimals, grouping);
}

QString CellFormat::generalText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    return generalFrom(decimal15(value));
}

QString CellFormat::dateText(double serial, bool date1904, bool hasDate, bool hasTime, bool withSeconds)
{
    // Non-finite serials and serials outside 0 to 2958466 print as plain numbers instead of dates.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return shortestText(serial);
    // Rounds to the nearest second before splitting, so 0.99999999 rolls over to the next day at
    // 00:00:00 instead of showing 23:59:59.
    qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    seconds %= 86400;
    QDate date;
    // In the 1900 system, serial 1 is 1900-01-01 and serial 59 is 1900-02-28. From 61 on, the base
    // is 1899-12-30 to absorb the day serial 60 takes, so serial 61 is 1900-03-01. In the 1904
    // system, serial 0 is 1904-01-01.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else if (days == 60)
        date = QDate(1900, 2, 28); // the leap day 1900 never had
    else
        date = QDate(1899, 12, 31).addDays(days);
    // seconds is below 86400 after the modulo, so it fits the int addSecs takes.
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    const QString timeText = time.toString(withSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    if (!hasDate)
        return timeText;
    const QString dateString = date.toString(QStringLiteral("yyyy-MM-dd"));
    return hasTime ? dateString + QLatin1Char(' ') + timeText : dateString;
}
