/*
 * Checks that installQtTranslations picks a translation of Qt's own dialog strings for a locale
 * and returns the installed translator. "C", English and a locale without a Qt file all expect the
 * same strings as Chinese; German expects its own. Removing the translator must bring back the
 * source text.
 */
#include "widgets/QtTranslations.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

class TestQtTranslations : public QObject
{
    Q_OBJECT
private slots:
    // Strings of Qt's own print and colour dialogs, as Qt looks them up.
    void qtDialogsSpeakTheClerksLanguage_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("selectColor");
        QTest::newRow("no locale set (C)") << "C"
                                           << "打印"
                                           << "选择颜色";
        QTest::newRow("English default") << "en_US"
                                         << "打印"
                                         << "选择颜色";
        QTest::newRow("Chinese") << "zh_CN"
                                 << "打印"
                                 << "选择颜色";
        QTest::newRow("locale with its own file") << "de_DE"
                                                  << "Drucken"
                                                  << "Farbauswahl";
        QTest::newRow("locale without a file") << "sw_KE"
                                               << "打印"
                                               << "选择颜色";
    }
    void qtDialogsSpeakTheClerksLanguage()
    {
        QFETCH(QString, system);
        QFETCH(QString, print);
        QFETCH(QString, selectColor);
        QTranslator* translator = installQtTranslations(QLocale(system));
        QVERIFY2(translator, "no qtbase translation found: is qt6-translations-l10n installed?");
        const QString gotPrint = QCoreApplication::translate("QPrintDialog", "Print");
        const QString gotColor = QCoreApplication::translate("QColorDialog", "Select Color");
        // The translator is removed and deleted before the comparisons, so a failing QCOMPARE
        // cannot leave it installed for the next row.
        QCoreApplication::removeTranslator(translator);
        delete translator;
        QCOMPARE(gotPrint, print);
        QCOMPARE(gotColor, selectColor);
        // With the translator gone, the lookup returns the untranslated source text.
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
