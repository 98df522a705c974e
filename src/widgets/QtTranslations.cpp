/*
 * Tries two locales in turn, the system's (Chinese instead when its language is C or English) and
 * then Chinese, and installs the first qtbase translation that loads from Qt's translations
 * folder. A translator that fails to load is deleted by its unique_ptr.
 */
#include "widgets/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

QTranslator* installQtTranslations(const QLocale& system)
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    const bool unset = system.language() == QLocale::C || system.language() == QLocale::English;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QLocale& locale : { unset ? chinese : system, chinese }) {
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator.get());
            return translator.release();
        }
    }
    return nullptr;
}
