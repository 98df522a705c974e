/*
 * A translucent change-password dialog with three password edits and two buttons at fixed
 * positions, faded in each time it is shown. Confirm validates in order: all filled, each
 * digestible, the old digest equal to Session::user.passwordDigest, and the new entry equal to its
 * confirmation. It then updates the row through the shared Database query, and only after that
 * copies the new digest into Session::user. Cancel just closes.
 */
#include "forms/ChangePasswordDialog.h"

#include "core/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "widgets/Guard.h"
#include "widgets/MessageBox.h"
#include "widgets/SkinButton.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>

namespace {
// 220/255 is about 0.86; it is the opacity set in the constructor and the end value of the
// fade-in.
constexpr qreal Translucency = 220.0 / 255.0;
} // namespace

ChangePasswordDialog::ChangePasswordDialog(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SettingForm"));
    setWindowTitle(QStringLiteral("关于 澜栖工资打印系统"));
    setFixedSize(362, 277);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setStyleSheet(QStringLiteral("ChangePasswordDialog { background: #eef3fa; }"));

    const auto makeLabel = [this](const char* name, const QString& caption, const QRect& geometry) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(geometry);
        QFont face(QStringLiteral("微软雅黑"));
        face.setPixelSize(16);
        label->setFont(face);
        auto* shadow = new QGraphicsDropShadowEffect(label);
        shadow->setOffset(1, 1);
        shadow->setBlurRadius(2);
        shadow->setColor(QColor(0, 0, 0, 90));
        label->setGraphicsEffect(shadow);
    };
    makeLabel("AALabel10", QStringLiteral("原密码"), QRect(82, 54, 50, 23));
    makeLabel("AALabel1", QStringLiteral("新密码"), QRect(82, 94, 50, 23));
    makeLabel("AALabel2", QStringLiteral("确认新密码"), QRect(50, 134, 82, 23));

    const auto makeButton = [this](const char* name, const QString& caption, int left) {
        // Enter in an edit confirms nothing: only a pressed button acts.
        auto* button = new SkinButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, 208, 89, 25);
        return button;
    };
    const auto makeEdit = [this](const char* name, int top) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(152, top, 121, 21);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    m_confirm = makeButton("bsSkinButton1", QStringLiteral("确认"), 72);
    m_old = makeEdit("bsSkinPasswordEdit_Old", 56);
    m_new = makeEdit("bsSkinPasswordEdit_New", 96);
    m_confirmNew = makeEdit("bsSkinPasswordEdit_New2", 136);
    m_cancel = makeButton("bsSkinButton2", QStringLiteral("取消"), 192);
    connect(m_confirm, &QPushButton::clicked, this, Guard::wrap([this] { onConfirmClicked(); }));
    connect(m_cancel, &QPushButton::clicked, this, Guard::wrap([this] { onCancelClicked(); }));

    // Tab runs confirm, old, new, confirm-new, cancel; focus starts on the confirm button, so the
    // first Tab leads into the old-password edit.
    setTabOrder(m_confirm, m_old);
    setTabOrder(m_old, m_new);
    setTabOrder(m_new, m_confirmNew);
    setTabOrder(m_confirmNew, m_cancel);
    m_confirm->setFocus();

    // Centred on the primary screen's available area; with no primary screen the dialog keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowOpacity(Translucency);
}

void ChangePasswordDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each show makes a new animation, parented to the dialog and deleted when it stops, taking
    // opacity from 0 up to Translucency over 200 ms.
    auto* fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
    fadeIn->setDuration(200);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(Translucency);
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}

void ChangePasswordDialog::onConfirmClicked()
{
    if (m_old->text().isEmpty() || m_new->text().isEmpty() || m_confirmNew->text().isEmpty()) {
        MessageBox::information(this, QStringLiteral("请填写所有内容！"));
        return;
    }
    // All three entries pass passwordDigestible before any digest is taken; the first refused one
    // stops with a single message.
    for (const QLineEdit* edit : { m_old, m_new, m_confirmNew }) {
        if (!passwordDigestible(edit->text())) {
            MessageBox::information(this, PasswordCharactersRefused);
            return;
        }
    }
    // The old password is verified before the two new entries are compared, so a wrong old
    // password is reported even when the new ones also differ.
    if (digestPassword(m_old->text()) != Session::user.passwordDigest) {
        MessageBox::information(this, QStringLiteral("原密码不正确！"));
        return;
    }
    if (m_new->text() != m_confirmNew->text()) {
        MessageBox::information(this, QStringLiteral("两次输入的新密码不一致！"));
        return;
    }
    const QString digest = digestPassword(m_new->text());
    // No row with the user's employeeId means nothing was stored: that is no success.
    if (storePassword(digest) == 0) {
        MessageBox::information(this, QStringLiteral("修改密码失败：找不到当前用户的记录！"));
        return;
    }
    // The session digest changes only after the update reached a row, so a failed store leaves the
    // session on the old digest.
    Session::user.passwordDigest = digest;
    MessageBox::information(this, QStringLiteral("修改密码成功！"));
}

int ChangePasswordDialog::storePassword(const QString& digest)
{
    // The query is shared, so it is closed and given connection, statement and both parameters
    // afresh; onConfirmClicked treats a returned 0 as no row found.
    Query* q = Database::instance()->sharedQuery;
    q->close();
    q->setConnectionString(Session::connectionString);
    q->setSQL(Sql::UpdatePassword);
    q->setParam(QStringLiteral("MDPassword"), digest);
    q->setParam(QStringLiteral("EmployeeID"), Session::user.employeeId);
    return q->exec();
}

void ChangePasswordDialog::onCancelClicked()
{
    close();
}
