#pragma once

#include "io/SheetReader.h"

// A binary Excel 97-2003 workbook (.xls), read through FreeXL. FreeXL holds the workbook in memory, at
// most 65,536 rows a sheet. It knows no number formats (numbers come as their shortest exact decimal,
// dates as yyyy-MM-dd), no merged ranges, and no formula results: a formula's cell comes empty.
class XlsReader : public SheetReader
{
public:
    explicit XlsReader(const QString& path);
    ~XlsReader() override;

    QStringList sheetNames() const override { return m_sheetNames; }
    double progress() const override { return m_progress; }

    static QString passwordMessage(); // %1: file name

protected:
    void streamRows(int sheet, const RowSink& sink) override;

private:
    [[noreturn]] void fail(int code) const;

    const void* m_handle = nullptr;
    QStringList m_sheetNames;
    double m_progress = 0;
};
