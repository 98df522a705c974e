#include "widgets/PrinterSetup.h"

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>

namespace {
// Qt's CUPS engine reads extra job options from this property (PPK_CupsOptions): name, value, name, value...
const auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString millimetres(double mm)
{
    QString text = QString::number(mm, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QPageSize paperInMillimetres(const QPageSize& size)
{
    return QPageSize(size.size(QPageSize::Millimeter), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}
} // namespace

QStringList cupsOptionsWithMedia(const QStringList& options, const QPageLayout& sheet)
{
    QStringList result;
    for (int i = 0; i + 1 < options.size(); i += 2) {
        if (options[i].compare(QLatin1String("media"), Qt::CaseInsensitive) != 0)
            result << options[i] << options[i + 1];
    }
    // The paper as defined, not as it lies: Qt adds CUPS's own landscape option for a turned page.
    const QSizeF mm = paperInMillimetres(sheet.pageSize()).definitionSize();
    result << QStringLiteral("media")
           << QStringLiteral("Custom.%1x%2mm").arg(millimetres(mm.width()), millimetres(mm.height()));
    return result;
}

void preparePrinter(QPrinter& printer, const QPageLayout& sheet, const QString& documentName)
{
    printer.setDocName(documentName);
    // After a change of printer Qt's CUPS engine keeps the paper in whole points; set it anew in millimetres.
    printer.setPageLayout(
        QPageLayout(paperInMillimetres(sheet.pageSize()), sheet.orientation(), QMarginsF(), QPageLayout::Millimeter));
    // Pages are placed from the paper's corner; the printer's own margins are not ours to add.
    printer.setFullPage(true);
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        QPrintEngine* engine = printer.printEngine();
        engine->setProperty(CupsOptionsKey,
                            cupsOptionsWithMedia(engine->property(CupsOptionsKey).toStringList(), sheet));
    }
}
