#include "app/Application.h"
#include "core/Fonts.h"
#include "core/Session.h"
#include "db/Database.h"
#include "forms/LoginDialog.h"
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

    Database database;
    LoginDialog loginDialog;
    loginDialog.show();
    const int code = app.exec();
    Session::user = SignInContext();
    Session::connectionString.clear();
    return code;
}
