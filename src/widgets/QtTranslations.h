#pragma once

#include <QLocale>

class QTranslator;

// Installs Qt's own translations (qtbase_<locale>.qm), so that the print, page-setup, file and colour dialogs
// speak the clerk's language: the system locale's, and Chinese where the system names none (C, POSIX) or
// English, the default of an unset locale, or has no file of its own. Returns the installed translator,
// owned by the application, or null when no file is found.
QTranslator* installQtTranslations(const QLocale& system = QLocale::system());
