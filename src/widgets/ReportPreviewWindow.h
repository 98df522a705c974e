#pragma once

#include "report/ReportPreviewOptions.h"

#include <QDialog>
#include <functional>
#include <memory>

class PreparedReport;
class QAction;
class QComboBox;
class QLabel;
class QToolBar;
class QLineEdit;
class QPageLayout;
class QPrinter;
class QSpinBox;
class QTimer;
class ReportCheck;
class ReportPreviewView;

// The report's preview window: pages, navigation, zoom, find, print, PDF export and page setup.
// The dialogs (print, file, page setup) are only the entry points; the work behind them is reachable
// without them: printTo, exportToPdf, applyPageLayout.
class ReportPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    ReportPreviewWindow(std::shared_ptr<PreparedReport> report, const ReportPreviewOptions& options,
                        QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    // Makes Report::ShowReport open this window: modal (returns when closed) or left open.
    static void install();

    ReportPreviewView* view() const { return m_view; }
    int pageCount() const;
    int currentPage() const; // from 1; 0 when there are no pages
    void goToPage(int number);
    double zoom() const;
    void setZoom(double zoom);

    // The next page holding the text after the current one, from the start again after the last; the
    // current page itself when the text is new. False when no page holds it, or when the clerk cancelled
    // a long search in its progress box (findCancelled()).
    bool find(const QString& text);
    bool findCancelled() const { return m_findCancelled; }

    // With a progress box whose Cancel stops the run; false when cancelled.
    bool exportToPdf(const QString& path, int from = 1, int to = 0);
    // Honours the printer's page range (all, from-to, current page).
    bool printTo(QPrinter& printer);
    // For this window only: the report's own pages keep their paper for the next preview.
    void applyPageLayout(const QPageLayout& layout);
    QString documentName() const { return m_documentName; }

    // The line above the pages naming what would not print whole; empty when all is well. The pages
    // are checked in the background; finishCheck reads the rest at once.
    QString warningText() const;
    void finishCheck();

public slots:
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void findNext();
    void print();
    void exportPdf();
    void pageSetup();

private:
    QAction* addAction(const QString& name, const QString& text, const QIcon& icon,
                       const std::function<void()>& handler, const QKeySequence& shortcut = QKeySequence());
    QToolBar* buildToolBar(const ReportPreviewOptions& options);
    void updateControls();
    QPrinter& printer();
    void startCheck();
    void showWarning();

    std::shared_ptr<PreparedReport> m_report;
    ReportPreviewView* m_view;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QString m_lastFind;
    bool m_findCancelled = false;
    QString m_documentName;
    std::unique_ptr<QPrinter> m_printer;
    QLabel* m_warning = nullptr;
    std::unique_ptr<ReportCheck> m_check;
    QTimer* m_checkTimer = nullptr;
};
