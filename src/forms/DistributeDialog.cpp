/*
 * Turns one slip batch into a PDF per employee and mails each file to the address held in a chosen
 * item. Settings are loaded from MailSettingsStore on opening and saved before files are written
 * or a test goes out; the SMTP password lives only in a static for the run. SlipSplit writes the
 * files; a DeliveryPlan and a MailSender send them, and the sender's delivered and finished
 * signals fill the table, progress bar and status. After a real send the split, plan and folder
 * stay in members for resending and the result CSV, while m_testing routes the signals differently
 * for one test mail.
 */
#include "forms/DistributeDialog.h"

#include "core/Errors.h"
#include "db/MailSettingsStore.h"
#include "io/DeliveryPlan.h"
#include "io/MailMessage.h"
#include "io/MailSender.h"
#include "io/SlipSplit.h"
#include "report/ReportCheck.h"
#include "widgets/Guard.h"
#include "widgets/MessageBox.h"
#include "widgets/PageProgress.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

// The per-run result CSV, written into the folder the plan's files went to when a real send
// finishes or when the dialog is closed after one.
const QString DistributeDialog::ResultFileName = QStringLiteral("发送结果.csv");

namespace {
// Column indices of resultTable, in the order of the header labels and of the cells built in
// showSplitRows.
enum Column
{
    NumberColumn,
    NameColumn,
    FileColumn,
    AddressColumn,
    ResultColumn,
};

template <class W> W* named(const char* name, QWidget* parent)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Auto-default is off, so a button that takes focus does not become the dialog's default, and
// Enter does not set off a split or a send.
QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = named<QPushButton>(name, parent);
    b->setText(text);
    b->setAutoDefault(false);
    return b;
}

// Result text of a split row: written; not written with no problem, as with rows left after a
// cancelled write; or failed, with the problem appended.
QString splitResult(const SplitRow& row)
{
    if (row.written)
        return QStringLiteral("已生成");
    return row.problem.isEmpty() ? QStringLiteral("未生成") : QStringLiteral("失败：") + row.problem;
}
} // namespace

// A function-local static, so the SMTP password outlives this dialog for the rest of the run but
// never enters the MailSettings that get saved. Each construction reads it back, and only
// checkMailControls writes it, once all checks pass.
QString& DistributeDialog::sessionSmtpPassword()
{
    static QString password;
    return password;
}

DistributeDialog::DistributeDialog(const SlipBatch& batch, const QString& employeeId, QWidget* parent)
    : QDialog(parent)
    , m_batch(batch)
    , m_employeeId(employeeId)
{
    setObjectName(QStringLiteral("DistributeDialog"));
    // The three-argument arg fills %1, %2 and %3 in one pass, so a set name containing a percent
    // sign and a digit is not substituted again.
    setWindowTitle(QStringLiteral("分发工资条 — %1 %2年%3月").arg(batch.setName, batch.year, batch.month));
    setSizeGripEnabled(true);

    auto* left = new QVBoxLayout;
    left->setSizeConstraint(QLayout::SetMinimumSize);
    left->addWidget(buildFilesGroup());
    left->addWidget(buildMailGroup(), 1);

    resultTable = named<QTableWidget>("resultTable", this);
    resultTable->setColumnCount(5);
    resultTable->setHorizontalHeaderLabels({ QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("文件"),
                                             QStringLiteral("邮箱"), QStringLiteral("结果") });
    resultTable->verticalHeader()->hide();
    resultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    resultTable->horizontalHeader()->setStretchLastSection(true);
    resultTable->setColumnWidth(NumberColumn, 44);
    resultTable->setColumnWidth(NameColumn, 80);
    resultTable->setColumnWidth(FileColumn, 190);
    resultTable->setColumnWidth(AddressColumn, 150);
    progressBar = named<QProgressBar>("progressBar", this);
    progressBar->setValue(0);
    statusLabel = named<QLabel>("statusLabel", this);
    statusLabel->setWordWrap(true);
    statusLabel->setText(QStringLiteral("共 %1 名员工。").arg(batch.count()));

    auto* right = new QVBoxLayout;
    right->addWidget(resultTable, 1);
    right->addWidget(progressBar);
    right->addWidget(statusLabel);

    splitButton = button("splitButton", QStringLiteral("生成文件"), this);
    testButton = button("testButton", QStringLiteral("发送测试邮件"), this);
    sendButton = button("sendButton", QStringLiteral("发送"), this);
    resendButton = button("resendButton", QStringLiteral("重发失败的"), this);
    stopButton = button("stopButton", QStringLiteral("停止"), this);
    closeButton = button("closeButton", QStringLiteral("关闭"), this);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : { splitButton, testButton, sendButton, resendButton, stopButton })
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(closeButton);

    auto* columns = new QHBoxLayout;
    // The left column has stretch 0 and the right stretch 1, so widening the dialog widens only
    // the result side.
    columns->addLayout(left, 0);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(commands);
    resize(1120, 660);

    // Built-in defaults go in first, and MailSettingsStore::load is then handed the struct for
    // this employee, so any field it does not set keeps its default, such as a folder under the
    // home directory.
    MailSettings settings;
    settings.namePattern = SlipSplit::DefaultNamePattern;
    settings.subject = MailTemplates::DefaultSubject;
    settings.body = MailTemplates::DefaultBody;
    settings.outDir
        = QDir(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)).filePath(QStringLiteral("工资条"));
    MailSettingsStore::load(employeeId, settings);
    showSettings(settings);
    // Starts with the password remembered earlier in this run, or empty the first time.
    smtpPasswordEdit->setText(sessionSmtpPassword());

    connect(browseButton, &QPushButton::clicked, this, Guard::wrap([this] { onBrowseClicked(); }));
    connect(splitButton, &QPushButton::clicked, this, Guard::wrap([this] { onSplitClicked(); }));
    connect(testButton, &QPushButton::clicked, this, Guard::wrap([this] { onTestClicked(); }));
    connect(sendButton, &QPushButton::clicked, this, Guard::wrap([this] { onSendClicked(); }));
    connect(resendButton, &QPushButton::clicked, this, Guard::wrap([this] { onResendClicked(); }));
    connect(stopButton, &QPushButton::clicked, this, Guard::wrap([this] { onStopClicked(); }));
    connect(closeButton, &QPushButton::clicked, this, &DistributeDialog::reject);
    // Switching the password mode only re-runs updateButtons, which enables the edit, combo and
    // spin that belong to the checked mode.
    for (QRadioButton* r : { noPasswordRadio, fixedPasswordRadio, itemPasswordRadio })
        connect(r, &QRadioButton::toggled, this, &DistributeDialog::updateButtons);
    // No sender and no plan yet, so stop and resend start disabled.
    updateButtons();
}

DistributeDialog::~DistributeDialog() = default;

// Creates the file controls that showSettings and passwordRule read later; the password item combo
// lists the batch's captions in their order.
QWidget* DistributeDialog::buildFilesGroup()
{
    auto* group = new QGroupBox(QStringLiteral("文件"), this);
    folderEdit = named<QLineEdit>("folderEdit", group);
    browseButton = button("browseButton", QStringLiteral("选择…"), group);
    patternEdit = named<QLineEdit>("namePatternEdit", group);
    patternEdit->setToolTip(QStringLiteral("可用 {年} {月} {序号} 及本帐套的项目名，如 {姓名}"));
    noPasswordRadio = named<QRadioButton>("noPasswordRadio", group);
    noPasswordRadio->setText(QStringLiteral("不加密"));
    fixedPasswordRadio = named<QRadioButton>("fixedPasswordRadio", group);
    fixedPasswordRadio->setText(QStringLiteral("固定密码"));
    fixedPasswordEdit = named<QLineEdit>("fixedPasswordEdit", group);
    fixedPasswordEdit->setEchoMode(QLineEdit::Password);
    itemPasswordRadio = named<QRadioButton>("itemPasswordRadio", group);
    itemPasswordRadio->setText(QStringLiteral("项目"));
    passwordItemCombo = named<QComboBox>("passwordItemCombo", group);
    passwordItemCombo->addItems(m_batch.captions);
    passwordLastSpin = named<QSpinBox>("passwordLastSpin", group);
    passwordLastSpin->setRange(0, 30);
    passwordLastSpin->setSpecialValueText(QStringLiteral("全部"));
    passwordLastSpin->setPrefix(QStringLiteral("后 "));
    passwordLastSpin->setSuffix(QStringLiteral(" 位"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderEdit, 1);
    folderRow->addWidget(browseButton);
    auto* fixedRow = new QHBoxLayout;
    fixedRow->addWidget(fixedPasswordRadio);
    fixedRow->addWidget(fixedPasswordEdit, 1);
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(itemPasswordRadio);
    itemRow->addWidget(passwordItemCombo, 1);
    itemRow->addWidget(passwordLastSpin);
    auto* passwords = new QVBoxLayout;
    passwords->setSpacing(2);
    passwords->addWidget(noPasswordRadio);
    passwords->addLayout(fixedRow);
    passwords->addLayout(itemRow);

    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("文件夹"), folderRow);
    form->addRow(QStringLiteral("文件名"), patternEdit);
    form->addRow(QStringLiteral("打开密码"), passwords);
    return group;
}

QWidget* DistributeDialog::buildMailGroup()
{
    auto* group = new QGroupBox(QStringLiteral("邮件"), this);
    addressItemCombo = named<QComboBox>("addressItemCombo", group);
    addressItemCombo->addItems(m_batch.captions);
    subjectEdit = named<QLineEdit>("subjectEdit", group);
    bodyEdit = named<QPlainTextEdit>("bodyEdit", group);
    bodyEdit->setFixedHeight(84);
    hostEdit = named<QLineEdit>("hostEdit", group);
    hostEdit->setPlaceholderText(QStringLiteral("smtp.example.com"));
    hostEdit->setMinimumWidth(170);
    portSpin = named<QSpinBox>("portSpin", group);
    portSpin->setRange(1, 65535);
    securityCombo = named<QComboBox>("securityCombo", group);
    // The item order is cast straight to SmtpServer::Security in smtpServer and set back from it
    // in showSettings, so it must follow that enum's order.
    securityCombo->addItems({ QStringLiteral("无"), QStringLiteral("STARTTLS"), QStringLiteral("SSL") });
    userEdit = named<QLineEdit>("userEdit", group);
    smtpPasswordEdit = named<QLineEdit>("smtpPasswordEdit", group);
    smtpPasswordEdit->setEchoMode(QLineEdit::Password);
    smtpPasswordEdit->setPlaceholderText(QStringLiteral("只在本次运行中记住"));
    fromEdit = named<QLineEdit>("fromEdit", group);
    caFileEdit = named<QLineEdit>("caFileEdit", group);
    caFileEdit->setPlaceholderText(QStringLiteral("留空：使用系统的证书"));
    pauseSpin = named<QDoubleSpinBox>("pauseSpin", group);
    pauseSpin->setRange(0, 60);
    pauseSpin->setDecimals(1);
    pauseSpin->setSuffix(QStringLiteral(" 秒"));
    // A new port follows the usual one of the chosen security.
    connect(securityCombo, &QComboBox::activated, this, [this](int index) {
        // activated fires only on the user's choice, not on setCurrentIndex in showSettings, so a
        // stored port survives loading; SSL (2) gives 465, STARTTLS (1) 587, and none 25.
        portSpin->setValue(index == 2 ? 465 : index == 1 ? 587 : 25);
    });

    auto* server = new QHBoxLayout;
    server->addWidget(hostEdit, 1);
    server->addWidget(portSpin);
    server->addWidget(securityCombo);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("收件人项目"), addressItemCombo);
    form->addRow(QStringLiteral("主题"), subjectEdit);
    form->addRow(QStringLiteral("正文"), bodyEdit);
    form->addRow(QStringLiteral("服务器"), server);
    form->addRow(QStringLiteral("用户名"), userEdit);
    form->addRow(QStringLiteral("密码"), smtpPasswordEdit);
    form->addRow(QStringLiteral("发件人"), fromEdit);
    form->addRow(QStringLiteral("CA 证书"), caFileEdit);
    form->addRow(QStringLiteral("每封间隔"), pauseSpin);
    return group;
}

void DistributeDialog::showSettings(const MailSettings& s)
{
    folderEdit->setText(QDir::toNativeSeparators(s.outDir));
    patternEdit->setText(s.namePattern);
    noPasswordRadio->setChecked(s.passwordMode == MailSettings::PasswordMode::None);
    fixedPasswordRadio->setChecked(s.passwordMode == MailSettings::PasswordMode::Fixed);
    itemPasswordRadio->setChecked(s.passwordMode == MailSettings::PasswordMode::Item);
    // A stored password item missing from this batch falls back to the first caption containing
    // 身份证; if there is none, the combo keeps its first caption.
    if (m_batch.captions.contains(s.passwordCaption))
        passwordItemCombo->setCurrentText(s.passwordCaption);
    else
        for (const QString& c : m_batch.captions)
            if (c.contains(QStringLiteral("身份证"))) {
                passwordItemCombo->setCurrentText(c);
                break;
            }
    passwordLastSpin->setValue(s.passwordLast);
    // The address caption is the stored one if present, else the batch default; if that is absent
    // too, indexOf gives -1 and the combo shows no selection.
    const QString address = m_batch.captions.contains(s.toCaption) ? s.toCaption : m_batch.defaultAddressCaption();
    addressItemCombo->setCurrentIndex(int(m_batch.captions.indexOf(address)));
    subjectEdit->setText(s.subject);
    bodyEdit->setPlainText(s.body);
    hostEdit->setText(s.server.host);
    portSpin->setValue(s.server.port);
    securityCombo->setCurrentIndex(int(s.server.security));
    userEdit->setText(s.server.user);
    fromEdit->setText(s.fromAddress);
    caFileEdit->setText(s.server.caFile);
    pauseSpin->setValue(s.pauseSeconds);
}

// Gathers everything that is saved except the SMTP password. The item caption and digit count are
// stored whatever mode is chosen, so they come back after a mode switch.
MailSettings DistributeDialog::settingsFromControls() const
{
    MailSettings s;
    s.server = smtpServer();
    s.fromAddress = fromEdit->text().trimmed();
    s.outDir = folder();
    s.namePattern = patternEdit->text();
    s.toCaption = addressItemCombo->currentText();
    s.subject = subjectEdit->text();
    s.body = bodyEdit->toPlainText();
    const PasswordRule rule = passwordRule();
    s.passwordMode = rule.mode;
    s.passwordCaption = passwordItemCombo->currentText();
    s.passwordLast = passwordLastSpin->value();
    s.pauseSeconds = pauseSpin->value();
    return s;
}

// Fixed takes the edit's text as it is, and Item takes the caption and digit count. With the none
// radio checked, the rule stays as PasswordRule default-constructs it.
PasswordRule DistributeDialog::passwordRule() const
{
    PasswordRule rule;
    if (fixedPasswordRadio->isChecked()) {
        rule.mode = PasswordRule::Mode::Fixed;
        rule.fixed = fixedPasswordEdit->text();
    } else if (itemPasswordRadio->isChecked()) {
        rule.mode = PasswordRule::Mode::Item;
        rule.caption = passwordItemCombo->currentText();
        rule.last = passwordLastSpin->value();
    }
    return rule;
}

// Host, user and CA file are trimmed; the password is not part of the server and reaches
// MailSender separately.
SmtpServer DistributeDialog::smtpServer() const
{
    SmtpServer server;
    server.host = hostEdit->text().trimmed();
    server.port = portSpin->value();
    server.security = SmtpServer::Security(securityCombo->currentIndex());
    server.user = userEdit->text().trimmed();
    server.caFile = caFileEdit->text().trimmed();
    return server;
}

// Trimmed, with native separators turned into '/'; planSplit refuses an empty result.
QString DistributeDialog::folder() const
{
    return QDir::fromNativeSeparators(folderEdit->text().trimmed());
}

bool DistributeDialog::isSending() const
{
    // True only while a sender exists and still runs; a finished sender stays in m_sender until
    // the next start or until close.
    return m_sender && m_sender->isRunning();
}

void DistributeDialog::updateButtons()
{
    const bool sending = isSending();
    fixedPasswordEdit->setEnabled(fixedPasswordRadio->isChecked());
    passwordItemCombo->setEnabled(itemPasswordRadio->isChecked());
    passwordLastSpin->setEnabled(itemPasswordRadio->isChecked());
    for (QPushButton* b : { splitButton, testButton, sendButton })
        b->setEnabled(!sending);
    // Resend needs an idle dialog and a plan from a real send with at least one failed delivery.
    resendButton->setEnabled(!sending && m_plan && !m_plan->failed().isEmpty());
    stopButton->setEnabled(sending);
}

void DistributeDialog::onBrowseClicked()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("保存工资条的文件夹"), folder());
    // An empty result means the chooser was cancelled, so the folder stays as it was.
    if (!chosen.isEmpty())
        folderEdit->setText(QDir::toNativeSeparators(chosen));
}

// Builds the split from the batch, the pattern as typed and the current password rule, without
// writing any file; an empty folder throws AppError first.
std::unique_ptr<SlipSplit> DistributeDialog::planSplit() const
{
    if (folder().isEmpty())
        throw AppError(QStringLiteral("请选择保存文件的文件夹。"));
    return std::make_unique<SlipSplit>(m_batch, patternEdit->text(), passwordRule());
}

// The same promise as printing: what would not print whole is named, and the clerk decides.
bool DistributeDialog::confirmFit()
{
    // Checks every page of the batch; only when some text would be cut does the clerk choose, and
    // any answer but Ok stops.
    ReportCheck check(*m_batch.pages);
    check.checkAllPages();
    if (!check.cutsText())
        return true;
    return MessageBox::confirm(this, check.cutTextMessage() + QStringLiteral("\n仍要生成文件吗？"))
        == MessageBox::Answer::Ok;
}

bool DistributeDialog::writeFiles(SlipSplit& split)
{
    // Settings are saved before writing, so they are kept even if the write is cancelled or
    // throws.
    MailSettingsStore::save(m_employeeId, settingsFromControls());
    PageProgress progress(this, QStringLiteral("正在生成 PDF…"), int(split.rows().size()));
    // Returns whether writeFiles ran to the end; the table is refreshed either way.
    const bool finished = split.writeFiles(folder(), progress.callback());
    showSplitRows(split);
    return finished;
}

void DistributeDialog::showSplitRows(const SlipSplit& split)
{
    resultTable->setRowCount(int(split.rows().size()));
    for (int i = 0; i < split.rows().size(); ++i) {
        const SplitRow& row = split.rows()[i];
        // The number shows record + 1 (record 0 shows 1); the address is read from the batch under
        // the current address caption.
        const QStringList cells{ QString::number(row.record + 1), row.employee, row.fileName,
                                 m_batch.value(row.record, addressItemCombo->currentText()), splitResult(row) };
        for (int c = 0; c < cells.size(); ++c)
            resultTable->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

void DistributeDialog::onSplitClicked()
{
    std::unique_ptr<SlipSplit> split = planSplit();
    if (!confirmFit())
        return;
    const bool finished = writeFiles(*split);
    // E.g. 50 rows with 47 written leave 3 missing, reported as not generated, or as not generated
    // because of cancelling when the write stopped early.
    int written = 0;
    for (const SplitRow& row : split->rows())
        written += row.written ? 1 : 0;
    const int missing = int(split->rows().size()) - written;
    QString text = QStringLiteral("已在“%1”生成 %2 个文件。").arg(folderEdit->text()).arg(written);
    if (missing > 0)
        text += QStringLiteral("\n%1 名员工的文件%2，见列表。")
                    .arg(missing)
                    .arg(finished ? QStringLiteral("未生成") : QStringLiteral("因取消未生成"));
    statusLabel->setText(text);
    MessageBox::information(this, text);
}

void DistributeDialog::checkMailControls()
{
    // Checks in order for a server host, a plausible sender address, and a password whenever a
    // user name is given; the first failure throws AppError.
    if (hostEdit->text().trimmed().isEmpty())
        throw AppError(QStringLiteral("请填写邮件服务器。"));
    if (!MailAddress::isPlausible(fromEdit->text().trimmed()))
        throw AppError(QStringLiteral("发件人“%1”不是有效的邮箱地址。").arg(fromEdit->text().trimmed()));
    if (!userEdit->text().trimmed().isEmpty() && smtpPasswordEdit->text().isEmpty()) {
        smtpPasswordEdit->setFocus();
        throw AppError(QStringLiteral("请输入邮件服务器的密码。"));
    }
    // Remembered for this run only after every check has passed.
    sessionSmtpPassword() = smtpPasswordEdit->text();
}

void DistributeDialog::onTestClicked()
{
    checkMailControls();
    std::unique_ptr<SlipSplit> split = planSplit();
    // The first employee who would get a file shows the clerk what everyone gets.
    int row = 0;
    // Skips rows whose split has a problem; the index found is then used for both split->rows()
    // and plan.deliveries().
    while (row < split->rows().size() && !split->rows()[row].problem.isEmpty())
        ++row;
    if (row >= split->rows().size())
        throw AppError(QStringLiteral("没有可以生成文件的员工。"));
    MailTemplates templates{ addressItemCombo->currentText(), subjectEdit->text(), bodyEdit->toPlainText() };
    // A plan over the whole split with an empty folder, used here only to take one job's
    // addressing and text.
    const DeliveryPlan plan(*split, templates, QString());
    MailJob job = plan.deliveries()[row].job;
    // Row -1 ties the job to no plan row. It goes to the sender's own address, with a marked
    // subject and a body naming the real recipient.
    job.row = -1;
    job.to = fromEdit->text().trimmed();
    job.subject = QStringLiteral("【测试】") + job.subject;
    job.body = QStringLiteral("这是一封测试邮件，正式发送时它将寄给 %1（%2）。\n\n")
                   .arg(plan.deliveries()[row].employee, plan.deliveries()[row].address)
        + job.body;
    // The attachment comes from split->pdf(row): a test writes no file and skips the fit check.
    job.attachment = split->pdf(row);
    MailSettingsStore::save(m_employeeId, settingsFromControls());
    startSending({ job }, true);
}

void DistributeDialog::onSendClicked()
{
    checkMailControls();
    std::unique_ptr<SlipSplit> split = planSplit();
    MailTemplates templates{ addressItemCombo->currentText(), subjectEdit->text(), bodyEdit->toPlainText() };
    auto plan = std::make_unique<DeliveryPlan>(*split, templates, folder());
    // With nothing pending, this throws with the plan's summary before any confirmation or file
    // write.
    const int count = int(plan->pending().size());
    if (count == 0)
        throw AppError(QStringLiteral("没有可以发送的员工：%1。").arg(plan->summary()));
    // Confirm the count, then the fit, then write the files; a refusal or an unfinished write
    // returns and leaves any earlier plan in place.
    if (MessageBox::confirm(this, QStringLiteral("将向 %1 名员工发送工资条，确定吗？").arg(count))
        == MessageBox::Answer::Cancel)
        return;
    if (!confirmFit())
        return;
    if (!writeFiles(*split))
        return;
    // A file that could not be written is not sent.
    for (int i : plan->pending())
        if (!split->rows()[i].written)
            plan->settle(i,
                         split->rows()[i].problem.isEmpty() ? QStringLiteral("文件未生成") : split->rows()[i].problem);
    // Only now do split, plan and folder replace the previous run's, so resend and the CSV concern
    // this send.
    m_split = std::move(split);
    m_plan = std::move(plan);
    m_planFolder = folder();
    for (int i = 0; i < m_plan->deliveries().size(); ++i)
        showDelivery(i);
    QVector<MailJob> jobs;
    for (int i : m_plan->pending())
        jobs << m_plan->deliveries()[i].job;
    startSending(jobs, false);
}

void DistributeDialog::onResendClicked()
{
    if (!m_plan)
        return;
    checkMailControls();
    const QVector<int> failed = m_plan->failed();
    QVector<MailJob> jobs;
    for (int i : failed)
        // Only what the server refused goes again: a row without a file or a usable address would fail alike.
        if (m_split->rows()[i].written && MailAddress::isPlausible(m_plan->deliveries()[i].address))
            jobs << m_plan->deliveries()[i].job;
    if (jobs.isEmpty())
        throw AppError(QStringLiteral("没有可以重发的邮件。"));
    // The count asked about is the filtered one: e.g. 5 failed, with 2 lacking a file, leaves 3.
    if (MessageBox::confirm(this, QStringLiteral("将向 %1 名员工重新发送工资条，确定吗？").arg(jobs.size()))
        == MessageBox::Answer::Cancel)
        return;
    startSending(jobs, false);
}

void DistributeDialog::startSending(const QVector<MailJob>& jobs, bool test)
{
    // The new sender replaces and destroys any previous one; its signals are connected before
    // start.
    m_sender = std::make_unique<MailSender>(smtpServer(), smtpPasswordEdit->text(), fromEdit->text().trimmed());
    // Seconds are turned into rounded milliseconds: 1.5 s gives 1500 ms.
    m_sender->setPauseMilliseconds(qRound(pauseSpin->value() * 1000));
    connect(m_sender.get(), &MailSender::delivered, this, &DistributeDialog::onDelivered);
    connect(m_sender.get(), &MailSender::finished, this, &DistributeDialog::onSenderFinished);
    // m_testing decides how onDelivered and onSenderFinished treat the signals; the counters
    // restart for each run.
    m_testing = test;
    m_testFailure.clear();
    m_sentCount = 0;
    m_toSend = int(jobs.size());
    progressBar->setRange(0, m_toSend);
    progressBar->setValue(0);
    // Every test passes exactly one job, so first() names its recipient.
    statusLabel->setText(test ? QStringLiteral("正在发送测试邮件到 %1…").arg(jobs.first().to)
                              : QStringLiteral("正在发送 0/%1…").arg(m_toSend));
    m_sender->start(jobs);
    updateButtons();
}

void DistributeDialog::showDelivery(int index)
{
    // Only the address and result cells change; indexes past the row count that showSplitRows set
    // are ignored.
    const Delivery& d = m_plan->deliveries()[index];
    if (index >= resultTable->rowCount())
        return;
    resultTable->setItem(index, AddressColumn, new QTableWidgetItem(d.address));
    resultTable->setItem(
        index, ResultColumn,
        new QTableWidgetItem(d.status == Delivery::Status::Pending ? QStringLiteral("等待发送") : d.resultText()));
}

void DistributeDialog::onDelivered(int, const MailJob& job, const QString& failure)
{
    ++m_sentCount;
    progressBar->setValue(m_sentCount);
    // A test only keeps the failure text; its job row is -1 and is never settled.
    if (m_testing) {
        m_testFailure = failure;
        return;
    }
    // job.row is the plan index, so the result lands in the plan and in its table row; after the
    // third of ten, the status reads 3/10.
    m_plan->settle(job.row, failure);
    showDelivery(job.row);
    statusLabel->setText(QStringLiteral("正在发送 %1/%2…").arg(m_sentCount).arg(m_toSend));
}

void DistributeDialog::onSenderFinished(bool cancelled)
{
    updateButtons();
    // A test counts as sent only with no failure and at least one delivery; if stopped before its
    // one mail, both conditions fail and the text says stopped.
    if (m_testing) {
        const QString to = fromEdit->text().trimmed();
        const QString text = m_testFailure.isEmpty() && m_sentCount > 0
            ? QStringLiteral("测试邮件已发送到 %1，请查收。").arg(to)
            : QStringLiteral("测试邮件未能发送：%1")
                  .arg(m_testFailure.isEmpty() ? QStringLiteral("已停止") : m_testFailure);
        statusLabel->setText(text);
        emit sendingFinished();
        MessageBox::information(this, text);
        return;
    }
    // The CSV goes to the folder captured at send time, not the one now in the edit.
    const QString csv = QDir(m_planFolder).filePath(ResultFileName);
    QString text = m_plan->summary();
    if (cancelled)
        text = QStringLiteral("已停止。") + text;
    // The saved-path line is added only if writeCsv returns, since it follows the write inside the
    // guarded lambda.
    Guard::run([&] {
        m_plan->writeCsv(csv);
        text += QStringLiteral("\n结果已保存到“%1”。").arg(QDir::toNativeSeparators(csv));
    });
    statusLabel->setText(text);
    updateButtons();
    emit sendingFinished();
    MessageBox::information(this, text);
}

void DistributeDialog::onStopClicked()
{
    // Only asks the sender to cancel; the buttons stay as they are until onSenderFinished calls
    // updateButtons.
    if (m_sender)
        m_sender->cancel();
}

void DistributeDialog::reject()
{
    // Closing during a send asks first; Cancel keeps both the dialog and the send going.
    if (isSending()) {
        if (MessageBox::confirm(this, QStringLiteral("正在发送邮件，停止发送并关闭吗？")) == MessageBox::Answer::Cancel)
            return;
        m_sender->cancel();
    }
    // Waits for the message being sent to end; what was sent by then is kept in the report.
    if (m_sender) {
        // Disconnected first, so nothing reaches this dialog's slots while the sender is
        // destroyed.
        m_sender->disconnect(this);
        m_sender.reset();
        // With a real plan and any sender present, running or finished, the CSV is written again
        // from the plan's current state; after a test none is written.
        if (m_plan && !m_testing)
            Guard::run([this] { m_plan->writeCsv(QDir(m_planFolder).filePath(ResultFileName)); });
    }
    QDialog::reject();
}
