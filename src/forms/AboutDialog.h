#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* bsPngImageView1;
    QLabel* bsSkinVistaGlowLabel1;
    QPushButton* bsSkinButton1;

    void bsSkinButton1Click();
};
