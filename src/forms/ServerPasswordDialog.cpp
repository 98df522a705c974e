/*
 * Asks for a database server's password and retries the connection until the server accepts it or
 * the clerk gives up. connect() parses the URL to name the server and user, then calls
 * DatabaseLocation::tryServer. While the refusal asks for a password or rejects one, it asks
 * through the dialog or an injected callback. A refusal of any other kind is shown in a message
 * box, and the result is an empty string.
 */
#include "forms/ServerPasswordDialog.h"

#include "db/DatabaseLocation.h"
#include "widgets/MessageBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ServerPasswordDialog::ServerPasswordDialog(const QString& place, const QString& problem, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("serverPasswordDialog"));
    setWindowTitle(QStringLiteral("连接数据库服务器"));
    auto* layout = new QVBoxLayout(this);
    // `place` is inserted into the prompt unchanged, for example the server-and-user text built by
    // connect().
    auto* prompt = new QLabel(QStringLiteral("请输入%1的密码：").arg(place), this);
    prompt->setObjectName(QStringLiteral("serverPasswordPrompt"));
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    // The red explanation is added only when there is a reason to show, so a first request carries
    // no reproach.
    if (!problem.isEmpty()) {
        auto* why = new QLabel(problem, this);
        why->setObjectName(QStringLiteral("serverPasswordProblem"));
        why->setWordWrap(true);
        why->setStyleSheet(QStringLiteral("color: #b00000;"));
        layout->addWidget(why);
    }
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("serverPassword"));
    // The typed password is masked, and it is kept only in this line edit until password() reads
    // it.
    m_password->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("连接"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(420);
    // The caret starts in the password field, so the clerk can type at once and press Enter to
    // connect.
    m_password->setFocus();
}

QString ServerPasswordDialog::password() const
{
    return m_password->text();
}

namespace ServerSignIn {

QString connect(const QString& url, const AskPassword& ask)
{
    const ServerAddress server = Connection::parseServerUrl(url);
    const QString place = QStringLiteral("数据库服务器 %1 上用户“%2”").arg(server.place(), server.user);
    // Without an injected callback, a modal dialog is shown. Connect gives the typed text, and
    // Cancel gives nullopt.
    const AskPassword askPassword = ask ? ask : [](const QString& where, const QString& problem) {
        ServerPasswordDialog dialog(where, problem);
        return dialog.exec() == QDialog::Accepted ? std::optional<QString>(dialog.password()) : std::nullopt;
    };
    DatabaseLocation::Attempt attempt = DatabaseLocation::tryServer(url);
    QString problem;
    // Each round makes exactly one new attempt, so the loop ends as soon as the server gives any
    // other answer.
    while (attempt.refusal == Connection::Refusal::PasswordNeeded
           || attempt.refusal == Connection::Refusal::PasswordWrong) {
        // The first time the server merely wants a password: no reproach then.
        problem = attempt.refusal == Connection::Refusal::PasswordWrong ? attempt.message : QString();
        const std::optional<QString> password = askPassword(place, problem);
        // Giving up returns an empty string with no message, unlike the other refusals below.
        if (!password)
            return {};
        // An empty password retries the server without one rather than sending an empty one.
        attempt = password->isEmpty() ? DatabaseLocation::tryServer(url) : DatabaseLocation::tryServer(url, *password);
    }
    // Any remaining refusal, such as an unreachable server, is shown once, and the caller gets an
    // empty string.
    if (attempt.refusal != Connection::Refusal::None) {
        MessageBox::plain(nullptr, attempt.message);
        return {};
    }
    return attempt.connectionString;
}

} // namespace ServerSignIn
