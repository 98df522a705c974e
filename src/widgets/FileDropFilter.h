#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

// Lets a widget take a file dropped on it from the file manager: a local file whose suffix is listed.
// The widget's own drag and drop is left alone for anything else.
class FileDropFilter : public QObject
{
    Q_OBJECT
public:
    FileDropFilter(QWidget* target, const QStringList& suffixes);

    // The first dropped local file with a listed suffix; empty when there is none.
    QString acceptedFile(const QMimeData* data) const;

signals:
    void fileDropped(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList m_suffixes;
};
