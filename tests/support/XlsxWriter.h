#pragma once

#include <QString>
#include <functional>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// A bare workbook package for files no office program would save (huge or broken sheets): one sheet,
// its XML written by `sheetXml` in pieces. Real fixtures come from LibreOffice and openpyxl instead.
inline bool writeBareXlsx(const QString& path, const std::function<void(QIODevice&)>& sheetXml)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const auto part = [&zip](const QString& name, const std::function<void(QIODevice&)>& write) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        write(f);
        f.close();
        return f.getZipError() == ZIP_OK;
    };
    const auto text = [](const char* xml) { return [xml](QIODevice& d) { d.write(xml); }; };
    bool ok = part("xl/workbook.xml",
                   text("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                        "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"));
    ok = ok
        && part("xl/_rels/workbook.xml.rels",
                text("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"));
    ok = ok && part("xl/worksheets/sheet1.xml", sheetXml);
    zip.close();
    return ok && zip.getZipError() == ZIP_OK;
}

// A sheet of `rows` rows, one number in column A of each.
inline void numberedRows(QIODevice& d, int rows)
{
    d.write("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    QByteArray chunk;
    for (int r = 1; r <= rows; ++r) {
        chunk += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>"
            + QByteArray::number(r) + "</v></c></row>";
        if (chunk.size() > (1 << 16)) {
            d.write(chunk);
            chunk.clear();
        }
    }
    d.write(chunk);
    d.write("</sheetData></worksheet>");
}
