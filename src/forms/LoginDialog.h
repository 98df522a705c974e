#pragma once

#include <QDialog>
#include <QPoint>
#include <memory>

class BitmapButton;
class IniFile;
class FramedCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class Query;

// The login dialog: checks a user id and password against UserInfo, remembers the last user id (and on
// request the password digest) in the settings file, fills Session::user and opens the main window.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);
    ~LoginDialog() override;

    // The folder that must hold the database file: the program's own unless a test points elsewhere.
    void setExecutableFolder(const QString& folder) { m_executableFolder = folder; }
    // Signs in against a server instead of the file beside the program: the connection string
    // ServerSignIn::connect gave.
    void setServerConnection(const QString& connectionString) { m_serverConnection = connectionString; }
    QString executableFolder() const { return m_executableFolder; }

    // True once the password edit holds typed clear text rather than a remembered digest.
    bool passwordTyped() const { return m_passwordTyped; }

protected:
    // Shows the main window modally and frees it; returns when it has closed.
    virtual void showMainWindow();
    // Ends the program.
    virtual void terminateApplication();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restoreRememberedUser();
    // Returns true when the key was consumed.
    bool onPasswordKeyPress(QKeyEvent* event);
    void onLoginClicked();
    void onCancelClicked();
    void onArtworkMousePress(QMouseEvent* event);
    void onArtworkMouseMove(QMouseEvent* event);
    void onArtworkMouseRelease(QMouseEvent* event);
    QString localComputerName() const;

    void buildControls();
    void lookUpUser(const QString& userId);
    void saveSettings(const QString& candidate);
    void fillCurrentUser();
    void recordComputerName();

    QLabel* m_image;
    QLineEdit* m_password;
    QLineEdit* m_userId;
    BitmapButton* m_loginOk;
    BitmapButton* m_cancel;
    FramedCheckBox* m_savePassword;
    Query* m_userQuery;
    std::unique_ptr<IniFile> m_settings;

    QString m_executableFolder;
    QString m_serverConnection;
    bool m_passwordTyped = false;
    bool m_dragging = false;
    QPoint m_grab;
};
