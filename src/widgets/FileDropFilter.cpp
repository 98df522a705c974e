/*
 * Watches a widget for drags carrying a local file whose suffix is in the list, accepts them as a
 * copy and emits fileDropped with the path; other drags go on to the widget's own handling.
 */
#include "widgets/FileDropFilter.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

FileDropFilter::FileDropFilter(QWidget* target, const QStringList& suffixes)
    : QObject(target)
    , m_suffixes(suffixes)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QString FileDropFilter::acceptedFile(const QMimeData* data) const
{
    if (!data || !data->hasUrls())
        return QString();
    // URLs are tried in order, the suffix compared without case, and the first match wins.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && m_suffixes.contains(QFileInfo(url.toLocalFile()).suffix(), Qt::CaseInsensitive))
            return url.toLocalFile();
    return QString();
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Without an acceptable file the event falls through to the base filter, untouched.
        if (acceptedFile(drag->mimeData()).isEmpty())
            break;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = acceptedFile(drop->mimeData());
        if (path.isEmpty())
            break;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        emit fileDropped(path);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
