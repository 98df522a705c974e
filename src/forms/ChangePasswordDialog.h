#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The change-password dialog: checks the old password against the signed-in user's digest and stores
// the digest of the new one in the user's row and in Session::user.
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChangePasswordDialog(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onConfirmClicked();
    void onCancelClicked();
    // Rows changed by the update of the signed-in user's digest.
    int storePassword(const QString& digest);

    QPushButton* m_confirm;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirmNew;
    QPushButton* m_cancel;
};
