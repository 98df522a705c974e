/*
 * Qt Test suite for PdfExport on a prepared slip report, checked through the PDF that is written.
 * init rebuilds a four-record report before each test. Each test exports into its own
 * QTemporaryDir and inspects the file with fixture helpers and the poppler tools pdfinfo and
 * pdffonts. The tests cover page count and size, text round-trip, page ranges and which records
 * they read, bad ranges, cancellation through the progress callback, unwritable paths and empty
 * reports. Failure cases are also checked to leave the folder empty, or an earlier file of the
 * same name untouched.
 */
#include "ReportFixture.h"

#include "core/Errors.h"
#include "report/PdfExport.h"
#include "report/PreparedReport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestReportPdf : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test slot, so each test starts with a freshly prepared
    // report and an empty touched set. The data set is created first because buildSlip gets its
    // raw pointer. prepareReport must run before preparedPages() is used.
    void init()
    {
        m_data = slipData(4);
        m_report = std::make_unique<Report>();
        buildSlip(*m_report, m_data.get());
        m_report->prepareReport();
    }

    void exportWritesOnePagePerRecordWithItsTexts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slips.pdf"));
        QVERIFY(PdfExport(*m_report->preparedPages()).exportTo(path));

        // Four records give four pages, one per record.
        QCOMPARE(pdfPageCount(path), 4);
        const QString info = runTool(QStringLiteral("pdfinfo"), { path });
        // 241 × 93 mm in points, as the paper lies.
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // 241 / 25.4 × 72 ≈ 683.15 pt and 93 / 25.4 × 72 ≈ 263.62 pt. The 1 pt tolerance absorbs
        // the rounding in pdfinfo's printout.
        QVERIFY(qAbs(size.captured(1).toDouble() - 241 / 25.4 * 72) < 1);
        QVERIFY(qAbs(size.captured(2).toDouble() - 93 / 25.4 * 72) < 1);

        // Chinese comes back as typed: 工 (U+5DE5), not the radical ⼯ (U+2F2F).
        const QString first = pdfPageText(path, 1);
        // Page 1 carries the name ending in 1 and page 3 the name ending in 3, so records land on
        // pages in order. QVERIFY2 prints the extracted text on failure.
        QVERIFY2(first.contains(QStringLiteral("张工1")), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("基本工资")));
        QVERIFY(first.contains(QStringLiteral("1000")));
        QVERIFY(!first.contains(QChar(0x2F2F)));
        QVERIFY(pdfPageText(path, 3).contains(QStringLiteral("张工3")));
        // The embedded fonts must include a WenQuanYi face and no Noto face.
        const QString fonts = runTool(QStringLiteral("pdffonts"), { path });
        QVERIFY2(fonts.contains(QLatin1String("WenQuanYi")) && !fonts.contains(QLatin1String("Noto")),
                 qPrintable(fonts));
    }

    void rangeExportsOnlyThosePages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("range.pdf"));
        PdfExport exporter(*m_report->preparedPages());
        // Pages are numbered from 1 and the range is inclusive, so 2..3 is two pages.
        exporter.setRange(2, 3);
        QVERIFY(exporter.exportTo(path));
        // The touched set below counts records from 0: page 2 is record 1 and page 3 is record 2.
        QCOMPARE(pdfPageCount(path), 2);
        QVERIFY(pdfPageText(path, 1).contains(QStringLiteral("张工2")));
        QVERIFY(pdfPageText(path, 2).contains(QStringLiteral("张工3")));
        // Only the pages of the range were read.
        QCOMPARE(m_data->touched, (QSet<int>{ 1, 2 }));
    }

    // Each row is invalid for four pages: 5 is past the last page, 3..2 is reversed, and 0 is
    // below the first page number.
    void badRangeIsRefused_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("past the end") << 3 << 5;
        QTest::newRow("reversed") << 3 << 2;
        QTest::newRow("zero") << 0 << 2;
    }
    void badRangeIsRefused()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QTemporaryDir dir;
        PdfExport exporter(*m_report->preparedPages());
        exporter.setRange(from, to);
        QVERIFY_THROWS_EXCEPTION(AppError, exporter.exportTo(dir.filePath(QStringLiteral("x.pdf"))));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // Cancelling leaves nothing half-written: no file, or the earlier file of that name untouched.
    void cancelledExportLeavesNoFile_data()
    {
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("new file") << false;
        QTest::newRow("earlier file") << true;
    }
    // The progress callback runs after each page with (pages done, total). Returning false stops
    // the export, and exportTo then returns false instead of throwing.
    void cancelledExportLeavesNoFile()
    {
        QFETCH(bool, earlierFile);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slips.pdf"));
        if (earlierFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        PdfExport exporter(*m_report->preparedPages());
        QList<int> told;
        // The callback returns false at done = 2, so the calls recorded are (1, 4) and (2, 4) and
        // no third page is reported.
        exporter.setProgress([&](int done, int total) {
            told << done << total;
            return done < 2;
        });
        QVERIFY(!exporter.exportTo(path));
        QCOMPARE(told, (QList<int>{ 1, 4, 2, 4 }));
        // QDir::Hidden makes hidden temporary files left behind by the writer show up in the
        // listing as well.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (earlierFile) {
            QCOMPARE(left, QStringList{ QStringLiteral("slips.pdf") });
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("earlier"));
        } else {
            QVERIFY2(left.isEmpty(), qPrintable(left.join(',')));
        }
    }

    // The missing subfolder is not created by the export; the error text must name the full target
    // path.
    void unwritableFolderIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/slips.pdf"));
        try {
            PdfExport(*m_report->preparedPages()).exportTo(path);
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(path), qPrintable(e.text()));
        }
    }

    // Zero records give zero pages, and exporting them throws AppError without creating a file.
    void emptyReportExportsNothing()
    {
        auto none = slipData(0);
        Report report;
        buildSlip(report, none.get());
        report.prepareReport();
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(AppError, PdfExport(*report.preparedPages()).exportTo(dir.filePath("x.pdf")));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

private:
    // Records the record indices the report reads; m_report is built over it, so it must live as
    // long as the report.
    std::unique_ptr<TracingDataSet> m_data;
    std::unique_ptr<Report> m_report;
};

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
