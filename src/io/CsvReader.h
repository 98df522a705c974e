#pragma once

#include "io/SheetReader.h"

// A CSV or text file as one sheet named after the file. UTF-8 (with or without a byte-order mark) or
// UTF-16 with its mark, else GBK as Chinese Excel saves it; comma, tab or semicolon, whichever the first
// lines are split by; a cell that starts with a quote runs to its closing quote, separators, line
// breaks and doubled quotes inside it kept.
class CsvReader : public SheetReader
{
public:
    explicit CsvReader(const QString& path);

    QStringList sheetNames() const override { return { m_sheetName }; }
    double progress() const override { return m_progress; }

    QString encoding() const { return m_encoding; }
    QChar separator() const { return m_separator; }

    // The separator that splits `lines` most evenly outside quotes; a comma when none does.
    static QChar detectSeparator(const QStringList& lines);

protected:
    void streamRows(int sheet, const RowSink& sink) override;

private:
    QString m_path;
    QString m_sheetName;
    QString m_encoding; // "UTF-8", "UTF-16LE", "UTF-16BE" or "GBK"
    int m_bomSize = 0;
    QChar m_separator;
    double m_progress = 0;
};
