#pragma once

#include <QStringList>

class QPageLayout;
class QPrinter;

// The CUPS job options with `media` naming the paper in millimetres ("Custom.241x93mm"), in place of any
// media option already there; the other options stay as they were.
QStringList cupsOptionsWithMedia(const QStringList& options, const QPageLayout& sheet);

// Readies a printer for a run of report pages: the sheet as a page size defined in millimetres, the job's
// name, and on CUPS the media option of the paper.
void preparePrinter(QPrinter& printer, const QPageLayout& sheet, const QString& documentName);
