#pragma once

#include "report/PageStream.h"

#include <QElapsedTimer>
#include <QProgressDialog>

// The progress box of printing and export. Its Cancel stops the run after the page being painted.
class PageProgress
{
public:
    PageProgress(QWidget* parent, const QString& label, int total);

    PageStream::Progress callback();
    QProgressDialog& dialog() { return m_dialog; }

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceUpdate;
};
