/*
 * Builds the login dialog with only its parent set; it has no widgets.
 */
#include "forms/login/UnitLogin.h"

TFormLogin::TFormLogin(QWidget* parent)
    : QDialog(parent)
{
}
