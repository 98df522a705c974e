#include "io/CellFormat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace {

// The first section of a code with its literal text, escapes, fills, paddings and [..] parts taken
// out: what is left decides the kind. `literal`: the section prints text of its own.
QString skeleton(const QString& code, bool& literal)
{
    QString out;
    literal = false;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            literal = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            literal = literal || c == QLatin1Char('\\');
            ++i; // the escaped, padded or filled character
        } else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // Elapsed hours and minutes are time; colours, conditions and locales say nothing.
            if (inside == QLatin1String("h") || inside == QLatin1String("hh") || inside == QLatin1String("m")
                || inside == QLatin1String("mm") || inside == QLatin1String("s") || inside == QLatin1String("ss"))
                out += inside;
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char(';')) {
            break;
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

} // namespace

CellFormat CellFormat::fromBuiltIn(int id)
{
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
    f.m_kind = id == 0 || id == 49 ? General : Other;
    return f;
}

CellFormat CellFormat::fromCode(const QString& code)
{
    CellFormat f;
    bool literal = false;
    const QString s = skeleton(code, literal);
    if (s.isEmpty() || s.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || s == QLatin1String("@")) {
        f.m_kind = General;
        return f;
    }
    static const QRegularExpression fixed(QStringLiteral("^(#,##)?0(\\.(0+))?(%)?$"));
    const QRegularExpressionMatch m = fixed.match(s);
    if (m.hasMatch() && !literal) {
        f.m_kind = Fixed;
        f.m_grouped = m.capturedLength(1) > 0;
        f.m_decimals = int(m.capturedLength(3));
        f.m_percent = m.capturedLength(4) > 0;
        return f;
    }
    const QString lower = s.toLower();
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
    f.m_kind = Other;
    return f;
}

QString CellFormat::text(double value, bool date1904) const
{
    switch (m_kind) {
    case General:
        return generalText(value);
    case Fixed:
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
    if (!std::isfinite(value))
        return QString::number(value);
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

namespace {

// The value's 15 significant digits and the power of ten of the first: 1234.5 gives
// ("123450000000000", 3).
void digits15(double value, QString& digits, int& exponent)
{
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    digits = e.left(1) + e.mid(2, 14);
    exponent = e.mid(e.indexOf(QLatin1Char('e')) + 1).toInt();
}

QString grouped(const QString& whole)
{
    QString out;
    for (int i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += whole[i];
    }
    return out;
}

} // namespace

QString CellFormat::fixedText(double value, int decimals, bool grouping)
{
    if (!std::isfinite(value))
        return QString::number(value);
    QString digits;
    int exponent = 0;
    digits15(value, digits, exponent);
    // Digits before the rounding point; the rest round half away from zero.
    const int kept = exponent + 1 + decimals;
    QString number; // digits of value * 10^decimals, rounded
    if (kept < 0) {
        number = QStringLiteral("0");
    } else if (kept >= digits.size()) {
        number = digits + QString(kept - digits.size(), QLatin1Char('0'));
    } else {
        number = digits.left(kept);
        if (digits[kept] >= QLatin1Char('5')) {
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
    if (number.size() <= decimals)
        number = QString(decimals + 1 - number.size(), QLatin1Char('0')) + number;
    QString whole = number.left(number.size() - decimals);
    while (whole.size() > 1 && whole[0] == QLatin1Char('0'))
        whole.remove(0, 1);
    const QString fraction = number.right(decimals);
    QString out = grouping ? grouped(whole) : whole;
    if (decimals > 0)
        out += QLatin1Char('.') + fraction;
    const bool zero = !number.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return value < 0 && !zero ? QLatin1Char('-') + out : out;
}

QString CellFormat::generalText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    QString digits;
    int exponent = 0;
    digits15(value, digits, exponent);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    if (exponent >= 15 || exponent < -9) {
        const QString mantissa = digits.size() > 1 ? digits.left(1) + QLatin1Char('.') + digits.mid(1) : digits;
        return sign + mantissa
            + QStringLiteral("E%1%2").arg(exponent < 0 ? '-' : '+').arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    }
    if (exponent < 0)
        return sign + QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    if (digits.size() <= exponent + 1)
        return sign + digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    return sign + digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
}

QString CellFormat::dateText(double serial, bool date1904, bool hasDate, bool hasTime, bool withSeconds)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return shortestText(serial);
    qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    seconds %= 86400;
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else if (days == 60)
        date = QDate(1900, 2, 28); // the leap day 1900 never had
    else
        date = QDate(1899, 12, 31).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    const QString timeText = time.toString(withSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    if (!hasDate)
        return timeText;
    const QString dateString = date.toString(QStringLiteral("yyyy-MM-dd"));
    return hasTime ? dateString + QLatin1Char(' ') + timeText : dateString;
}
