/*
 * Builds the preview dialog around a ReportPreviewView: a toolbar assembled from the option flags,
 * a warning line above the pages, and handlers for navigation, zoom, find, printing, PDF export
 * and page setup. The view works in page indexes from 0 and owns the zoom, while this dialog
 * speaks in page numbers from 1. After each change, updateControls brings the spin box, the zoom
 * text and the enabled actions into line with the view. A ReportCheck reads the pages slice by
 * slice on a zero-interval timer, refreshing the warning line after each slice. applyPageLayout
 * swaps in a copied PreparedReport and restarts that check, and install registers the factory
 * Report uses to open this window.
 */
#include "widgets/ReportPreviewWindow.h"

#include "core/Fonts.h"
#include "report/PdfExport.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/ReportCheck.h"
#include "report/ReportSearch.h"
#include "widgets/Guard.h"
#include "widgets/MessageBox.h"
#include "widgets/PageProgress.h"
#include "widgets/PageSetupDialog.h"
#include "widgets/PrinterSetup.h"
#include "widgets/ReportPreviewView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Preset zoom factors in ascending order. zoomIn and zoomOut step through them in that order, and
// the combo box lists them as rounded percentages, so 0.75 shows as 75%.
const double ZoomSteps[] = { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0 };
// These two texts serve both as combo items and as action captions; the combo handler recognises
// the fit entries only by comparing its current text against them.
const QString FitWidthText = QStringLiteral("页宽");
const QString FitPageText = QStringLiteral("整页");
// Pages ReportCheck reads per timer tick; control returns to the event loop between slices.
constexpr int CheckedPagesPerSlice = 2000;
} // namespace

// An empty documentName in the options falls back to a fixed default, which is later used as the
// PDF title and handed to preparePrinter.
ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<PreparedReport> report, const ReportPreviewOptions& options,
                                         QWidget* parent)
    : QDialog(parent)
    , m_report(std::move(report))
    , m_view(new ReportPreviewView(this))
    , m_documentName(options.documentName.isEmpty() ? QStringLiteral("工资条") : options.documentName)
{
    setObjectName(QStringLiteral("ReportPreviewWindow"));
    setWindowTitle(QStringLiteral("预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    resize(1000, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildToolBar adds the bar to this dialog's layout itself, so the order top to bottom is bar,
    // warning label, view.
    QToolBar* bar = buildToolBar(options);
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("fitWarningLabel"));
    m_warning->setWordWrap(true);
    // Plain text, so that names quoted in a check message are shown as typed rather than read as
    // markup.
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #8a1c1c; padding: 4px 8px; }"));
    m_warning->hide();
    layout->addWidget(m_warning);
    layout->addWidget(m_view, 1);

    // Connected before setZoom and setReport, so that any page or zoom signal those calls emit
    // already reaches updateControls; the explicit call below covers the case where nothing is
    // emitted.
    connect(m_view, &ReportPreviewView::currentPageChanged, this, &ReportPreviewWindow::updateControls);
    connect(m_view, &ReportPreviewView::zoomChanged, this, &ReportPreviewWindow::updateControls);
    m_view->setZoom(options.zoom);
    m_view->setReport(m_report);
    updateControls();
    // Wide enough for every button, with the page count in its label and in the fonts and style the
    // buttons show with, where the screen allows: none hides behind the overflow arrow.
    ensurePolished();
    // Invalidating makes the bar's size hint be computed again after polishing, not taken from a
    // cached value.
    bar->layout()->invalidate();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() : width();
    // The width only grows. The lower bound is the current width, and the upper bound is the
    // screen's available width, or the current width when that is larger. For example, with width
    // 1000 and bar hint 1180, the wish is 1196: a 1920 screen gives 1196 and an 1100 screen gives
    // 1100.
    resize(qBound(width(), bar->sizeHint().width() + 16, qMax(width(), room)), height());
    // Started last, once the view holds the report; the first slice runs only after control
    // returns to the event loop.
    startCheck();
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

void ReportPreviewWindow::startCheck()
{
    // A fresh checker replaces any earlier one. showWarning runs at once so that the line reflects
    // the new checker before any slice has been read.
    m_check = std::make_unique<ReportCheck>(*m_report);
    showWarning();
    // Pages are read a slice at a time so that the preview stays usable over 100,000 slips.
    if (!m_checkTimer) {
        m_checkTimer = new QTimer(this);
        m_checkTimer->setInterval(0);
        connect(m_checkTimer, &QTimer::timeout, this, [this] {
            // The loop ends when checkMorePages returns false; the warning is refreshed after
            // every slice, including that last one.
            if (!m_check->checkMorePages(CheckedPagesPerSlice))
                m_checkTimer->stop();
            showWarning();
        });
    }
    m_checkTimer->start();
}

void ReportPreviewWindow::finishCheck()
{
    // Stops the sliced reading before checkAllPages reads the rest synchronously, then shows the
    // final message.
    if (m_checkTimer)
        m_checkTimer->stop();
    m_check->checkAllPages();
    showWarning();
}

QString ReportPreviewWindow::warningText() const
{
    // Reads the label back, so the result is whatever showWarning last set.
    return m_warning->text();
}

void ReportPreviewWindow::showWarning()
{
    QStringList lines;
    // The font warning comes first and the check's message second, one per line; either one may be
    // absent.
    const QString fonts = Fonts::missingChineseFaceWarning();
    if (!fonts.isEmpty())
        lines << fonts;
    if (!m_check->message().isEmpty())
        lines << m_check->message();
    const QString text = lines.join(QLatin1Char('\n'));
    // The text is set only when it changed, so a tick that found nothing new does not rewrap the
    // label.
    if (text != m_warning->text())
        m_warning->setText(text);
    // The label is hidden exactly when both sources are empty.
    m_warning->setVisible(!text.isEmpty());
}

void ReportPreviewWindow::install()
{
    // The window is parented to the active window. The handler returns the window when it stays
    // open, and null after a modal run, because by then the window has been deleted.
    Report::setPreviewHandler([](Report& report) -> QObject* {
        const ReportPreviewOptions options = report.previewOptions();
        auto* window = new ReportPreviewWindow(report.preparedPages(), options, QApplication::activeWindow());
        if (options.maximized)
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
        if (options.modal) {
            // The unique_ptr deletes the window once exec returns, also if exec throws.
            std::unique_ptr<ReportPreviewWindow> owned(window);
            owned->exec();
            return nullptr;
        }
        // A window left open deletes itself when closed.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    });
}

QAction* ReportPreviewWindow::addAction(const QString& name, const QString& text, const QIcon& icon,
                                        const std::function<void()>& handler, const QKeySequence& shortcut)
{
    auto* action = new QAction(icon, text, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, Guard::wrap(handler));
    // Registering the action on the dialog as well as on the bar lets its shortcut fire with focus
    // anywhere in the dialog, even when the button has moved into the bar's overflow menu.
    QWidget::addAction(action);
    return action;
}

QToolBar* ReportPreviewWindow::buildToolBar(const ReportPreviewOptions& options)
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout()->addWidget(bar);
    QStyle* s = style();
    using B = ReportPreviewOptions;

    // Each optional group is gated by a flag in options.buttons; only Close at the end is added
    // unconditionally.
    if (options.buttons & B::Print)
        bar->addAction(addAction(
            QStringLiteral("actionPrint"), QStringLiteral("打印"), QIcon::fromTheme(QStringLiteral("document-print")),
            [this] { print(); }, QKeySequence::Print));
    if (options.buttons & B::Export)
        bar->addAction(addAction(
            QStringLiteral("actionExportPdf"), QStringLiteral("导出 PDF"), s->standardIcon(QStyle::SP_DialogSaveButton),
            [this] { exportPdf(); }, QKeySequence::Save));
    // Distribute has no flag: its button appears only when a handler is supplied, and that handler
    // is connected as given.
    if (options.distribute)
        bar->addAction(addAction(QStringLiteral("actionDistribute"), QStringLiteral("分发工资条"),
                                 s->standardIcon(QStyle::SP_DirOpenIcon), options.distribute));
    if (options.buttons & B::PageSetup)
        bar->addAction(addAction(QStringLiteral("actionPageSetup"), QStringLiteral("页面设置"),
                                 s->standardIcon(QStyle::SP_FileDialogDetailedView), [this] { pageSetup(); }));
    if (options.buttons & B::Zoom) {
        bar->addSeparator();
        bar->addAction(addAction(
            QStringLiteral("actionZoomOut"), QStringLiteral("缩小"), QIcon::fromTheme(QStringLiteral("zoom-out")),
            [this] { zoomOut(); }, QKeySequence::ZoomOut));
        m_zoomBox = new QComboBox(bar);
        m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
        m_zoomBox->setEditable(true);
        for (double step : ZoomSteps)
            m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(step * 100)));
        m_zoomBox->addItem(FitWidthText);
        m_zoomBox->addItem(FitPageText);
        // textActivated fires when an item is picked or Enter is pressed in the edit field. A
        // typed " 120 % " parses to 120 and sets zoom 1.2. Text that does not parse, or gives 0 or
        // less, leaves the zoom unchanged, and updateControls then writes the current percentage
        // back.
        connect(m_zoomBox, &QComboBox::textActivated, this, Guard::wrap([this] {
                    const QString text = m_zoomBox->currentText();
                    if (text == FitWidthText)
                        return fitWidth();
                    if (text == FitPageText)
                        return fitPage();
                    bool ok = false;
                    const double percent = QString(text).remove(QLatin1Char('%')).trimmed().toDouble(&ok);
                    if (ok && percent > 0)
                        setZoom(percent / 100);
                    updateControls();
                }));
        bar->addWidget(m_zoomBox);
        bar->addAction(addAction(
            QStringLiteral("actionZoomIn"), QStringLiteral("放大"), QIcon::fromTheme(QStringLiteral("zoom-in")),
            [this] { zoomIn(); }, QKeySequence::ZoomIn));
        bar->addAction(addAction(QStringLiteral("actionFitWidth"), FitWidthText, QIcon(), [this] { fitWidth(); }));
        bar->addAction(addAction(QStringLiteral("actionFitPage"), FitPageText, QIcon(), [this] { fitPage(); }));
    }
    if (options.buttons & B::Find) {
        bar->addSeparator();
        m_findEdit = new QLineEdit(bar);
        m_findEdit->setObjectName(QStringLiteral("findEdit"));
        m_findEdit->setPlaceholderText(QStringLiteral("查找"));
        // Room for a name or an amount however many pages there are: the bar moves what does not fit
        // into its overflow menu rather than squeeze the box.
        m_findEdit->setMinimumWidth(m_findEdit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 14);
        m_findEdit->setMaximumWidth(qMax(160, m_findEdit->minimumWidth()));
        connect(m_findEdit, &QLineEdit::returnPressed, this, Guard::wrap([this] { findNext(); }));
        bar->addWidget(m_findEdit);
        bar->addAction(addAction(
            QStringLiteral("actionFind"), QStringLiteral("查找"), QIcon::fromTheme(QStringLiteral("edit-find")),
            [this] { findNext(); }, QKeySequence::Find));
    }
    if (options.buttons & B::Navigator) {
        bar->addSeparator();
        bar->addAction(addAction(QStringLiteral("actionFirstPage"), QStringLiteral("首页"),
                                 s->standardIcon(QStyle::SP_MediaSkipBackward), [this] { firstPage(); }));
        bar->addAction(addAction(QStringLiteral("actionPriorPage"), QStringLiteral("上一页"),
                                 s->standardIcon(QStyle::SP_MediaSeekBackward), [this] { priorPage(); }));
        m_pageBox = new QSpinBox(bar);
        m_pageBox->setObjectName(QStringLiteral("pageNumberBox"));
        // Without keyboard tracking, valueChanged waits for Enter or focus loss, so typing 123
        // goes straight to page 123 rather than through pages 1 and 12.
        m_pageBox->setKeyboardTracking(false);
        m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        m_pageBox->setAlignment(Qt::AlignRight);
        // The value is a page number from 1; goToPage converts it to the view's index from 0.
        connect(m_pageBox, &QSpinBox::valueChanged, this, Guard::wrap([this] { goToPage(m_pageBox->value()); }));
        bar->addWidget(m_pageBox);
        m_pageCountLabel = new QLabel(bar);
        m_pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));
        bar->addWidget(m_pageCountLabel);
        bar->addAction(addAction(QStringLiteral("actionNextPage"), QStringLiteral("下一页"),
                                 s->standardIcon(QStyle::SP_MediaSeekForward), [this] { nextPage(); }));
        bar->addAction(addAction(QStringLiteral("actionLastPage"), QStringLiteral("末页"),
                                 s->standardIcon(QStyle::SP_MediaSkipForward), [this] { lastPage(); }));
    }
    bar->addSeparator();
    bar->addAction(addAction(QStringLiteral("actionClose"), QStringLiteral("关闭"),
                             s->standardIcon(QStyle::SP_DialogCloseButton), [this] { close(); }));
    return bar;
}

void ReportPreviewWindow::updateControls()
{
    const int count = pageCount();
    const bool any = count > 0;
    if (m_pageBox) {
        // Signals are blocked so that setting the range and value does not call goToPage back.
        const QSignalBlocker block(m_pageBox);
        // With no pages the range is 0 to 0, so that currentPage's 0 fits; otherwise it is 1 to
        // count.
        m_pageBox->setRange(any ? 1 : 0, count);
        m_pageBox->setValue(currentPage());
        m_pageBox->setEnabled(any);
        m_pageCountLabel->setText(QStringLiteral(" / %1 ").arg(count));
    }
    if (m_zoomBox) {
        const QSignalBlocker block(m_zoomBox);
        // Shown rounded, so a zoom of 1.234 reads 123%.
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(zoom() * 100)));
    }
    const int current = currentPage();
    // Actions are looked up by object name; an action the options left off the bar is simply not
    // found and skipped.
    const auto enable = [this](const char* name, bool on) {
        if (auto* action = findChild<QAction*>(QLatin1String(name)))
            action->setEnabled(on);
    };
    enable("actionPrint", any);
    enable("actionExportPdf", any);
    enable("actionFind", any);
    // current counts from 1. On page 5 of 5, first and prior are enabled, while next and last are
    // off.
    enable("actionFirstPage", any && current > 1);
    enable("actionPriorPage", any && current > 1);
    enable("actionNextPage", any && current < count);
    enable("actionLastPage", any && current < count);
    if (m_findEdit)
        m_findEdit->setEnabled(any);
}

int ReportPreviewWindow::pageCount() const
{
    return m_view->pageCount();
}

int ReportPreviewWindow::currentPage() const
{
    // The view's -1 for no pages becomes 0 here.
    return m_view->currentPage() + 1;
}

void ReportPreviewWindow::goToPage(int number)
{
    // The controls are refreshed here as well as through the view's currentPageChanged connection.
    m_view->setCurrentPage(number - 1);
    updateControls();
}

void ReportPreviewWindow::firstPage()
{
    goToPage(1);
}

void ReportPreviewWindow::priorPage()
{
    goToPage(currentPage() - 1);
}

void ReportPreviewWindow::nextPage()
{
    goToPage(currentPage() + 1);
}

void ReportPreviewWindow::lastPage()
{
    goToPage(pageCount());
}

double ReportPreviewWindow::zoom() const
{
    return m_view->zoom();
}

void ReportPreviewWindow::setZoom(double zoom)
{
    m_view->setZoom(zoom);
}

void ReportPreviewWindow::zoomIn()
{
    // Picks the first preset above the current zoom by more than 1e-6, so a zoom sitting on a
    // preset moves past it despite rounding. A typed 1.2 goes to 1.5; at 4.0 or more, nothing
    // happens.
    for (double step : ZoomSteps)
        if (step > zoom() + 1e-6)
            return setZoom(step);
}

void ReportPreviewWindow::zoomOut()
{
    // Mirror of zoomIn from the largest preset down: 1.2 goes to 1.0, and at 0.25 or less nothing
    // happens.
    for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it)
        if (*it < zoom() - 1e-6)
            return setZoom(*it);
}

void ReportPreviewWindow::fitWidth()
{
    m_view->fitWidth();
}

void ReportPreviewWindow::fitPage()
{
    m_view->fitPage();
}

bool ReportPreviewWindow::find(const QString& text)
{
    // Reset first, so a call that returns early never reports an earlier cancellation.
    m_findCancelled = false;
    if (text.isEmpty() || pageCount() == 0)
        return false;
    // Repeating the last text, ignoring case, means "find next" and starts after the current page;
    // new text starts on the current page itself.
    const bool again = text.compare(m_lastFind, Qt::CaseInsensitive) == 0;
    m_lastFind = text;
    const ReportSearch search(*m_report);
    // A long search shows how far it got and can be stopped; a short one shows nothing.
    std::unique_ptr<PageProgress> progress;
    QElapsedTimer clock;
    clock.start();
    // Progress callback: during the first 200 ms it returns true and shows nothing. After that it
    // creates the progress box once and forwards each call to it, returning the box's answer to
    // the search.
    const auto report = [&](int done, int total) {
        if (!progress && clock.elapsed() < 200)
            return true;
        if (!progress)
            progress = std::make_unique<PageProgress>(this, QStringLiteral("正在查找…"), total);
        return progress->callback()(done, total);
    };
    // On index 4 with the same text again, the search starts at index 5. If nothing matches from
    // there on, a second pass starts at 0; that pass is skipped when the first one already began
    // at 0.
    const int from = m_view->currentPage() + (again ? 1 : 0);
    int page = search.find(text, from, true, Qt::CaseInsensitive, report);
    if (page == -1 && from > 0)
        page = search.find(text, 0, true, Qt::CaseInsensitive, report);
    // Cancelled is a result distinct from -1; on cancel the highlight and the page stay as they
    // were.
    m_findCancelled = page == ReportSearch::Cancelled;
    if (m_findCancelled)
        return false;
    // The highlight is cleared when nothing matched, so an earlier highlight does not linger.
    m_view->setHighlight(page < 0 ? QString() : text);
    if (page < 0)
        return false;
    // page is an index from 0, while goToPage takes a number from 1.
    goToPage(page + 1);
    return true;
}

void ReportPreviewWindow::findNext()
{
    if (!m_findEdit)
        return;
    // With the box empty, it receives focus instead of a search running.
    if (m_findEdit->text().isEmpty()) {
        m_findEdit->setFocus();
        return;
    }
    // The not-found message appears only when the search ran to the end; a cancel stays silent.
    if (!find(m_findEdit->text()) && !m_findCancelled)
        MessageBox::information(this, QStringLiteral("找不到“%1”。").arg(m_findEdit->text()));
}

bool ReportPreviewWindow::exportToPdf(const QString& path, int from, int to)
{
    PdfExport exporter(*m_report);
    exporter.setRange(from, to);
    exporter.setTitle(m_documentName);
    // A to of 0 or less means the last page. With from 3, to 0 and 10 pages, the progress box
    // counts 8 pages.
    const int total = (to <= 0 ? pageCount() : to) - from + 1;
    PageProgress progress(this, QStringLiteral("正在导出 PDF…"), total);
    exporter.setProgress(progress.callback());
    return exporter.exportTo(path);
}

void ReportPreviewWindow::exportPdf()
{
    // The dialog adds the suffix itself, so that its overwrite question sees the final name.
    QFileDialog dialog(this, QStringLiteral("导出 PDF"), QStringLiteral("工资条.pdf"),
                       QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // On cancel, or when no file is chosen, nothing is exported.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The defaults export the whole report: from 1, and to 0 for the last page.
    exportToPdf(dialog.selectedFiles().first());
}

bool ReportPreviewWindow::printTo(QPrinter& printer)
{
    // The default is every page. A PageRange with a positive fromPage narrows the run, with its
    // end capped at the page count, so 3–50 on 20 pages prints 3–20. CurrentPage prints only the
    // shown page.
    int from = 1;
    int to = pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        to = qMin(printer.toPage(), pageCount());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = currentPage();
    }
    // Printing to a file goes the export's way: a cancelled run must not leave a truncated PDF behind.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return exportToPdf(printer.outputFileName(), from, to);
    // Pages are placed from the paper's corner (full page); the dialog may have changed the printer, and with
    // it Qt's idea of the paper.
    PageStream stream(*m_report);
    stream.setRange(from, to);
    // The printer is set up from the sheet of the first printed page (index from − 1); this is
    // skipped when that page does not exist.
    if (from >= 1 && from <= pageCount())
        preparePrinter(printer, stream.sheet(from - 1), m_documentName);
    PageProgress progress(this, QStringLiteral("正在打印…"), to - from + 1);
    stream.setProgress(progress.callback());
    // The stream gets a callback that aborts the print job.
    return stream.run(printer, [&printer] { printer.abort(); });
}

QPrinter& ReportPreviewWindow::printer()
{
    // Created once at high resolution and kept, so choices made in the print dialog carry over to
    // the next print; each call prepares it again for the current page's sheet.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (pageCount() > 0)
        preparePrinter(*m_printer, PageStream(*m_report).sheet(m_view->currentPage()), m_documentName);
    return *m_printer;
}

void ReportPreviewWindow::print()
{
    QPrinter& p = printer();
    QPrintDialog dialog(&p, this);
    // Both options are offered; printTo later reads from the printer which range was chosen.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(p);
}

void ReportPreviewWindow::pageSetup()
{
    // With no pages there is no current page layout to edit.
    if (pageCount() == 0)
        return;
    PageSetupDialog dialog(m_report->pageLayout(m_view->currentPage()), this);
    // If the dialog is cancelled or nothing changed, the pages are left as they are and no
    // relayout happens.
    if (dialog.exec() != QDialog::Accepted || !dialog.isChanged())
        return;
    applyPageLayout(dialog.pageLayout());
}

void ReportPreviewWindow::applyPageLayout(const QPageLayout& layout)
{
    // A copy of the pages: the report shares its own with the next preview built on top of them.
    const int current = m_view->currentPage();
    // The copy is taken from the current pages, so a second page setup builds on the first.
    auto pages = std::make_shared<PreparedReport>(*m_report);
    pages->setPageLayout(layout);
    m_report = std::move(pages);
    m_view->setReport(m_report);
    m_view->setCurrentPage(current);
    updateControls();
    // The check starts over, since its findings were made against the previous paper.
    startCheck();
}
