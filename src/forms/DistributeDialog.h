#pragma once

#include "db/MailSettings.h"
#include "io/SlipBatch.h"

#include <QDialog>
#include <memory>

class DeliveryPlan;
class MailSender;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class SlipSplit;
struct MailJob;
struct PasswordRule;

// "分发工资条": one PDF per employee in a folder, optionally with a password each, and optionally sent to
// each employee by e-mail with a report of who got it. Sending runs in the background; the clerk confirms
// the count before anything leaves and can stop at any time.
class DistributeDialog : public QDialog
{
    Q_OBJECT
public:
    DistributeDialog(const SlipBatch& batch, const QString& employeeId, QWidget* parent = nullptr);
    ~DistributeDialog() override;

    // The password of the mail server, kept for this run of the program only.
    static QString& sessionSmtpPassword();
    static const QString ResultFileName;

    // Files.
    QLineEdit* folderEdit;
    QPushButton* browseButton;
    QLineEdit* patternEdit;
    QRadioButton* noPasswordRadio;
    QRadioButton* fixedPasswordRadio;
    QLineEdit* fixedPasswordEdit;
    QRadioButton* itemPasswordRadio;
    QComboBox* passwordItemCombo;
    QSpinBox* passwordLastSpin;
    // Mail.
    QComboBox* addressItemCombo;
    QLineEdit* subjectEdit;
    QPlainTextEdit* bodyEdit;
    QLineEdit* hostEdit;
    QSpinBox* portSpin;
    QComboBox* securityCombo;
    QLineEdit* userEdit;
    QLineEdit* smtpPasswordEdit;
    QLineEdit* fromEdit;
    QLineEdit* caFileEdit;
    QDoubleSpinBox* pauseSpin;
    // Commands and results.
    QPushButton* splitButton;
    QPushButton* testButton;
    QPushButton* sendButton;
    QPushButton* resendButton;
    QPushButton* stopButton;
    QPushButton* closeButton;
    QTableWidget* resultTable;
    QProgressBar* progressBar;
    QLabel* statusLabel;

    bool isSending() const;

    void onSplitClicked();
    void onTestClicked();
    void onSendClicked();
    void onResendClicked();
    void onStopClicked();
    void onBrowseClicked();

signals:
    // Sending has ended, by finishing or by being stopped; the results are in the table and the CSV.
    void sendingFinished();

public:
    void reject() override;

private:
    QWidget* buildFilesGroup();
    QWidget* buildMailGroup();
    void showSettings(const MailSettings& settings);
    MailSettings settingsFromControls() const;
    PasswordRule passwordRule() const;
    SmtpServer smtpServer() const;
    QString folder() const;
    std::unique_ptr<SlipSplit> planSplit() const;
    void checkMailControls();
    bool confirmFit();
    bool writeFiles(SlipSplit& split);
    void showSplitRows(const SlipSplit& split);
    void showDelivery(int index);
    void startSending(const QVector<MailJob>& jobs, bool test);
    void onDelivered(int index, const MailJob& job, const QString& failure);
    void onSenderFinished(bool cancelled);
    void updateButtons();

    SlipBatch m_batch;
    QString m_employeeId;
    std::unique_ptr<SlipSplit> m_split;
    std::unique_ptr<DeliveryPlan> m_plan;
    QString m_planFolder;
    std::unique_ptr<MailSender> m_sender;
    bool m_testing = false;
    QString m_testFailure;
    int m_sentCount = 0;
    int m_toSend = 0;
};
