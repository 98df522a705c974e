/*
 * Matches a sheet's header row to an account set's columns, and builds the captions of a new set
 * from a header. key() normalises text so that full-width and half-width forms compare equal.
 * map() applies key() to both sides and gives each header cell the first column with that key that
 * is not yet taken, then lists what stays unmatched. newSetCaptions() numbers the header's cells
 * as items, and columnsOf() reshapes those captions into the column form that map() reads, so a
 * new set's header can be mapped onto itself.
 */
#include "io/HeaderMapping.h"

#include "core/Errors.h"
#include "core/Gbk.h"

namespace {
constexpr int ItemColumns = 60;
constexpr int CaptionBytes = 50;
constexpr int NewColumnWidth = 70;
} // namespace

QString HeaderMapping::key(const QString& caption)
{
    QString k = caption;
    for (QChar& c : k) {
        const char16_t u = c.unicode();
        // Full-width ASCII forms sit a fixed 0xFEE0 above ASCII: "（" U+FF08 becomes "(" U+0028.
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return k.trimmed();
}

HeaderMapping HeaderMapping::map(const QStringList& header, const QVector<AccountSets::Column>& columns)
{
    HeaderMapping m;
    // With two columns captioned "奖金", the first "奖金" cell takes the first column and the second
    // cell takes the next one; a third "奖金" cell finds none and is listed as skipped.
    QVector<bool> taken(columns.size(), false);
    for (int c = 0; c < header.size(); ++c) {
        const QString k = key(header[c]);
        // Blank cells are neither matched nor listed as skipped.
        if (k.isEmpty())
            continue;
        int found = -1;
        for (int i = 0; i < columns.size() && found < 0; ++i)
            if (!taken[i] && key(columns[i].caption) == k)
                found = i;
        if (found < 0) {
            m.skippedColumns << header[c].trimmed();
            continue;
        }
        taken[found] = true;
        m.matches << Match{ c, columns[found].fieldName, columns[found].caption };
    }
    for (int i = 0; i < columns.size(); ++i)
        if (!taken[i])
            m.emptyCaptions << columns[i].caption;
    return m;
}

QVector<AccountSets::Caption> HeaderMapping::newSetCaptions(const QStringList& header)
{
    QVector<AccountSets::Caption> captions;
    for (const QString& cell : header) {
        // The key only decides emptiness: a cell of nothing but full-width spaces is dropped,
        // while a kept caption stays as written, full-width characters included.
        if (key(cell).isEmpty())
            continue;
        const QString caption = cell.trimmed();
        if (Gbk::byteLength(caption) > CaptionBytes)
            throw AppError(QStringLiteral("表头“%1”超过 %2 个字节（一个汉字占两个字节），不能作为工资项目。")
                               .arg(caption)
                               .arg(CaptionBytes));
        // The index counts only kept cells, so the numbering has no gaps: ["姓名", "", "工资"] gives
        // item1 and item2.
        const int i = int(captions.size());
        captions << AccountSets::Caption{ i, NewColumnWidth, QStringLiteral("item%1").arg(i + 1), caption };
    }
    // The count is checked after the whole loop, so the message gives the full number of columns.
    if (captions.size() > ItemColumns)
        throw AppError(
            QStringLiteral("表头有 %1 列，一个帐套最多 %2 个工资项目。").arg(captions.size()).arg(ItemColumns));
    if (captions.isEmpty())
        throw AppError(QStringLiteral("表头行是空的，无法新建帐套。"));
    return captions;
}

QVector<AccountSets::Column> HeaderMapping::columnsOf(const QVector<AccountSets::Caption>& captions)
{
    QVector<AccountSets::Column> columns;
    for (const AccountSets::Caption& c : captions)
        columns << AccountSets::Column{ c.fieldName, c.width, c.caption };
    return columns;
}
