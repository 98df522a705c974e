#include "db/DatabaseLocation.h"

#include "core/Errors.h"
#include "core/IniFile.h"

namespace DatabaseLocation {

QString configuredServerUrl(const QString& exeFolder)
{
    QString url = qEnvironmentVariable(EnvironmentVariable).trimmed();
    if (url.isEmpty()) {
        const IniFile settings(exeFolder + QLatin1String(SettingsFileName));
        if (settings.exists())
            url = settings.readString(QStringLiteral("Database"), QStringLiteral("Url")).trimmed();
    }
    if (url.isEmpty())
        return {};
    Connection::parseServerUrl(url); // refuses what is not a server URL, with the reason
    return url;
}

Attempt tryServer(const QString& url, const QString& password)
{
    Attempt attempt;
    attempt.connectionString = password.isEmpty() ? url : Connection::parseServerUrl(url).url(password);
    const QString name = QStringLiteral("payslip-probe");
    try {
        Connection::open(attempt.connectionString, name);
        Connection::close(name);
    } catch (const Connection::Refused& e) {
        attempt.refusal = e.refusal;
        attempt.message = e.text();
    } catch (const AppError& e) {
        attempt.refusal = Connection::Refusal::Other;
        attempt.message = e.text();
    }
    return attempt;
}

} // namespace DatabaseLocation
