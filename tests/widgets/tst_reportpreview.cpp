/*
 * Tests the report preview window over a 500-record slip report. The tests cover which pages get
 * rendered, navigation, zoom and find, printing and PDF export with a cancel from the progress
 * box, and the byte bound of the page image cache. They also cover page setup, empty reports,
 * rebuilding while a preview is open, and modal previews. The TracingDataSet's `touched` records
 * and its `onRead` hook show which records a step read, and let a test cancel partway through.
 */
#include "ReportFixture.h"

#include "report/PreparedReport.h"
#include "widgets/MessageBox.h"
#include "widgets/PageImageCache.h"
#include "widgets/ReportPreviewView.h"
#include "widgets/ReportPreviewWindow.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// Records made up from their number: as many pages as wanted, nothing held.
class CountedDataSet : public ReportDataSet
{
public:
    explicit CountedDataSet(int records)
        : m_records(records)
    {
    }
    void open() override { }
    int recordCount() const override { return m_records; }
    // Any name starting with "item", in any case, counts as a field, so the slip's item columns
    // all resolve.
    bool hasField(const QString& name) const override
    {
        return name.startsWith(QLatin1String("item"), Qt::CaseInsensitive);
    }
    // The text comes from the record number alone: record r gives the fixed prefix followed by r +
    // 1, so page n shows n.
    QString text(int record, const QString&) const override { return QStringLiteral("张工%1").arg(record + 1); }

private:
    int m_records;
};

class TestReportPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ReportPreviewWindow::install(); }

    void init()
    {
        m_data = slipData(500);
        m_report = std::make_unique<Report>();
        m_report->previewOptions().modal = false;
        m_report->previewOptions().maximized = false;
        buildSlip(*m_report, m_data.get());
    }

    void cleanup()
    {
        delete m_report->previewWindow();
        m_report.reset();
    }

    void opensOnPageOneAtFullSizeDrawingOnlyWhatIsInSight()
    {
        ReportPreviewWindow* window = show();
        QCOMPARE(window->pageCount(), 500);
        QCOMPARE(window->currentPage(), 1);
        QCOMPARE(window->zoom(), 1.0);
        QCOMPARE(window->findChild<QSpinBox*>("pageNumberBox")->value(), 1);
        QCOMPARE(window->findChild<QLabel*>("pageCountLabel")->text().trimmed(), QStringLiteral("/ 500"));
        QVERIFY(!action(window, "actionPriorPage")->isEnabled());

        // At 100 % a slip is as wide as the paper on a 96 dpi screen.
        const QRect first = window->view()->pageRect(0);
        // At 96 dpi, 241 × 3.77953 = 910.87, which rounds to 911 pixels.
        QCOMPARE(first.width(), qRound(241 * 3.77953 * window->view()->logicalDpiX() / 96));
        // Only the pages on screen were read, each once.
        const int shown = window->view()->viewport()->height() / first.height() + 2;
        QVERIFY(!m_data->touched.isEmpty());
        for (int record : m_data->touched)
            QVERIFY2(record < shown, qPrintable(QString::number(record)));
        QCOMPARE(window->view()->renderCount(), m_data->touched.size());
    }

    void navigation()
    {
        ReportPreviewWindow* window = show();
        action(window, "actionNextPage")->trigger();
        QCOMPARE(window->currentPage(), 2);
        action(window, "actionLastPage")->trigger();
        QCOMPARE(window->currentPage(), 500);
        QVERIFY(!action(window, "actionNextPage")->isEnabled());
        QVERIFY(window->view()->pageRect(499).intersects(window->view()->viewport()->rect()));
        action(window, "actionPriorPage")->trigger();
        QCOMPARE(window->currentPage(), 499);
        action(window, "actionFirstPage")->trigger();
        QCOMPARE(window->currentPage(), 1);

        auto* box = window->findChild<QSpinBox*>("pageNumberBox");
        box->setValue(250);
        QCOMPARE(window->currentPage(), 250);
        // A page that is jumped to sits one Gap below the top of the viewport.
        QCOMPARE(window->view()->pageRect(249).top(), ReportPreviewView::Gap);
        window->view()->viewport()->repaint();
        QVERIFY(m_data->touched.contains(249));

        // Scrolling by hand moves the current page with it, and the box follows.
        QScrollBar* bar = window->view()->verticalScrollBar();
        // Each page takes its height plus one Gap of scroll distance, so three of these move the
        // view from page 250 to 253.
        bar->setValue(bar->value() + 3 * (window->view()->pageRect(0).height() + ReportPreviewView::Gap));
        QCOMPARE(window->currentPage(), 253);
        QCOMPARE(box->value(), 253);
    }

    void zoom()
    {
        ReportPreviewWindow* window = show();
        window->goToPage(20);
        action(window, "actionZoomIn")->trigger();
        QCOMPARE(window->zoom(), 1.5);
        QCOMPARE(window->currentPage(), 20); // zooming keeps the page in sight
        action(window, "actionZoomOut")->trigger();
        action(window, "actionZoomOut")->trigger();
        QCOMPARE(window->zoom(), 0.75);

        ReportPreviewView* view = window->view();
        action(window, "actionFitWidth")->trigger();
        // Fit width leaves a Gap on each side; the 2 px slack covers rounding.
        QVERIFY(qAbs(view->pageRect(0).width() - (view->viewport()->width() - 2 * ReportPreviewView::Gap)) <= 2);
        action(window, "actionFitPage")->trigger();
        const QRect page = view->pageRect(0);
        QVERIFY(page.width() <= view->viewport()->width() - 2 * ReportPreviewView::Gap + 1);
        QVERIFY(page.height() <= view->viewport()->height() - 2 * ReportPreviewView::Gap + 1);
    }

    // However many pages, the find box keeps room for a name or an amount.
    void findBoxKeepsItsRoomAtAnyPageCount()
    {
        QList<int> widths;
        // 10 pages against 100000: the page count label grows, and the find box must stay at least
        // 100 px wide and get no narrower.
        for (const int records : { 10, 100000 }) {
            CountedDataSet data(records);
            m_report->clear();
            buildSlip(*m_report, &data);
            ReportPreviewWindow* window = show();
            QCOMPARE(window->pageCount(), records);
            auto* edit = window->findChild<QLineEdit*>("findEdit");
            QVERIFY(edit->isVisible());
            widths << edit->width();
            delete window;
        }
        QVERIFY2(widths[0] >= 100 && widths[1] >= widths[0],
                 qPrintable(QStringLiteral("%1 %2").arg(widths[0]).arg(widths[1])));
    }

    void findGoesFromPageToPage()
    {
        ReportPreviewWindow* window = show();
        // Record 36 ends in 37, so page 37 is the first hit.
        QVERIFY(window->find(QStringLiteral("张工37")));
        QCOMPARE(window->currentPage(), 37);
        // The same text again: the next page holding it, then round to the start.
        QVERIFY(window->find(QStringLiteral("张工37")));
        // The search starts after the current page. From page 37, the next text holding "37" is on
        // page 370 (record 369), then on page 371.
        QCOMPARE(window->currentPage(), 370);
        QVERIFY(window->find(QStringLiteral("张工37")));
        QCOMPARE(window->currentPage(), 371);
        window->goToPage(380);
        // No page after 380 holds it, so the search wraps round to page 37.
        QVERIFY(window->find(QStringLiteral("张工37")));
        QCOMPARE(window->currentPage(), 37);

        MessageBox::ScopedAnswerer answerer;
        auto* edit = window->findChild<QLineEdit*>("findEdit");
        edit->setText(QStringLiteral("李四"));
        action(window, "actionFind")->trigger();
        QCOMPARE(answerer.texts(), QStringList{ QStringLiteral("找不到“李四”。") });
        QCOMPARE(window->currentPage(), 37);
    }

    void printsTheChosenRange()
    {
        ReportPreviewWindow* window = show();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        printer.setPrintRange(QPrinter::PageRange);
        // Pages 3 to 5 inclusive: three pages, the first of them slip 3.
        printer.setFromTo(3, 5);
        QVERIFY(window->printTo(printer));
        QCOMPARE(pdfPageCount(printer.outputFileName()), 3);
        QVERIFY(pdfPageText(printer.outputFileName(), 1).contains(QStringLiteral("张工3")));
    }

    // Cancel in the progress box stops the export after the page in hand; no file is left.
    void cancelInTheProgressBoxStopsTheExport()
    {
        ReportPreviewWindow* window = show();
        QTemporaryDir dir;
        // Reads made while opening the window are cleared, so only the export's own reads count.
        m_data->touched.clear();
        m_data->onRead = [window](int record) {
            // Cancels while record 9 (page 10) is read; record 10 must never be read, and no file
            // may be left.
            if (record == 9)
                window->findChild<QProgressDialog*>("progressDialog")->cancel();
        };
        QVERIFY(!window->exportToPdf(dir.filePath(QStringLiteral("slips.pdf"))));
        m_data->onRead = nullptr;
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(!m_data->touched.contains(10));

        // A later export of pages 2 to 4 still works and gives 3 pages, so the cancel did not
        // stick.
        QVERIFY(window->exportToPdf(dir.filePath(QStringLiteral("part.pdf")), 2, 4));
        QCOMPARE(pdfPageCount(dir.filePath(QStringLiteral("part.pdf"))), 3);
    }

    // Printing to a file goes through the export: a cancelled run leaves the earlier file as it was.
    void cancelledPrintToFileKeepsTheEarlierFile()
    {
        ReportPreviewWindow* window = show();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // Seven bytes that are not a PDF; they must read back unchanged after the cancelled print.
        earlier.write("earlier");
        earlier.close();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        m_data->onRead = [window](int record) {
            if (record == 3)
                window->findChild<QProgressDialog*>("progressDialog")->cancel();
        };
        QVERIFY(!window->printTo(printer));
        m_data->onRead = nullptr;
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    void pageCacheIsBoundedByBytes()
    {
        const QImage page(1000, 1000, QImage::Format_ARGB32);
        // Each 1000 × 1000 ARGB32 image is 4,000,000 bytes, so the limit fits two; of the four
        // inserted, the last, page 3, is among those kept.
        PageImageCache cache(8, 2 * page.sizeInBytes());
        for (int i = 0; i < 4; ++i)
            cache.insert(i, page);
        QCOMPARE(cache.size(), 2);
        QVERIFY(!cache.find(3).isNull());
        PageImageCache tiny(8, 10);
        tiny.insert(0, page); // the page in sight stays, however large
        QCOMPARE(tiny.size(), 1);
    }

    void pageSetupChangesThePaper()
    {
        ReportPreviewWindow* window = show();
        const int before = window->view()->pageRect(0).width();
        // A4 landscape lies 297 × 210 mm. The margins do not shrink the full rect, and 297 mm is
        // wider than the 241 mm slip.
        window->applyPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                            QPageLayout::Millimeter));
        QCOMPARE(window->view()->report()->pageLayout(0).fullRect(QPageLayout::Millimeter).size(), QSizeF(297, 210));
        QVERIFY(window->view()->pageRect(0).width() > before);
        QCOMPARE(window->currentPage(), 1);
    }

    void emptyReportShowsNoPages()
    {
        auto none = slipData(0);
        m_report->clear();
        buildSlip(*m_report, none.get());
        ReportPreviewWindow* window = show();
        QCOMPARE(window->pageCount(), 0);
        // With no pages, the current page is 0, not 1.
        QCOMPARE(window->currentPage(), 0);
        for (const char* name : { "actionPrint", "actionExportPdf", "actionFind", "actionNextPage", "actionLastPage" })
            QVERIFY2(!action(window, name)->isEnabled(), name);
        // Painting an empty preview must not crash; nothing is checked after it.
        window->view()->viewport()->repaint();
    }

    // ShowReport discards the pages of the last build; a preview still open on them keeps working.
    void showReportDiscardsTheLastBuild()
    {
        ReportPreviewWindow* old = show();
        // The QPointer goes null if the second showReport deletes the old window, which the check
        // below rules out.
        QPointer<ReportPreviewWindow> first(old);
        auto fewer = slipData(3);
        m_report->clear();
        buildSlip(*m_report, fewer.get());
        ReportPreviewWindow* second = show();
        QCOMPARE(second->pageCount(), 3);
        QVERIFY(first);
        QCOMPARE(first->pageCount(), 500);
        first->goToPage(400);
        first->view()->viewport()->repaint();
        // The old preview still reads from m_data, which outlives the rebuild, so page 400 reads
        // record 399.
        QVERIFY(m_data->touched.contains(399));
        delete first;
    }

    void modalPreviewReturnsWhenClosed()
    {
        m_report->previewOptions().modal = true;
        // Runs inside showReport's modal loop and closes the window, so that showReport can
        // return.
        QTimer::singleShot(0, [] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(window);
            QCOMPARE(window->objectName(), QStringLiteral("ReportPreviewWindow"));
            window->close();
        });
        m_report->showReport(true);
        QVERIFY(!m_report->previewWindow());
    }

private:
    ReportPreviewWindow* show()
    {
        m_report->showReport(true);
        auto* window = qobject_cast<ReportPreviewWindow*>(m_report->previewWindow());
        // Pending events are handled once the window is exposed, so pages are laid out and painted
        // before the checks run.
        if (window && QTest::qWaitForWindowExposed(window))
            QCoreApplication::processEvents();
        return window;
    }

    static QAction* action(QWidget* window, const char* name)
    {
        auto* a = window->findChild<QAction*>(QLatin1String(name));
        // qFatal stops the whole run rather than letting a missing action be dereferenced.
        if (!a)
            qFatal("no action %s", name);
        return a;
    }

    // Declared before m_report, so it is destroyed after the report that reads through it.
    std::unique_ptr<TracingDataSet> m_data;
    std::unique_ptr<Report> m_report;
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
