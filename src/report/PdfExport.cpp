#include "report/PdfExport.h"

#include "core/Errors.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QSaveFile>

PdfExport::PdfExport(const PreparedReport& report)
    : m_stream(report)
{
}

bool PdfExport::exportTo(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    bool done = false;
    {
        QPdfWriter writer(&file);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setTitle(m_title);
        done = m_stream.run(writer);
    }
    if (!done) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        throw AppError(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    return true;
}
