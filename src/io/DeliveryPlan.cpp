/*
 * Builds one mail delivery per salary row of a slip split and then records how each send went. The
 * constructor checks the address item and the placeholders, fills each MailJob from the row's
 * values, and settles at once the rows that cannot be sent. Callers take indexes from pending or
 * failed and report each outcome through settle. summary and writeCsv then read the same
 * per-status bookkeeping that resultText turns into words.
 */
#include "io/DeliveryPlan.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "io/MailMessage.h"
#include "io/PlaceholderText.h"
#include "io/SlipSplit.h"

#include <QDir>

const QString MailTemplates::DefaultSubject = QStringLiteral("{年}年{月}月工资条");
const QString MailTemplates::DefaultBody
    = QStringLiteral("{姓名}，您好：\n\n附件是您 {年}年{月}月 的工资条，请查收。\n如有疑问，请与财务联系。\n");

namespace {
void checkNames(const PlaceholderText& text, const QStringList& known, const QString& where)
{
    // Each unknown placeholder is listed in braces, for example "{X}", and the message names where
    // it was found.
    const QStringList unknown = text.unknown(known);
    if (unknown.isEmpty())
        return;
    QStringList braced;
    for (const QString& n : unknown)
        braced << QLatin1Char('{') + n + QLatin1Char('}');
    throw AppError(QStringLiteral("%1中的 %2 不是本帐套的项目。").arg(where, braced.join(QLatin1Char(' '))));
}

// A summary names at most twenty: the list beside the files names everyone.
QString someOf(const QStringList& names)
{
    constexpr int Named = 20;
    // Twenty-five names show the first twenty joined by 、, followed by 等.
    const QString shown = names.mid(0, Named).join(QStringLiteral("、"));
    return names.size() > Named ? shown + QStringLiteral(" 等") : shown;
}

// A cell a spreadsheet would take for a formula is kept as text.
QString csvCell(QString text)
{
    // A leading =, +, - or @ gets an apostrophe, so "-5" or "=A1" opens as text. After that, cells
    // holding a comma, quote or line break are quoted, with inner quotes doubled.
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return text;
}
} // namespace

QString Delivery::resultText() const
{
    switch (status) {
    case Status::Sent:
        return QStringLiteral("已发送");
    case Status::Failed:
        return QStringLiteral("失败：") + reason;
    case Status::NoAddress:
        return QStringLiteral("无邮箱");
    case Status::Pending:
        break;
    }
    // Pending reads as 未发送.
    return QStringLiteral("未发送");
}

DeliveryPlan::DeliveryPlan(const SlipSplit& split, const MailTemplates& templates, const QString& folder)
{
    const SlipBatch& batch = split.batch();
    // The address item must be chosen and must be one of the batch's captions; both are checked
    // before any message is built.
    if (templates.toCaption.isEmpty() || !batch.captions.contains(templates.toCaption))
        throw AppError(templates.toCaption.isEmpty()
                           ? QStringLiteral("请选择存放邮箱地址的项目。")
                           : QStringLiteral("本帐套没有项目“%1”，无法取得邮箱地址。").arg(templates.toCaption));
    const PlaceholderText subject(templates.subject);
    const PlaceholderText body(templates.body);
    // Every placeholder in the subject and body must be a name the batch offers; an unknown name
    // is reported before an empty subject.
    checkNames(subject, batch.placeholderNames(), QStringLiteral("主题"));
    checkNames(body, batch.placeholderNames(), QStringLiteral("正文"));
    // A subject of spaces only counts as empty; the body may be empty.
    if (templates.subject.trimmed().isEmpty())
        throw AppError(QStringLiteral("请填写邮件主题。"));

    const QDir dir(folder);
    m_deliveries.reserve(split.rows().size());
    for (const SplitRow& row : split.rows()) {
        Delivery d;
        d.record = row.record;
        d.employee = row.employee;
        d.fileName = row.fileName;
        d.address = batch.value(row.record, templates.toCaption);
        const auto value = [&](const QString& name) { return batch.value(row.record, name); };
        // job.row equals this delivery's index in m_deliveries, the index settle takes.
        d.job.row = int(m_deliveries.size());
        d.job.to = d.address;
        d.job.subject = subject.expand(value);
        d.job.body = body.expand(value);
        d.job.attachmentName = row.fileName;
        // With no folder, the job has no attachment path.
        d.job.attachmentPath = folder.isEmpty() ? QString() : dir.filePath(row.fileName);
        // The first matching case wins: no address, then an implausible address, then a row
        // problem. Rows that match none stay Pending.
        if (d.address.isEmpty()) {
            d.status = Delivery::Status::NoAddress;
        } else if (!MailAddress::isPlausible(d.address)) {
            d.status = Delivery::Status::Failed;
            d.reason = QStringLiteral("邮箱地址“%1”无效").arg(d.address);
        } else if (!row.problem.isEmpty()) {
            d.status = Delivery::Status::Failed;
            d.reason = row.problem;
        }
        m_deliveries.append(d);
    }
}

QVector<int> DeliveryPlan::withStatus(Delivery::Status status) const
{
    QVector<int> indexes;
    for (int i = 0; i < m_deliveries.size(); ++i)
        if (m_deliveries[i].status == status)
            indexes << i;
    return indexes;
}

void DeliveryPlan::settle(int index, const QString& failure)
{
    Delivery& d = m_deliveries[index];
    // An empty failure text means sent; any other text marks the delivery failed and becomes its
    // reason.
    d.status = failure.isEmpty() ? Delivery::Status::Sent : Delivery::Status::Failed;
    d.reason = failure;
}

bool DeliveryPlan::allSent() const
{
    // An empty plan counts as all sent.
    for (const Delivery& d : m_deliveries)
        if (d.status != Delivery::Status::Sent)
            return false;
    return true;
}

QString DeliveryPlan::summary() const
{
    QStringList failed, noAddress, unsent;
    int sent = 0;
    for (const Delivery& d : m_deliveries) {
        // A delivery without an employee name is named by its 1-based record: record 4 gives 第 5
        // 行.
        const QString who = d.employee.isEmpty() ? QStringLiteral("第 %1 行").arg(d.record + 1) : d.employee;
        switch (d.status) {
        case Delivery::Status::Sent:
            ++sent;
            break;
        case Delivery::Status::Failed:
            failed << who;
            break;
        case Delivery::Status::NoAddress:
            noAddress << who;
            break;
        case Delivery::Status::Pending:
            unsent << who;
            break;
        }
    }
    // The sent count is always shown, even at zero. Other parts appear only when non-empty, and
    // unsent deliveries are counted but not named.
    QStringList parts{ QStringLiteral("已发送 %1 封").arg(sent) };
    if (!failed.isEmpty())
        parts << QStringLiteral("失败 %1 封：%2").arg(failed.size()).arg(someOf(failed));
    if (!noAddress.isEmpty())
        parts << QStringLiteral("无邮箱 %1 人：%2").arg(noAddress.size()).arg(someOf(noAddress));
    if (!unsent.isEmpty())
        parts << QStringLiteral("未发送 %1 封").arg(unsent.size());
    return parts.join(QStringLiteral("；"));
}

void DeliveryPlan::writeCsv(const QString& path) const
{
    // Header and rows end in CR LF, and 序号 is the record plus 1.
    QString text = QStringLiteral("序号,姓名,邮箱,文件,结果\r\n");
    for (const Delivery& d : m_deliveries)
        text += QStringList{ QString::number(d.record + 1), csvCell(d.employee), csvCell(d.address),
                             csvCell(d.fileName), csvCell(d.resultText()) }
                    .join(QLatin1Char(','))
            + QLatin1String("\r\n");
    AtomicFile file(path);
    file.open();
    // The byte-order mark goes before the UTF-8 text.
    file.write("\xEF\xBB\xBF" + text.toUtf8());
    file.commit();
}
