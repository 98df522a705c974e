#include "app/Application.h"
#include "app/UnitDM.h"
#include "common/UnitGlobal.h"
#include "forms/login/UnitLogin.h"
#include "toolkit/core/Fonts.h"
#include "toolkit/gui/ReportPreviewWindow.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("澜栖工资打印系统"));
    installFontSubstitutions();
    ReportPreviewWindow::install();
    Application::setFont(QFont(QStringLiteral("宋体"), 9));

    TDM dataModule;
    TFormLogin formLogin;
    formLogin.show();
    const int code = app.exec();
    CurrentUser = TUserInfo();
    DBConnectionString.clear();
    return code;
}
