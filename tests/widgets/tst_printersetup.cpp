/*
 * Checks how printing gets the slip paper. The print dialog opened from the preview must hold a
 * printer with the exact millimetre paper and the job name. preparePrinter must copy an exact
 * custom size and the document name onto a printer. cupsOptionsWithMedia must rewrite a flat
 * key-and-value option list so its media is the sheet's custom size in millimetres.
 */
#include "ReportFixture.h"

#include "widgets/PrinterSetup.h"
#include "widgets/ReportPreviewWindow.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QtTest>

class TestPrinterSetup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ReportPreviewWindow::install(); }

    // The print dialog opens on a printer holding the slip paper in millimetres, named for the job.
    void printDialogGetsTheExactPaperAndTheJobName()
    {
        auto data = slipData(3);
        Report report;
        report.previewOptions().modal = false;
        report.previewOptions().maximized = false;
        report.previewOptions().documentName = QStringLiteral("工资条 一月 2026年1月");
        buildSlip(report, data.get());
        report.showReport(true);
        // Owns the preview window so it is deleted when the test ends, since this class has no
        // cleanup.
        std::unique_ptr<QObject> window(report.previewWindow());
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The guard rejects the dialog in every case, so nothing is printed.
            const auto close = qScopeGuard([dialog] { dialog->reject(); });
            const QPageSize paper = dialog->printer()->pageLayout().pageSize();
            QCOMPARE(paper.definitionUnits(), QPageSize::Millimeter);
            QCOMPARE(paper.definitionSize(), QSizeF(241, 93));
            QCOMPARE(dialog->printer()->pageLayout().orientation(), QPageLayout::Portrait);
            QCOMPARE(dialog->printer()->docName(), QStringLiteral("工资条 一月 2026年1月"));
            // fullPage means the printer's coordinates start at the paper's corner, not at the
            // printable area.
            QVERIFY(dialog->printer()->fullPage());
            seen = true;
        });
        window->findChild<QAction*>("actionPrint")->trigger();
        QVERIFY(seen);
    }

    void preparedPrinterHasTheExactPaper()
    {
        QPrinter printer(QPrinter::HighResolution);
        const QPageLayout sheet(
            QPageSize(QSizeF(241.5, 93.25), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF());
        preparePrinter(printer, sheet, QStringLiteral("工资条 一月 2026年1月"));
        QCOMPARE(printer.pageLayout().pageSize().definitionUnits(), QPageSize::Millimeter);
        QCOMPARE(printer.pageLayout().pageSize().definitionSize(), QSizeF(241.5, 93.25));
        QCOMPARE(printer.pageLayout().pageSize().key(), QStringLiteral("Custom.241.5x93.25mm"));
        QCOMPARE(printer.docName(), QStringLiteral("工资条 一月 2026年1月"));
    }

    void cupsMediaOption_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QPageLayout>("sheet");
        QTest::addColumn<QStringList>("after");
        // Millimetre sheets with no margins, portrait unless told otherwise.
        const auto mm = [](double w, double h, QPageLayout::Orientation turn = QPageLayout::Portrait) {
            return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch), turn,
                               QMarginsF());
        };
        QTest::newRow("none before") << QStringList() << mm(241, 93) << QStringList{ "media", "Custom.241x93mm" };
        // Both the "media" and the "Media" pair are dropped, the other pairs keep their order, and
        // the new media pair goes last.
        QTest::newRow("replaces the dialog's media, keeps the rest")
            << QStringList{ "media", "A4", "page-set", "odd", "Media", "Letter" } << mm(241, 93)
            << QStringList{ "page-set", "odd", "media", "Custom.241x93mm" };
        QTest::newRow("hundredths") << QStringList() << mm(241.5, 93.25)
                                    << QStringList{ "media", "Custom.241.5x93.25mm" };
        // Qt sends "landscape" itself for a turned page: media stays the paper as defined.
        QTest::newRow("turned") << QStringList() << mm(210, 297, QPageLayout::Landscape)
                                << QStringList{ "media", "Custom.210x297mm" };
        // 683.15 × 263.62 pt divided by 72/25.4 comes back to 241 × 93 mm once rounded, which is
        // why the key holds whole numbers.
        QTest::newRow("defined in points")
            << QStringList()
            << QPageLayout(QPageSize(QSizeF(683.15, 263.62), QPageSize::Point), QPageLayout::Portrait, {})
            << QStringList{ "media", "Custom.241x93mm" };
    }
    void cupsMediaOption()
    {
        QFETCH(QStringList, before);
        QFETCH(QPageLayout, sheet);
        QFETCH(QStringList, after);
        QCOMPARE(cupsOptionsWithMedia(before, sheet), after);
    }
};

QTEST_MAIN(TestPrinterSetup)
#include "tst_printersetup.moc"
