#include "widgets/PageProgress.h"

PageProgress::PageProgress(QWidget* parent, const QString& label, int total)
    : m_dialog(label, QStringLiteral("取消"), 0, total, parent)
{
    m_dialog.setObjectName(QStringLiteral("progressDialog"));
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(400);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_sinceUpdate.start();
}

PageStream::Progress PageProgress::callback()
{
    return [this](int done, int total) {
        // Updating lets the dialog handle a click on Cancel; a few times a second is enough.
        if (done == 1 || done == total || m_sinceUpdate.elapsed() >= 50) {
            m_dialog.setValue(done);
            m_sinceUpdate.restart();
        }
        return !m_dialog.wasCanceled();
    };
}
