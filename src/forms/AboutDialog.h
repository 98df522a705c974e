/*
 * Declares the about dialog, with three widget pointers and a button handler as public members.
 */
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* bsPngImageView1;
    QLabel* bsSkinVistaGlowLabel1;
    QPushButton* bsSkinButton1;

    void bsSkinButton1Click();
};
