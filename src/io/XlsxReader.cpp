/*
 * Reads .xlsx packages with QuaZip and QXmlStreamReader. The constructor finds the workbook part
 * through the package relations. loadWorkbook then gathers sheet names and parts, the 1904 date
 * flag, shared strings and one number format per cell style. streamRows parses a sheet as a
 * stream. On a sheet's first reading it scans for merged ranges and caches them. It then turns
 * each cell into text by its type and style, drops cells hidden under a merge and hands each row
 * to the sink. The zip's current entry is shared state, so each read selects its part with hasPart
 * first.
 */
#include "io/XlsxReader.h"

#include "core/Errors.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

constexpr int MaxColumns = 16384; // XFD, the last column a sheet can have

// Rows and columns of a reference such as "AB12" (0-based); -1 where a part is missing.
void cellPosition(QStringView ref, int& row, int& column)
{
    // Letters accumulate in base 26 with A as 1, so "AB12" gives 1*26+2 = 28, which is column 27
    // and row 11. Letters stop being taken once the value passes MaxColumns. The leftover letters
    // then make the number fail, which leaves row at -1 and column at 16384 or more, a column
    // streamRows rejects.
    column = -1;
    row = -1;
    int i = 0;
    int c = 0;
    for (; i < ref.size() && ref[i].isLetter() && c <= MaxColumns; ++i)
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (i > 0)
        column = c - 1;
    if (i < ref.size()) {
        bool ok = false;
        const int r = ref.mid(i).toInt(&ok);
        if (ok)
            row = r - 1;
    }
}

// "/xl/worksheets/sheet1.xml" or "worksheets/sheet1.xml" beside the workbook: the part's name in the zip.
QString resolvePart(const QString& base, const QString& target)
{
    // A leading slash makes the target absolute within the package. Otherwise the target is
    // relative to the base's folder. For example, "xl/workbook.xml" with "worksheets/sheet1.xml"
    // gives "xl/worksheets/sheet1.xml", and an empty base leaves the target at the root.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = base.split(QLatin1Char('/'));
    parts.removeLast();
    for (const QString& p : target.split(QLatin1Char('/'))) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

QString relsOf(const QString& part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A name with no slash has slash at -1
    // and gets "_rels/" in front.
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relation
{
    QString id, type, target;
};

// Takes every Relationship element wherever it sits. Missing attributes become empty strings.
QVector<Relation> relations(const QByteArray& xml)
{
    QVector<Relation> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship")) {
            const auto a = r.attributes();
            out << Relation{ a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                             a.value(QLatin1String("Target")).toString() };
        }
    }
    return out;
}

// The text of a string item (<si> or <is>): its <t> and the <t> of its runs, without phonetic runs.
QString stringItem(QXmlStreamReader& r)
{
    // The reader must stand on the item's start tag; the loop stops at the end tag of the same
    // name. The counter tracks nesting in rPh, so <t> text inside phonetic runs is left out.
    QString text;
    const QString end = r.name().toString();
    int phonetic = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (r.name() == QLatin1String("t") && phonetic == 0)
                text += r.readElementText();
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("rPh"))
                --phonetic;
            else if (r.name() == end)
                break;
        }
    }
    return text;
}

bool trueAttribute(QStringView v)
{
    return v == QLatin1String("1") || v == QLatin1String("true");
}

} // namespace

XlsxReader::XlsxReader(const QString& path)
    : SheetReader(path)
    , m_zip(std::make_unique<QuaZip>(path))
    , m_path(path)
{
    if (!m_zip->open(QuaZip::mdUnzip))
        fail(QStringLiteral("压缩包的目录缺失"));
    QString workbook;
    // The root relations name the workbook part. If they are absent, or name no existing part, the
    // usual xl/workbook.xml is tried.
    if (hasPart(QStringLiteral("_rels/.rels")))
        for (const Relation& rel : relations(readPart(QStringLiteral("_rels/.rels"))))
            if (rel.type.endsWith(QLatin1String("/officeDocument")))
                workbook = resolvePart(QString(), rel.target);
    if (workbook.isEmpty() || !hasPart(workbook))
        workbook = QStringLiteral("xl/workbook.xml");
    if (!hasPart(workbook))
        throw AppError(QStringLiteral("“%1”是一个压缩文件，但里面没有 Excel 工作簿，无法读取。").arg(fileName()));
    loadWorkbook(workbook);
}

XlsxReader::~XlsxReader() = default;

void XlsxReader::fail(const QString& what) const
{
    throw AppError(damagedMessage().arg(fileName(), what));
}

bool XlsxReader::hasPart(const QString& part)
{
    // Besides testing, this makes the part the zip's current entry, which the next QuaZipFile on
    // m_zip opens. Names match case-insensitively.
    return m_zip->setCurrentFile(part, QuaZip::csInsensitive);
}

QByteArray XlsxReader::readPart(const QString& part)
{
    if (!hasPart(part))
        fail(QStringLiteral("缺少“%1”").arg(part));
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("“%1”打不开").arg(part));
    const QByteArray data = file.readAll();
    // The zip error read after closing covers the whole entry, so a checksum failure shows up only
    // here, once the bytes are read.
    file.close();
    if (file.getZipError() != UNZ_OK)
        fail(QStringLiteral("“%1”校验出错").arg(part));
    return data;
}

void XlsxReader::loadWorkbook(const QString& workbookPart)
{
    QHash<QString, QString> targets; // relation id -> part
    QString sharedStrings;
    QString styles;
    // The workbook's relations map ids to resolved parts for the sheets, and name the
    // shared-strings and styles parts by their type.
    const QString rels = relsOf(workbookPart);
    if (hasPart(rels)) {
        for (const Relation& rel : relations(readPart(rels))) {
            const QString part = resolvePart(workbookPart, rel.target);
            targets.insert(rel.id, part);
            if (rel.type.endsWith(QLatin1String("/sharedStrings")))
                sharedStrings = part;
            else if (rel.type.endsWith(QLatin1String("/styles")))
                styles = part;
        }
    }
    QXmlStreamReader r(readPart(workbookPart));
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("workbookPr")) {
            m_date1904 = trueAttribute(r.attributes().value(QLatin1String("date1904")));
        } else if (r.name() == QLatin1String("sheet")) {
            const auto a = r.attributes();
            QString id;
            // Matching the attribute's local name "id" finds the relation id whatever namespace
            // prefix it carries in the file.
            for (const QXmlStreamAttribute& attribute : a)
                if (attribute.name() == QLatin1String("id"))
                    id = attribute.value().toString();
            m_sheetNames << a.value(QLatin1String("name")).toString();
            // A sheet whose id has no relation falls back to the usual part for its 1-based
            // position; the third sheet gets xl/worksheets/sheet3.xml.
            m_sheetParts << targets.value(id, QStringLiteral("xl/worksheets/sheet%1.xml").arg(m_sheetNames.size()));
        }
    }
    if (r.hasError())
        fail(QStringLiteral("工作簿目录无法解析：%1").arg(r.errorString()));
    if (m_sheetNames.isEmpty())
        fail(QStringLiteral("工作簿里没有工作表"));
    // Without a relation, the default part names are tried. A workbook lacking both parts keeps no
    // shared strings and no cell formats.
    if (sharedStrings.isEmpty() && hasPart(QStringLiteral("xl/sharedStrings.xml")))
        sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    if (!sharedStrings.isEmpty())
        loadSharedStrings(sharedStrings);
    if (styles.isEmpty() && hasPart(QStringLiteral("xl/styles.xml")))
        styles = QStringLiteral("xl/styles.xml");
    if (!styles.isEmpty())
        loadStyles(styles);
}

void XlsxReader::loadSharedStrings(const QString& part)
{
    // Shared strings are parsed straight from the zip stream rather than read into memory first.
    // Their order gives the indexes that cells of type s refer to.
    if (!hasPart(part))
        return;
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("共享字符串打不开"));
    QXmlStreamReader r(&file);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            m_sharedStrings << stringItem(r);
    }
    if (r.hasError())
        fail(QStringLiteral("共享字符串无法解析：%1").arg(r.errorString()));
}

void XlsxReader::loadStyles(const QString& part)
{
    // Custom codes from numFmt are gathered by id as they appear. An id not yet seen when its xf
    // is read, or never defined, is taken as a built-in format.
    QHash<int, QString> codes;
    QXmlStreamReader r(readPart(part));
    // xf elements also occur under cellStyleXfs. The flag keeps only those in cellXfs, whose
    // position equals the style index that cells carry.
    bool inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement() && r.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("numFmt")) {
            codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (r.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && r.name() == QLatin1String("xf")) {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            m_cellFormats << (codes.contains(id) ? CellFormat::fromCode(codes.value(id)) : CellFormat::fromBuiltIn(id));
        }
    }
    if (r.hasError())
        fail(QStringLiteral("样式无法解析：%1").arg(r.errorString()));
}

// Merged ranges come after the cells; one quick pass over the inflated bytes finds them before the
// cells are parsed, so a hidden value under a merge never reaches the import.
QVector<XlsxReader::Merge> XlsxReader::findMerges(const QString& part)
{
    QVector<Merge> merges;
    QuaZipFile file(m_zip.get());
    if (!hasPart(part) || !file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("工作表“%1”打不开").arg(part));
    static const QRegularExpression ref(QStringLiteral("mergeCell\\s[^>]*ref=\"([A-Za-z]+[0-9]+):([A-Za-z]+[0-9]+)\""));
    // The inflated part is read in 256 KiB chunks (1 << 18 bytes) and searched for the plain text
    // "mergeCell ". Each hit is matched by the regular expression up to its closing >.
    const QByteArray needle("mergeCell ");
    QByteArray carry;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 18);
        if (chunk.isEmpty())
            break;
        QByteArray block = carry + chunk;
        qsizetype at = block.indexOf(needle);
        // The next chunk is prefixed with carry. That is normally the last 256 bytes, so a needle
        // split across two chunks is still found. When a tag has started but its > is not yet
        // read, carry is everything from that tag's start.
        qsizetype consumed = qMax<qsizetype>(0, block.size() - 256);
        while (at >= 0) {
            const qsizetype close = block.indexOf('>', at);
            if (close < 0) {
                consumed = at;
                break;
            }
            const QRegularExpressionMatch m = ref.match(QString::fromLatin1(block.mid(at, close - at + 1)));
            if (m.hasMatch()) {
                Merge merge;
                cellPosition(m.capturedView(1), merge.top, merge.left);
                cellPosition(m.capturedView(2), merge.bottom, merge.right);
                // Ranges with a missing part, or with an end before their start, are dropped.
                if (merge.top >= 0 && merge.left >= 0 && merge.bottom >= merge.top && merge.right >= merge.left)
                    merges << merge;
            }
            at = block.indexOf(needle, close);
            consumed = qMax(consumed, close + 1);
        }
        carry = block.mid(consumed);
    }
    return merges;
}

void XlsxReader::streamRows(int sheet, const RowSink& sink)
{
    if (sheet < 0 || sheet >= m_sheetParts.size())
        throw AppError(QStringLiteral("工作簿里没有第 %1 个工作表").arg(sheet + 1));
    const QString part = m_sheetParts[sheet];
    m_progress = 0;
    // Sorting by top row lets the row loop take merges in order through nextMerge.
    if (!m_merges.contains(sheet)) {
        QVector<Merge> found = findMerges(part);
        std::sort(found.begin(), found.end(), [](const Merge& a, const Merge& b) { return a.top < b.top; });
        m_merges.insert(sheet, found);
    }
    const QVector<Merge> merges = m_merges.value(sheet);
    int nextMerge = 0;
    QVector<Merge> covering; // the merges over the current row

    QuaZipFile file(m_zip.get());
    if (!hasPart(part) || !file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("工作表“%1”打不开").arg(m_sheetNames[sheet]));
    // usize is the inflated size. The floor of 1 keeps the division defined for an empty entry.
    const double size = double(qMax<qint64>(1, file.usize()));
    QXmlStreamReader r(&file);
    QStringList cells;
    int rowIndex = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            // A row goes to the sink at its end tag, with its 1-based number, and false from the
            // sink stops the sheet. Nothing after sheetData is parsed, including the merge list.
            if (r.name() == QLatin1String("row")) {
                m_progress = qMin(1.0, double(file.pos()) / size);
                if (!sink(rowIndex + 1, cells))
                    return;
            } else if (r.name() == QLatin1String("sheetData")) {
                break;
            }
            continue;
        }
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("row")) {
            bool ok = false;
            const int number = r.attributes().value(QLatin1String("r")).toInt(&ok);
            // A row without a valid r attribute follows the previous one; after row index 4 it
            // becomes 5.
            rowIndex = ok && number > 0 ? number - 1 : rowIndex + 1;
            cells.clear();
            // covering keeps the merges whose rows include this one. Merges ending above it are
            // dropped and merges starting at or above it are added, which requires rows to arrive
            // in increasing order.
            covering.erase(std::remove_if(covering.begin(), covering.end(),
                                          [rowIndex](const Merge& m) { return m.bottom < rowIndex; }),
                           covering.end());
            while (nextMerge < merges.size() && merges[nextMerge].top <= rowIndex)
                covering << merges[nextMerge++];
            continue;
        }
        if (r.name() != QLatin1String("c"))
            continue;

        // One cell: its place, type and style, then its value or inline string.
        const auto a = r.attributes();
        int ignored = 0;
        int column = -1;
        cellPosition(a.value(QLatin1String("r")), ignored, column);
        // A cell without a reference goes right after the row's last written cell, because cells
        // holds no trailing empties.
        if (column < 0)
            column = int(cells.size());
        if (column >= MaxColumns)
            fail(QStringLiteral("单元格的列超出范围"));
        const QStringView type = a.value(QLatin1String("t"));
        const int style = a.value(QLatin1String("s")).toInt();
        QString value;
        QString inlineText;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement() && r.name() == QLatin1String("c"))
                break;
            if (!r.isStartElement())
                continue;
            if (r.name() == QLatin1String("v"))
                value = r.readElementText();
            else if (r.name() == QLatin1String("is"))
                inlineText = stringItem(r);
            else
                r.skipCurrentElement(); // a formula: its cached value is what the cell shows
        }

        QString text;
        if (type == QLatin1String("inlineStr")) {
            text = inlineText;
        } else if (value.isEmpty()) {
            continue;
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= m_sharedStrings.size())
                fail(QStringLiteral("单元格引用了不存在的共享字符串 %1").arg(value));
            text = m_sharedStrings[index];
        } else if (type == QLatin1String("b")) {
            text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            text = value;
        } else if (type == QLatin1String("d")) {
            // With a date-time style, an ISO date keeps only its first ten characters, yyyy-MM-dd.
            // A style index out of range gives a default CellFormat.
            text = m_cellFormats.value(style).kind() == CellFormat::DateTime ? value.left(10) : value;
        } else {
            // Any other type is a number, formatted by its style and the 1904 flag.
            text = style >= 0 && style < m_cellFormats.size()
                ? m_cellFormats[style].text(QStringView(value), m_date1904)
                : CellFormat().text(QStringView(value), m_date1904);
        }
        // A cell inside a covering merge is hidden unless it is the merge's top-left cell. For
        // A1:C2, A1 is kept, and B1, C1 and A2 to C2 are dropped.
        bool hidden = false;
        for (const Merge& m : std::as_const(covering))
            hidden = hidden || (column >= m.left && column <= m.right && (rowIndex != m.top || column != m.left));
        if (text.isEmpty() || hidden)
            continue;
        // Empty and hidden cells are never written, so the row is padded only up to its last
        // written column.
        while (cells.size() <= column)
            cells << QString();
        cells[column] = text;
    }
    if (r.hasError())
        fail(QStringLiteral("工作表“%1”在第 %2 行附近无法解析：%3")
                 .arg(m_sheetNames[sheet])
                 .arg(rowIndex + 1)
                 .arg(r.errorString()));
    // As in readPart, the checksum is checked only on close, after the rows are parsed.
    file.close();
    if (file.getZipError() != UNZ_OK)
        fail(QStringLiteral("工作表“%1”校验出错").arg(m_sheetNames[sheet]));
    m_progress = 1;
}
