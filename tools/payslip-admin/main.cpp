// payslip-admin: creates databases, adds users, digests passwords, exports, splits and mails slips without the GUI.
#include "AdminCommands.h"

#include "core/Errors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace {
// Qt's own notes (platform plugin, runtime folder) are no business of a command-line user.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "payslip-admin: %s\n", message.toLocal8Bit().constData());
}
} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    // The slip export draws text with fonts: it needs a GUI application, but never a display.
    const bool needsGui = argc > 1
        && (qstrcmp(argv[1], "slips") == 0 || qstrcmp(argv[1], "split") == 0 || qstrcmp(argv[1], "mail") == 0);
    if (needsGui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(needsGui ? new QGuiApplication(argc, argv)
                                                   : new QCoreApplication(argc, argv));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    try {
        return Admin::run(args);
    } catch (const AppError& e) {
        // One line: a Chinese sentence and the engine's own text stand side by side.
        QString text = e.text();
        std::fprintf(stderr, "payslip-admin: %s\n",
                     text.replace(QLatin1Char('\n'), QLatin1Char(' ')).toLocal8Bit().constData());
        return 2;
    }
}
