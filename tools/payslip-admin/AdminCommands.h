#pragma once

#include <QStringList>

namespace Admin {
// Runs one command; returns the exit code. Bad input raises AppError (exit code 2).
int run(const QStringList& args);
} // namespace Admin
