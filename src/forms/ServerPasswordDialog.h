#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// Asks for the database server's password before the sign-in dialog, when the office keeps its data on
// a server and neither the address nor libpq's own files give one. The password lives in memory only.
class ServerPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    // `place` names the server and user; `problem` says why the last password did not do (may be empty).
    ServerPasswordDialog(const QString& place, const QString& problem, QWidget* parent = nullptr);
    QString password() const;

private:
    QLineEdit* m_password;
};

namespace ServerSignIn {
// What the dialog answers: the password typed, or nothing when the clerk gave up.
using AskPassword = std::function<std::optional<QString>(const QString& place, const QString& problem)>;

// Connects to the server at `url`, asking for the password while the server wants one. Returns the
// connection string the session uses; empty when the clerk gave up or the server cannot be reached, in
// which case the reason has been shown. `ask` replaces the dialog (tests).
QString connect(const QString& url, const AskPassword& ask = {});
} // namespace ServerSignIn
