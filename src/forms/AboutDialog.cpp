/*
 * A fixed-size, translucent about box: a picture and a glowing title centred in one row, with a
 * single default button beneath that closes the dialog. Everything is built and laid out in the
 * constructor, and the only handler belongs to the button.
 */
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
    , productImage(new QLabel(this))
    , titleLabel(new QLabel(QStringLiteral("澜栖工资打印系统"), this))
    , okButton(new QPushButton(QStringLiteral("Ok"), this))
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("关于 澜栖工资打印系统"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(362, 277);
    // 220/255 is about 0.86 opacity, so the window is slightly see-through.
    setWindowOpacity(220.0 / 255.0);
    setStyleSheet(QStringLiteral(
        "AboutDialog { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6fa6e6, stop:1 #2f66ad); }"
        "QPushButton { color: #1d3f6e; border: 1px solid #8fb2dd; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d7e6f8); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffbe8, stop:1 #ffe59a); }"
        "QPushButton:pressed { background: #f6c868; }"));

    productImage->setObjectName(QStringLiteral("bsPngImageView1"));
    productImage->setFixedSize(48, 48);
    productImage->setPixmap(Pictures::productPicture());

    titleLabel->setObjectName(QStringLiteral("bsSkinVistaGlowLabel1"));
    QFont title(QStringLiteral("微软雅黑"));
    title.setPixelSize(17);
    title.setBold(true);
    titleLabel->setFont(title);
    titleLabel->setAlignment(Qt::AlignCenter);
    // A white shadow with zero offset and a blur of 12 spreads evenly round the text, so it reads
    // as a glow rather than a cast shadow; the label owns the effect.
    auto* glow = new QGraphicsDropShadowEffect(titleLabel);
    glow->setColor(Qt::white);
    glow->setOffset(0, 0);
    glow->setBlurRadius(12);
    titleLabel->setGraphicsEffect(glow);

    okButton->setObjectName(QStringLiteral("bsSkinButton1"));
    okButton->setFixedSize(89, 25);
    QFont bold = okButton->font();
    bold.setBold(true);
    okButton->setFont(bold);
    // As the default button it is pressed by Enter anywhere in the dialog.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, Guard::wrap([this] { onOkClicked(); }));

    auto* head = new QHBoxLayout;
    head->addStretch(1);
    head->addWidget(productImage);
    head->addSpacing(12);
    head->addWidget(titleLabel);
    head->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    // Spare vertical space is shared 2:3 above and below the header row, so the picture and title
    // sit above the middle; e.g. 100 spare pixels give 40 above and 60 below.
    layout->addStretch(2);
    layout->addLayout(head);
    layout->addStretch(3);
    layout->addWidget(okButton, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
}

void AboutDialog::onOkClicked()
{
    close();
}
