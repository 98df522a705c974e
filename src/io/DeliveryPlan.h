#pragma once

#include "io/MailSender.h"

#include <QString>
#include <QVector>

class SlipSplit;

// Where the addresses are and what the messages say; subject and body take the file name's placeholders.
struct MailTemplates
{
    QString toCaption;
    QString subject;
    QString body;

    static const QString DefaultSubject;
    static const QString DefaultBody;
};

// One employee's delivery: the message meant for them and how it went.
struct Delivery
{
    enum class Status
    {
        Pending,
        Sent,
        Failed,
        NoAddress,
    };
    int record = 0;
    QString employee;
    QString address;
    QString fileName;
    Status status = Status::Pending;
    QString reason; // why it failed
    MailJob job;

    // "已发送", "失败：reason", "无邮箱", "未发送".
    QString resultText() const;
};

// The messages of a split, one per salary row: rows without an address, with one that cannot be an
// address, or without a file are settled at once; the rest wait to be sent.
class DeliveryPlan
{
public:
    // Attachments are read from `folder`, where the split's files are. Raises AppError for a template
    // naming no item or an address item the set does not have.
    DeliveryPlan(const SlipSplit& split, const MailTemplates& templates, const QString& folder);

    const QVector<Delivery>& deliveries() const { return m_deliveries; }
    Delivery& delivery(int index) { return m_deliveries[index]; }
    // Indexes of the deliveries waiting to be sent, or of those that failed to be.
    QVector<int> pending() const { return withStatus(Delivery::Status::Pending); }
    QVector<int> failed() const { return withStatus(Delivery::Status::Failed); }
    void settle(int index, const QString& failure);

    // "已发送 18 封；失败 1 封：王五；无邮箱 1 人：赵六", naming at most twenty of each.
    QString summary() const;
    bool allSent() const;
    // One line per employee: 序号, 姓名, 邮箱, 文件, 结果; UTF-8 with a byte-order mark, as spreadsheets
    // expect it. Written whole or not at all.
    void writeCsv(const QString& path) const;

private:
    QVector<int> withStatus(Delivery::Status status) const;
    QVector<Delivery> m_deliveries;
};
