#include "widgets/ClockPane.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

ClockPane::ClockPane(QWidget* parent)
    : QLabel(parent)
    , m_timer(new QTimer(this))
{
    setFixedWidth(150);
    setAlignment(Qt::AlignCenter);
    setText(now());
    // Twice a second, so the seconds never lag a whole second behind.
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] { setText(now()); });
    m_timer->start();
}

QString ClockPane::now()
{
    const QLocale locale = QLocale::system();
    const QDateTime t = QDateTime::currentDateTime();
    // The long time format carries the seconds; its time-zone name does not fit the pane.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat = timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b"))).trimmed();
    return locale.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(t.time(), timeFormat);
}
