/*
 * Loads and saves one user's mail settings as a single row, mapping each MailSettings field to a
 * column of the same meaning. load fills the struct field by field from the row the shared helper
 * opens. save deletes the user's old row and inserts a new one inside one transaction. Both enums
 * are stored as their ordinal numbers.
 */
#include "db/MailSettingsStore.h"

#include "core/Session.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "db/UserSettingsRow.h"

namespace MailSettingsStore {

bool load(const QString& employeeId, MailSettings& s)
{
    Query q;
    // On false, the function returns before any assignment, so every field of s keeps what the
    // caller put there.
    if (!openUserSettingsRow(q, Sql::MailSettingsTableExists, Sql::SelectMailSettings, employeeId))
        return false;
    s.server.host = q.fieldText("SmtpHost");
    s.server.port = q.fieldInt("SmtpPort");
    // The stored number is the enum's order as save writes it (None 0, StartTls 1, Ssl 2); any
    // other number, such as 7, reads back as None.
    const int security = q.fieldInt("SmtpSecurity");
    s.server.security = security == 1 ? SmtpServer::Security::StartTls
        : security == 2               ? SmtpServer::Security::Ssl
                                      : SmtpServer::Security::None;
    s.server.user = q.fieldText("SmtpUser");
    s.server.caFile = q.fieldText("CaFile");
    s.fromAddress = q.fieldText("FromAddress");
    s.outDir = q.fieldText("OutDir");
    s.namePattern = q.fieldText("NamePattern");
    s.toCaption = q.fieldText("ToCaption");
    s.subject = q.fieldText("Subject");
    s.body = q.fieldText("Body");
    // PasswordMode uses the same mapping as security: 1 is Fixed, 2 is Item, and anything else is
    // None.
    const int mode = q.fieldInt("PasswordMode");
    s.passwordMode = mode == 1 ? MailSettings::PasswordMode::Fixed
        : mode == 2            ? MailSettings::PasswordMode::Item
                               : MailSettings::PasswordMode::None;
    s.passwordCaption = q.fieldText("PasswordCaption");
    s.passwordLast = q.fieldInt("PasswordLast");
    // fieldFloat throws ConvertError when PauseSeconds is null or not a number; by then every
    // other field of s has already been overwritten.
    s.pauseSeconds = q.fieldFloat("PauseSeconds");
    return true;
}

void save(const QString& employeeId, const MailSettings& s)
{
    Query q;
    q.setConnectionString(Session::connectionString);
    Transaction transaction(q);
    clearUserSettingsRows(q, Sql::DeleteMailSettings, employeeId);
    // setSQL resets every parameter to null, so the values can only be set after it; parameters
    // match by name, case-insensitively.
    q.setSQL(Sql::InsertMailSettings);
    q.setParam("userid", employeeId);
    q.setParam("SmtpHost", s.server.host);
    q.setParam("SmtpPort", s.server.port);
    q.setParam("SmtpSecurity", int(s.server.security));
    q.setParam("SmtpUser", s.server.user);
    q.setParam("CaFile", s.server.caFile);
    q.setParam("FromAddress", s.fromAddress);
    q.setParam("OutDir", s.outDir);
    q.setParam("NamePattern", s.namePattern);
    q.setParam("ToCaption", s.toCaption);
    q.setParam("Subject", s.subject);
    q.setParam("Body", s.body);
    q.setParam("PasswordMode", int(s.passwordMode));
    q.setParam("PasswordCaption", s.passwordCaption);
    q.setParam("PasswordLast", s.passwordLast);
    q.setParam("PauseSeconds", s.pauseSeconds);
    q.exec();
    transaction.commit();
}

} // namespace MailSettingsStore
