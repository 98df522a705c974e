#pragma once

#include "io/CellFormat.h"
#include "io/SheetReader.h"

#include <QHash>
#include <QVector>
#include <memory>

class QuaZip;

// An Office Open XML workbook (.xlsx as Excel, WPS and LibreOffice save it). The package stays zipped:
// the workbook, its shared strings and styles are read when it opens, a sheet is streamed part by part.
class XlsxReader : public SheetReader
{
public:
    explicit XlsxReader(const QString& path);
    ~XlsxReader() override;

    QStringList sheetNames() const override { return m_sheetNames; }
    double progress() const override { return m_progress; }

protected:
    void streamRows(int sheet, const RowSink& sink) override;

private:
    struct Merge
    {
        int top, left, bottom, right; // 0-based, inclusive
    };

    QByteArray readPart(const QString& part);
    bool hasPart(const QString& part);
    void loadWorkbook(const QString& workbookPart);
    void loadSharedStrings(const QString& part);
    void loadStyles(const QString& part);
    QVector<Merge> findMerges(const QString& part);
    [[noreturn]] void fail(const QString& what) const;

    std::unique_ptr<QuaZip> m_zip;
    QString m_path;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QStringList m_sharedStrings;
    QVector<CellFormat> m_cellFormats; // by cell style index
    QHash<int, QVector<Merge>> m_merges; // by sheet, found on its first reading
    bool m_date1904 = false;
    double m_progress = 0;
};
