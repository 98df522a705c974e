/*
 * Declares the login dialog: a bare QDialog with an optional parent.
 */
#pragma once

#include <QDialog>

class TFormLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* parent = nullptr);
};
