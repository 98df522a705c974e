#include "app/Application.h"
#include "core/Fonts.h"
#include "core/Session.h"
#include "db/Database.h"
#include "forms/LoginDialog.h"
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

    Database database;
    LoginDialog loginDialog;
    loginDialog.show();
    const int code = app.exec();
    Session::user = SignInContext();
    Session::connectionString.clear();
    return code;
}
