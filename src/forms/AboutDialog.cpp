#include "forms/AboutDialog.h"

#include "forms/Pictures.h"
#include "widgets/Guard.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
    , bsPngImageView1(new QLabel(this))
    , bsSkinVistaGlowLabel1(new QLabel(QStringLiteral("澜栖工资打印系统"), this))
    , bsSkinButton1(new QPushButton(QStringLiteral("Ok"), this))
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("关于 澜栖工资打印系统"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(362, 277);
    setWindowOpacity(220.0 / 255.0);
    setStyleSheet(QStringLiteral(
        "AboutDialog { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6fa6e6, stop:1 #2f66ad); }"
        "QPushButton { color: #1d3f6e; border: 1px solid #8fb2dd; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d7e6f8); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffbe8, stop:1 #ffe59a); }"
        "QPushButton:pressed { background: #f6c868; }"));

    bsPngImageView1->setObjectName(QStringLiteral("bsPngImageView1"));
    bsPngImageView1->setFixedSize(48, 48);
    bsPngImageView1->setPixmap(Pictures::productPicture());

    bsSkinVistaGlowLabel1->setObjectName(QStringLiteral("bsSkinVistaGlowLabel1"));
    QFont title(QStringLiteral("微软雅黑"));
    title.setPixelSize(17);
    title.setBold(true);
    bsSkinVistaGlowLabel1->setFont(title);
    bsSkinVistaGlowLabel1->setAlignment(Qt::AlignCenter);
    auto* glow = new QGraphicsDropShadowEffect(bsSkinVistaGlowLabel1);
    glow->setColor(Qt::white);
    glow->setOffset(0, 0);
    glow->setBlurRadius(12);
    bsSkinVistaGlowLabel1->setGraphicsEffect(glow);

    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setFixedSize(89, 25);
    QFont bold = bsSkinButton1->font();
    bold.setBold(true);
    bsSkinButton1->setFont(bold);
    bsSkinButton1->setDefault(true);
    connect(bsSkinButton1, &QPushButton::clicked, this, Guard::wrap([this] { bsSkinButton1Click(); }));

    auto* head = new QHBoxLayout;
    head->addStretch(1);
    head->addWidget(bsPngImageView1);
    head->addSpacing(12);
    head->addWidget(bsSkinVistaGlowLabel1);
    head->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(2);
    layout->addLayout(head);
    layout->addStretch(3);
    layout->addWidget(bsSkinButton1, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
}

void AboutDialog::bsSkinButton1Click()
{
    close();
}
