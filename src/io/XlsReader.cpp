/*
 * Reads .xls workbooks through FreeXL. The constructor opens the file, rejects encrypted or
 * sheetless workbooks and keeps the sheet names. streamRows walks one sheet cell by cell and turns
 * each value into text for the sink. FreeXL error codes go through fail, which throws AppError
 * with a message picked by code.
 */
#include "io/XlsReader.h"

#include "core/Errors.h"
#include "io/CellFormat.h"

#include <QFile>
#include <freexl.h>

XlsReader::XlsReader(const QString& path)
    : SheetReader(path)
{
    // The path is passed in the local file-system encoding. On failure the handle is cleared
    // before fail throws, so the destructor does not close it a second time.
    const int opened = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    if (opened != FREEXL_OK) {
        freexl_close(m_handle);
        m_handle = nullptr;
        fail(opened);
    }
    unsigned int password = 0;
    unsigned int sheets = 0;
    freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password);
    freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    // An encrypted workbook opens, but FreeXL stops at the encryption record: no sheet, not plain.
    if (password == FREEXL_BIFF_OBFUSCATED || (sheets == 0 && password != FREEXL_BIFF_PLAIN)) {
        freexl_close(m_handle);
        m_handle = nullptr;
        throw AppError(passwordMessage().arg(fileName()));
    }
    // A plain workbook with no sheets is reported as if the file held no workbook.
    if (sheets == 0) {
        freexl_close(m_handle);
        m_handle = nullptr;
        fail(FREEXL_BIFF_WORKBOOK_NOT_FOUND);
    }
    // Names arrive as UTF-8. A sheet whose name FreeXL does not return gets an empty name, so
    // positions in the list still match sheet indexes.
    for (unsigned short i = 0; i < sheets; ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(m_handle, i, &name);
        m_sheetNames << QString::fromUtf8(name ? name : "");
    }
}

XlsReader::~XlsReader()
{
    if (m_handle)
        freexl_close(m_handle);
}

QString XlsReader::passwordMessage()
{
    return QStringLiteral("“%1”设有打开密码，无法读取。请在 Excel 或 WPS 中取消密码并另存后再导入。");
}

void XlsReader::fail(int code) const
{
    QString what;
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        what = QStringLiteral("内存不足");
        break;
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        what = QStringLiteral("文件在中途结束");
        break;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        what = QStringLiteral("其中没有 Excel 工作簿");
        break;
    default:
        what = QStringLiteral("FreeXL 错误 %1").arg(code);
    }
    throw AppError(damagedMessage().arg(fileName(), what));
}

void XlsReader::streamRows(int sheet, const RowSink& sink)
{
    if (sheet < 0 || sheet >= m_sheetNames.size())
        throw AppError(QStringLiteral("工作簿里没有第 %1 个工作表").arg(sheet + 1));
    // Progress restarts for each sheet and counts the rows handed on. After row 3 of 4 it reads
    // 0.75.
    m_progress = 0;
    int code = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(sheet));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (code == FREEXL_OK)
        code = freexl_worksheet_dimensions(m_handle, &rows, &columns);
    if (code != FREEXL_OK)
        fail(code);
    QStringList cells;
    for (unsigned int row = 0; row < rows; ++row) {
        cells.clear();
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            code = freexl_get_cell_value(m_handle, row, column, &cell);
            if (code != FREEXL_OK)
                fail(code);
            // Cells of any other type, blanks included, become empty strings, so every row holds
            // exactly `columns` entries.
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = CellFormat::shortestText(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(cell.value.text_value);
                break;
            default:
                break;
            }
            cells << text;
        }
        m_progress = double(row + 1) / rows;
        // The sink gets 1-based row numbers. A false return stops reading and leaves progress
        // below 1.
        if (!sink(int(row) + 1, cells))
            return;
    }
    m_progress = 1;
}
