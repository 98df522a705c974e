#include "app/Application.h"
#include "core/Errors.h"
#include "core/Fonts.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/DatabaseLocation.h"
#include "forms/LoginDialog.h"
#include "forms/ServerPasswordDialog.h"
#include "widgets/MessageBox.h"
#include "widgets/QtTranslations.h"
#include "widgets/ReportPreviewWindow.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("澜栖工资打印系统"));
    installQtTranslations();
    installFontSubstitutions();
    ReportPreviewWindow::install();
    Application::setFont(QFont(QStringLiteral("宋体"), 9));

    // Slips drawn in another face print, but their text may not copy or search right: say so at once.
    const QString fontWarning = Fonts::missingChineseFaceWarning();
    if (!fontWarning.isEmpty())
        MessageBox::plain(nullptr, fontWarning);

    // An office that keeps its data on a server says so beside the program or in the environment.
    QString server;
    try {
        server = DatabaseLocation::configuredServerUrl(programFolder());
    } catch (const AppError& e) {
        MessageBox::plain(nullptr, e.text());
        return 1;
    }
    Database database;
    LoginDialog loginDialog;
    if (!server.isEmpty()) {
        const QString connection = ServerSignIn::connect(server);
        if (connection.isEmpty())
            return 1;
        loginDialog.setServerConnection(connection);
    }
    loginDialog.show();
    const int code = app.exec();
    Session::user = SignInContext();
    Session::connectionString.clear();
    return code;
}
