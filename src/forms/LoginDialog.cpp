/*
 * Shows a frameless login window. A label holding the painted artwork covers it and also serves as
 * the drag handle, and the edits, bitmap buttons and check box sit over the painted frames. On
 * construction the remembered user ID and password are read from the login settings file. Signing
 * in picks a connection string, checks or upgrades the database, looks up the user, compares
 * password digests and saves the settings. It then fills Session::user, records the computer name
 * if none is stored, hides itself and opens the main window. m_passwordTyped tells a remembered
 * digest from typed text: restoring clears it, and the key filter on the password edit sets it.
 */
#include "forms/LoginDialog.h"

#include "core/IniFile.h"
#include "core/MachineInfo.h"
#include "core/Session.h"
#include "core/Strings.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Statements.h"
#include "forms/LoginArtwork.h"
#include "forms/MainWindow.h"
#include "widgets/BitmapButton.h"
#include "widgets/FramedCheckBox.h"
#include "widgets/Guard.h"
#include "widgets/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <memory>

namespace {

const QString SettingsSection = QStringLiteral("LoginInfo");

// A key press that hands the edit a character: printable text, Backspace, Esc, or a control character
// such as Ctrl+V gives. Delete, the arrows and the like give none.
bool producesCharacter(const QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Escape)
        return true;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl with a letter and no Alt (for example Ctrl+V or Ctrl+X) counts as typing. Ctrl+Alt
    // combinations fall through to the text test.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return true;
    const QString text = event->text();
    // Text starting below 32 or with 127 is a control character and does not count.
    return !text.isEmpty() && text[0].unicode() >= 32 && text[0].unicode() != 127;
}

} // namespace

LoginDialog::LoginDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_executableFolder(programFolder())
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("请输入用户名密码"));
    // The size must match the coordinates the artwork is painted at.
    setFixedSize(559, 213);
    setFont(QFont(QStringLiteral("宋体"), 9));
    buildControls();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // This runs after the controls exist because it fills the edits.
    Guard::run([this] { restoreRememberedUser(); });
}

void LoginDialog::buildControls()
{
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(0, 0, 559, 213);
    m_image->setScaledContents(true);
    m_image->setPixmap(LoginArtwork::background(size()));
    // The label receives every mouse event on the empty parts of the window, so the filter uses
    // them for dragging.
    m_image->installEventFilter(this);

    const auto makeEdit = [this](const char* name, const QRect& geometry) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(geometry);
        // The picture draws the frame.
        edit->setFrame(false);
        return edit;
    };
    // The tab order below starts at the password, and focus goes there first.
    m_password = makeEdit("RzEdit_Password", QRect(206, 126, 133, 20));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_password->installEventFilter(this);
    m_userId = makeEdit("RzEdit_UserID", QRect(206, 94, 133, 20));

    const auto makeButton = [this](const char* name, const QString& caption, int left) {
        auto* button = new BitmapButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, 182, 65, 20);
        button->setText(caption);
        using LoginArtwork::ButtonState;
        const QSize size(65, 20);
        button->setBitmaps(LoginArtwork::button(size, caption, ButtonState::Up),
                           LoginArtwork::button(size, caption, ButtonState::Down),
                           LoginArtwork::button(size, caption, ButtonState::Hot),
                           LoginArtwork::button(size, caption, ButtonState::Disabled));
        return button;
    };
    m_loginOk = makeButton("RzBmpButton_LoginOK", QStringLiteral("登 录"), 205);
    m_cancel = makeButton("RzBmpButton1", QStringLiteral("取 消"), 292);
    connect(m_loginOk, &BitmapButton::clicked, this, Guard::wrap([this] { onLoginClicked(); }));
    connect(m_cancel, &BitmapButton::clicked, this, Guard::wrap([this] { onCancelClicked(); }));

    m_savePassword = new FramedCheckBox(this);
    m_savePassword->setObjectName(QStringLiteral("RzCheckBox1"));
    m_savePassword->setGeometry(355, 130, 14, 17);
    // Remembering the password is on by default.
    m_savePassword->setChecked(true);
    m_savePassword->setFrameColor(QColor(28, 81, 128));
    m_savePassword->setHighlightColor(QColor(33, 161, 33));
    QPalette white = m_savePassword->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_savePassword->setPalette(white);

    setTabOrder(m_password, m_userId);
    setTabOrder(m_userId, m_loginOk);
    setTabOrder(m_loginOk, m_cancel);
    setTabOrder(m_cancel, m_savePassword);
    m_password->setFocus();

    m_userQuery = new Query(this);
    m_userQuery->setObjectName(QStringLiteral("ADOQuery1"));
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::restoreRememberedUser()
{
    // Cleared so that restored text is treated as a digest until a key changes it.
    m_passwordTyped = false;
    // Read once here and written once at sign-in.
    m_settings = std::make_unique<IniFile>(IniFile::loginSettingsPath());
    // With a problem the file is never read, and saveSettings checks the same problem before
    // writing.
    if (!m_settings->problem().isEmpty()) {
        MessageBox::plain(this, m_settings->problem() + QStringLiteral("\n仍可登录，但不会记住用户名和密码。"));
        return;
    }
    if (!m_settings->exists())
        return;
    m_userId->setText(m_settings->readString(SettingsSection, QStringLiteral("UserID")));
    // The saved Password is the candidate from sign-in, which is always a digest: typed text is
    // digested first, and remembered text already was one.
    m_password->setText(m_settings->readString(SettingsSection, QStringLiteral("Password")));
}

bool LoginDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_password && event->type() == QEvent::KeyPress) {
        bool consumed = false;
        // Returning true stops the edit from also seeing Enter.
        Guard::run([&] { consumed = onPasswordKeyPress(static_cast<QKeyEvent*>(event)); });
        return consumed;
    }
    // Press, move and release on the artwork are consumed for dragging; other events pass to
    // QDialog.
    if (watched == m_image) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Guard::run([&] { onArtworkMousePress(static_cast<QMouseEvent*>(event)); });
            return true;
        case QEvent::MouseMove:
            Guard::run([&] { onArtworkMouseMove(static_cast<QMouseEvent*>(event)); });
            return true;
        case QEvent::MouseButtonRelease:
            Guard::run([&] { onArtworkMouseRelease(static_cast<QMouseEvent*>(event)); });
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::keyPressEvent(QKeyEvent* event)
{
    // The dialog has no cancel key: a stray Esc must not end the program.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool LoginDialog::onPasswordKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onLoginClicked();
        return true;
    }
    // Once any key adds a character, the whole text is digested at sign-in, even text that began
    // as a restored digest.
    if (producesCharacter(event))
        m_passwordTyped = true;
    return false;
}

void LoginDialog::onLoginClicked()
{
    // The local IP is stored again on every attempt, before any check.
    Session::user.localIp = MachineInfo::localIpAddress();
    if (!m_serverConnection.isEmpty()) {
        Session::connectionString = m_serverConnection;
        Schema::upgrade(Session::connectionString);
    } else {
        // Without a server connection, the database file in the program's folder is used.
        Session::connectionString = buildConnectionString(m_executableFolder);
        const QString database = m_executableFolder + QLatin1String(DatabaseFileName);
        if (!QFileInfo(database).isFile()) {
            MessageBox::plain(this, QStringLiteral("文件已损坏，请重新安装！"));
            return;
        }
        // An empty or foreign file is reported the same way, with the reason, and left as it is.
        const QString problem = DatabaseFile::problem(database);
        if (!problem.isEmpty()) {
            MessageBox::plain(this, QStringLiteral("文件已损坏，请重新安装！\n") + problem);
            return;
        }
        // A file from an earlier version gains what this one stores (slip styles); one that may not be
        // written is read as it is.
        if (DatabaseFile::writableInPlace(database))
            Schema::upgrade(Session::connectionString);
    }
    const QString userId = Strings::trim(m_userId->text());
    // Input is refused only when both fields are empty. An empty ID with a password still goes on
    // to the lookup.
    if (userId.isEmpty() && Strings::trim(m_password->text()).isEmpty()) {
        MessageBox::plain(this, QStringLiteral("请输入完整的用户名和密码！"));
        return;
    }
    lookUpUser(userId);
    // No row means the ID is unknown.
    if (m_userQuery->recordCount() == 0) {
        MessageBox::plain(this, QStringLiteral("您输入的用户名有错误！"));
        return;
    }
    // Characters GBK cannot hold would all digest alike: such a password would let others in.
    if (m_passwordTyped && !passwordDigestible(m_password->text())) {
        MessageBox::plain(this, PasswordCharactersRefused);
        return;
    }
    // A remembered digest is compared as it stands; typed text is digested first.
    const QString candidate = m_passwordTyped ? digestPassword(m_password->text()) : m_password->text();
    // The candidate is compared with the stored MDPassword text.
    if (m_userQuery->fieldText(QStringLiteral("MDPassword")) != candidate) {
        MessageBox::plain(this, QStringLiteral("您输入的密码有错误！"));
        m_password->selectAll();
        return;
    }
    // Settings are saved once the password matches, before the enabled check. A disabled account
    // is therefore still remembered.
    saveSettings(candidate);
    if (!m_userQuery->fieldBool(QStringLiteral("IsEnabled"))) {
        MessageBox::plain(this,
                          QStringLiteral("真抱歉，您的帐号现在处于禁用状态！若想开通此帐号，请与系统管理员联系。"));
        return;
    }
    fillCurrentUser();
    // Only an account with no stored computer name gets one written.
    if (Session::user.computerName.isEmpty())
        recordComputerName();
    // The dialog is hidden first so that only the main window shows.
    hide();
    showMainWindow();
}

void LoginDialog::lookUpUser(const QString& userId)
{
    // The query is closed first so that repeated attempts can reuse it with fresh SQL.
    m_userQuery->close();
    m_userQuery->setConnectionString(Session::connectionString);
    // The SQL is the lookup text with the quoted ID appended.
    m_userQuery->setSQL(QLatin1String(Sql::UserLookup) + Strings::quoted(userId));
    m_userQuery->open();
}

void LoginDialog::saveSettings(const QString& candidate)
{
    // A file we may not touch was reported at start; signing in goes on without remembering.
    if (!m_settings || !m_settings->problem().isEmpty())
        return;
    // With the box unticked, the ID is still saved but the password is saved empty.
    const QString password = m_savePassword->isChecked() ? candidate : QString();
    m_settings->writeStrings(
        SettingsSection, { { QStringLiteral("UserID"), m_userId->text() }, { QStringLiteral("Password"), password } });
}

void LoginDialog::fillCurrentUser()
{
    // The session gets the trimmed ID, while saveSettings stores the text as typed.
    Session::user.userId = Strings::trim(m_userId->text());
    Session::user.userName = m_userQuery->fieldText(QStringLiteral("UserName"));
    Session::user.employeeId = m_userQuery->fieldText(QStringLiteral("employeeid"));
    Session::user.computerName = m_userQuery->fieldText(QStringLiteral("ComputerName"));
    Session::user.passwordDigest = m_userQuery->fieldText(QStringLiteral("MDPassword"));
}

// Session::user.computerName keeps the empty text it was read with.
void LoginDialog::recordComputerName()
{
    // The shared query is closed and pointed at the session connection before its SQL and
    // parameters are set.
    Query* q = Database::instance()->sharedQuery;
    q->close();
    q->setConnectionString(Session::connectionString);
    q->setSQL(Sql::UpdateComputerName);
    q->setParam(QStringLiteral("ComputerName"), localComputerName());
    q->setParam(QStringLiteral("EmployeeID"), Session::user.employeeId);
    q->exec();
}

QString LoginDialog::localComputerName() const
{
    return MachineInfo::computerName();
}

void LoginDialog::showMainWindow()
{
    // The unique_ptr destroys the window when this method returns.
    const auto mainWindow = std::make_unique<MainWindow>(nullptr);
    mainWindow->showModal();
}

void LoginDialog::onCancelClicked()
{
    terminateApplication();
}

void LoginDialog::terminateApplication()
{
    QCoreApplication::quit();
}

void LoginDialog::onArtworkMousePress(QMouseEvent* event)
{
    m_dragging = true;
    // The grab point is in label coordinates. The label sits at 0,0, so these match the dialog's
    // own coordinates.
    m_grab = event->position().toPoint();
}

void LoginDialog::onArtworkMouseMove(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    // The grab point stays: the dialog follows the pointer.
    const QPoint at = event->position().toPoint();
    // Moves by the pointer's offset from the grab point. Grabbed at (100,50) with the pointer now
    // at (110,55), the dialog moves 10 right and 5 down, which brings the grab point back under
    // the pointer.
    move(x() + at.x() - m_grab.x(), y() + at.y() - m_grab.y());
}

void LoginDialog::onArtworkMouseRelease(QMouseEvent*)
{
    m_dragging = false;
}
