#pragma once

#include "db/MailSettings.h"

// The per-user row of Paystrip_MailSettings.
namespace MailSettingsStore {
// False when the user has none stored (or the file predates the table); `settings` is left as it was.
bool load(const QString& employeeId, MailSettings& settings);
// Replaces the user's row in one transaction.
void save(const QString& employeeId, const MailSettings& settings);
} // namespace MailSettingsStore
