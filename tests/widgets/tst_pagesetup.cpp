/*
 * Tests the page-setup dialog opened from the report preview's tool bar. Each test builds a
 * 5-record slip report and shows it in a non-modal preview. It drives the modal dialog from a
 * zero-delay timer, then checks the preview's page layout, its on-screen page width and the PDF
 * that export writes, read back through pdfinfo. The report's own prepared pages and any later
 * preview must keep the 241 × 93 mm slip paper.
 */
#include "ReportFixture.h"

#include "report/PreparedReport.h"
#include "widgets/PageSetupDialog.h"
#include "widgets/ReportPreviewView.h"
#include "widgets/ReportPreviewWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using DialogChange = std::function<void(PageSetupDialog*)>;
// Registers the std::function type with Qt's meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(DialogChange)

namespace {
// The full rect includes the margins, so this is the whole sheet in millimetres, as it lies.
QSizeF paperOf(const QPageLayout& layout)
{
    return layout.fullRect(QPageLayout::Millimeter).size();
}

// Allows 0.01 per side, so sizes that passed through another unit still match.
bool near(const QSizeF& a, const QSizeF& b, double by = 0.01)
{
    return qAbs(a.width() - b.width()) <= by && qAbs(a.height() - b.height()) <= by;
}

QString pdfInfo(const QString& path)
{
    return runTool(QStringLiteral("pdfinfo"), { path });
}
} // namespace

class TestPageSetup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ReportPreviewWindow::install(); }

    void init()
    {
        m_data = slipData(5);
        m_report = std::make_unique<Report>();
        m_report->previewOptions().modal = false;
        m_report->previewOptions().maximized = false;
        m_report->previewOptions().documentName = QStringLiteral("工资条 一月 2026年1月");
        buildSlip(*m_report, m_data.get());
    }

    void cleanup()
    {
        // The window is reached through the report, so it must be deleted before the report goes.
        delete m_report->previewWindow();
        m_report.reset();
    }

    // OK on an untouched dialog changes nothing: not the preview, not the PDF made after it.
    void acceptingUnchangedKeepsTheSlipPaper()
    {
        ReportPreviewWindow* window = show();
        const int width = window->view()->pageRect(0).width();
        // The dialog must open on the slip's own 241 × 93 mm portrait paper.
        runPageSetup(window, [](PageSetupDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("页面设置"));
            QCOMPARE(dialog->findChild<QDoubleSpinBox*>("widthSpin")->value(), 241.0);
            QCOMPARE(dialog->findChild<QDoubleSpinBox*>("heightSpin")->value(), 93.0);
            QVERIFY(dialog->findChild<QRadioButton*>("portraitRadio")->isChecked());
            QVERIFY(dialog->findChild<QComboBox*>("paperCombo")->currentText().contains(QStringLiteral("241 × 93")));
        });
        const QPageLayout layout = window->view()->report()->pageLayout(0);
        QVERIFY(near(paperOf(layout), QSizeF(241, 93)));
        QCOMPARE(layout.pageSize().definitionUnits(), QPageSize::Millimeter);
        QCOMPARE(window->view()->pageRect(0).width(), width);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slips.pdf"));
        QVERIFY(window->exportToPdf(path));
        const QString info = pdfInfo(path);
        // Points are millimetres times 72/25.4: 241 × 2.83465 = 683.15 and 93 × 2.83465 = 263.62.
        QVERIFY2(info.contains(QLatin1String("683.15 x 263.62 pts")), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("工资条 一月 2026年1月")), qPrintable(info));
    }

    // A change lays out this preview and what it prints; the report's own pages keep the slip paper.
    void changedPaperAppliesToThisPreviewOnly_data()
    {
        QTest::addColumn<DialogChange>("change");
        QTest::addColumn<QSizeF>("paper"); // mm, as it lies
        QTest::addColumn<QString>("points");
        // Each point string is the paper in mm times 72/25.4; for example, 200.25 mm gives 567.64
        // pts and 100 mm gives 283.46 pts.
        QTest::newRow("custom size") << DialogChange([](PageSetupDialog* d) {
            d->findChild<QDoubleSpinBox*>("widthSpin")->setValue(200.25);
            d->findChild<QDoubleSpinBox*>("heightSpin")->setValue(100);
            QCOMPARE(d->findChild<QComboBox*>("paperCombo")->currentText(), QStringLiteral("自定义"));
        }) << QSizeF(200.25, 100) << "567.64 x 283.46 pts";
        QTest::newRow("A4 from the list") << DialogChange([](PageSetupDialog* d) {
            auto* combo = d->findChild<QComboBox*>("paperCombo");
            // The entry is picked by the start of its text, so whatever follows "A4" in the list
            // does not matter.
            combo->setCurrentIndex(combo->findText(QStringLiteral("A4"), Qt::MatchStartsWith));
            QCOMPARE(d->findChild<QDoubleSpinBox*>("widthSpin")->value(), 210.0);
        }) << QSizeF(210, 297) << "595.28 x 841.89 pts";
        QTest::newRow("turned") << DialogChange([](PageSetupDialog* d) {
            // Turning swaps the sides: the width box now shows 93, and the paper lies 93 × 241.
            d->findChild<QRadioButton*>("landscapeRadio")->click();
            QCOMPARE(d->findChild<QDoubleSpinBox*>("widthSpin")->value(), 93.0);
        }) << QSizeF(93, 241) << "263.62 x 683.15 pts";
    }
    void changedPaperAppliesToThisPreviewOnly()
    {
        QFETCH(DialogChange, change);
        QFETCH(QSizeF, paper);
        QFETCH(QString, points);
        ReportPreviewWindow* window = show();
        // Page 3 is chosen first so the check below shows that the relayout keeps the reader's
        // place.
        window->goToPage(3);
        runPageSetup(window, change);

        QVERIFY(near(paperOf(window->view()->report()->pageLayout(4)), paper));
        // The width in pixels is mm × 3.77953 (96/25.4), scaled by the screen's dpi. For example,
        // 200.25 mm at 96 dpi gives 756.85, rounded to 757.
        QCOMPARE(window->view()->pageRect(0).width(),
                 qRound(paper.width() * 3.77953 * window->view()->logicalDpiX() / 96));
        QCOMPARE(window->currentPage(), 3);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("changed.pdf"));
        QVERIFY(window->exportToPdf(path));
        QVERIFY2(pdfInfo(path).contains(points), qPrintable(pdfInfo(path)));

        // The report's prepared pages, and a fresh preview opened from them, still hold the slip
        // paper; only this preview took the change.
        QVERIFY(near(paperOf(m_report->preparedPages()->pageLayout(0)), QSizeF(241, 93)));
        ReportPreviewWindow* next = show();
        QVERIFY(next != window);
        QVERIFY(near(paperOf(next->view()->report()->pageLayout(0)), QSizeF(241, 93)));
        delete window;
    }

    // Cancel, or OK after changing and changing back, leaves the preview as it was.
    void cancelKeepsThePaper()
    {
        ReportPreviewWindow* window = show();
        const auto pages = window->view()->report();
        runPageSetup(
            window,
            [](PageSetupDialog* d) {
                d->findChild<QDoubleSpinBox*>("widthSpin")->setValue(100);
                d->findChild<QDoubleSpinBox*>("widthSpin")->setValue(241);
                // Setting the width away and back leaves the dialog reporting no change, so it
                // weighs the values against where they started rather than counting edits.
                QVERIFY(!d->isChanged());
            },
            QDialogButtonBox::Ok);
        runPageSetup(
            window, [](PageSetupDialog* d) { d->findChild<QDoubleSpinBox*>("widthSpin")->setValue(100); },
            QDialogButtonBox::Cancel);
        // The preview still holds the same page set object, so neither the unchanged OK nor the
        // Cancel replaced it.
        QCOMPARE(window->view()->report(), pages);
    }

private:
    ReportPreviewWindow* show()
    {
        m_report->showReport(true);
        auto* window = qobject_cast<ReportPreviewWindow*>(m_report->previewWindow());
        // Pending events are handled once the window is exposed, so layout is done before anything
        // is measured. Returns null if the report's window is not a ReportPreviewWindow.
        if (window && QTest::qWaitForWindowExposed(window))
            QCoreApplication::processEvents();
        return window;
    }

    // Opens page setup from the tool bar, lets `act` work on the dialog, then presses `button`.
    void runPageSetup(ReportPreviewWindow* window, const DialogChange& act,
                      QDialogButtonBox::StandardButton button = QDialogButtonBox::Ok)
    {
        bool seen = false;
        // Triggering the action runs the modal dialog before it returns, so the checks are queued
        // to run inside the dialog's event loop. The lambda finishes before trigger() returns, so
        // the captured `seen` is still live.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<PageSetupDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // A failed check returns early: the dialog must close all the same.
            const auto close = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
            seen = true;
            act(dialog);
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
        });
        window->findChild<QAction*>("actionPageSetup")->trigger();
        // A QVERIFY inside the lambda leaves only the lambda, so `seen` shows whether the checks
        // ran at all.
        QVERIFY(seen);
    }

    // Declared before m_report, so it is destroyed after the report that reads from it.
    std::unique_ptr<TracingDataSet> m_data;
    std::unique_ptr<Report> m_report;
};

QTEST_MAIN(TestPageSetup)
#include "tst_pagesetup.moc"
