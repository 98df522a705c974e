#include "widgets/ClockPane.h"
#include "widgets/NumericEdit.h"
#include "widgets/Ribbon.h"
#include "widgets/SkinSpinEdit.h"
#include "widgets/ValueComboBox.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

class TestWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void spinLimitsAndRounds_data();
    void spinLimitsAndRounds();
    void spinTypingAndStepping();

    void numericFormat_data();
    void numericFormat();
    void numericEditing();

    void comboValue_data();
    void comboValue();
    void comboShownTextAndSignals();

    void ribbonPageChangeOnlyOnRealChange();
    void ribbonApplicationButtonDropsMenu();
    void ribbonKeysOnlyWithFocus();

    void clockPane();
};

void TestWidgets::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestWidgets::spinLimitsAndRounds_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("set");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("above range") << 1.0 << 20.0 << 50.0 << 20.0 << "20";
    QTest::newRow("below range") << 5.0 << 20.0 << 3.0 << 5.0 << "5";
    QTest::newRow("negative") << 1.0 << 60.0 << -7.0 << 1.0 << "1";
    QTest::newRow("fraction down") << 1.0 << 60.0 << 2.4 << 2.4 << "2";
    QTest::newRow("fraction up") << 1.0 << 60.0 << 2.6 << 2.6 << "3";
    QTest::newRow("top of range") << 2000.0 << 10000.0 << 10000.0 << 10000.0 << "10000";
    QTest::newRow("equal ends: no limit") << 0.0 << 0.0 << 12345.0 << 12345.0 << "12345";
}

void TestWidgets::spinLimitsAndRounds()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, set);
    SkinSpinEdit spin;
    spin.setRange(minimum, maximum);
    spin.setValue(set);
    QTEST(spin.value(), "value");
    QTEST(spin.text(), "text");
}

void TestWidgets::spinTypingAndStepping()
{
    QWidget window;
    auto* spin = new SkinSpinEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(spin);
    layout->addWidget(other);
    spin->setRange(1, 20);
    spin->setValue(8);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Letters never get in; an out-of-range number is limited when the box is left.
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "5x0");
    QCOMPARE(spin->text(), QStringLiteral("50"));
    other->setFocus();
    QCOMPARE(spin->value(), 20.0);
    QCOMPARE(spin->text(), QStringLiteral("20"));

    // An emptied box shows its value again.
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    other->setFocus();
    QCOMPARE(spin->text(), QStringLiteral("20"));

    // Stepping stays inside the range and moves by one from a fraction.
    spin->stepBy(1);
    QCOMPARE(spin->value(), 20.0);
    spin->setValue(2.4);
    spin->stepBy(1);
    QCOMPARE(spin->value(), 3.4);
    QCOMPARE(spin->text(), QStringLiteral("3"));
    spin->stepBy(-5);
    QCOMPARE(spin->value(), 1.0);
}

void TestWidgets::numericFormat_data()
{
    QTest::addColumn<double>("set");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("thousand") << 1000.0 << 1000.0 << "1,000";
    QTest::newRow("negative") << -5.0 << -5.0 << "(5)";
    QTest::newRow("negative grouped") << -1234.0 << -1234.0 << "(1,234)";
    QTest::newRow("million") << 1234567.0 << 1234567.0 << "1,234,567";
    QTest::newRow("plain") << 241.0 << 241.0 << "241";
    QTest::newRow("zero") << 0.0 << 0.0 << "0";
    QTest::newRow("fraction rounds") << 92.6 << 93.0 << "93";
}

void TestWidgets::numericFormat()
{
    QFETCH(double, set);
    NumericEdit edit;
    edit.setValue(set);
    QTEST(edit.value(), "value");
    QTEST(edit.text(), "text");
}

void TestWidgets::numericEditing()
{
    QWidget window;
    auto* edit = new NumericEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->setValue(-5);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // While focused the plain number is edited; leaving shows the formatted value.
    edit->setFocus();
    QCOMPARE(edit->text(), QStringLiteral("-5"));
    edit->selectAll();
    QTest::keyClicks(edit, "12a345");
    QCOMPARE(edit->text(), QStringLiteral("12345"));
    other->setFocus();
    QCOMPARE(edit->value(), 12345.0);
    QCOMPARE(edit->text(), QStringLiteral("12,345"));

    // Nothing typed keeps the value it had.
    edit->setFocus();
    edit->clear();
    other->setFocus();
    QCOMPARE(edit->value(), 12345.0);
    QCOMPARE(edit->text(), QStringLiteral("12,345"));
}

void TestWidgets::comboValue_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("value");

    const QStringList two{ "工资B", "工资A" };
    QTest::newRow("identifier of the shown name") << two << QStringList{ "12", "7" } << 1 << "7";
    QTest::newRow("first entry") << two << QStringList{ "12", "7" } << 0 << "12";
    QTest::newRow("nothing shown") << two << QStringList{ "12", "7" } << -1 << "";
    QTest::newRow("no entries") << QStringList() << QStringList() << -1 << "";
    QTest::newRow("empty identifier gives the name") << two << QStringList{ "", "7" } << 0 << "工资B";
    QTest::newRow("missing identifier gives the name") << two << QStringList{ "12" } << 1 << "工资A";
    // Names that match without regard to case still resolve to the entry actually shown.
    QTest::newRow("names differing in case") << QStringList{ "abc", "ABC" } << QStringList{ "9", "4" } << 1 << "4";
    QTest::newRow("repeated name") << QStringList{ "x", "x" } << QStringList{ "9", "4" } << 1 << "4";
}

void TestWidgets::comboValue()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, values);
    QFETCH(int, shown);
    ValueComboBox combo;
    for (int i = 0; i < items.size(); ++i) {
        if (i < values.size())
            combo.addItemValue(items[i], values[i]);
        else
            combo.addItem(items[i]); // a name without identifier
    }
    combo.setCurrentIndex(shown);
    QTEST(combo.value(), "value");
}

void TestWidgets::comboShownTextAndSignals()
{
    ValueComboBox combo;
    QSignalSpy changed(&combo, &ValueComboBox::changed);
    combo.addItemValue("Second", "2");
    combo.addItemValue("First", "1");
    combo.setCurrentIndex(0);
    QCOMPARE(combo.value(), QStringLiteral("2"));

    // An empty shown text shows nothing although the lists keep their entries.
    combo.setText(QString());
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.value(), QString());
    QCOMPARE(combo.items(), (QStringList{ "Second", "First" }));
    QCOMPARE(combo.values(), (QStringList{ "2", "1" }));

    combo.setText("first");
    QCOMPARE(combo.value(), QStringLiteral("1"));
    QCOMPARE(changed.count(), 0);

    // The user's pick raises the change.
    combo.setCurrentIndex(0);
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(combo.value(), QStringLiteral("1"));
    QCOMPARE(changed.count(), 1);

    combo.clearItems();
    QCOMPARE(combo.values(), QStringList());
    QCOMPARE(combo.value(), QString());
}

void TestWidgets::ribbonPageChangeOnlyOnRealChange()
{
    Ribbon ribbon;
    auto* a = new QWidget;
    auto* b = new QWidget;
    QSignalSpy changed(&ribbon, &Ribbon::pageChanged);
    ribbon.addPage(a, "A");
    ribbon.addPage(b, "B");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(ribbon.activePage(), a);

    ribbon.setActivePage(a);
    QCOMPARE(changed.count(), 0);
    ribbon.setActivePage(b);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ribbon.activePage(), b);
    QCOMPARE(ribbon.activePageIndex(), 1);
    QCOMPARE(ribbon.pageCaption(1), QStringLiteral("B"));
    ribbon.setActivePageIndex(1);
    QCOMPARE(changed.count(), 1);
}

void TestWidgets::ribbonApplicationButtonDropsMenu()
{
    Ribbon ribbon;
    QMenu menu;
    menu.addAction("x");
    ribbon.setApplicationMenu(&menu);
    ribbon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ribbon));

    // From code and from a mouse press alike, without blocking the caller.
    ribbon.pressApplicationButton();
    QVERIFY(menu.isVisible());
    QVERIFY(ribbon.applicationButton()->isDown());
    menu.hide();
    QVERIFY(!ribbon.applicationButton()->isDown());

    QTest::mousePress(ribbon.applicationButton(), Qt::LeftButton);
    QVERIFY(menu.isVisible());
    menu.hide();
}

void TestWidgets::ribbonKeysOnlyWithFocus()
{
    QWidget window;
    auto* ribbon = new Ribbon(&window);
    auto* page = new QWidget;
    auto* edit = new QLineEdit(page);
    new QVBoxLayout(page);
    page->layout()->addWidget(edit);
    ribbon->addPage(page, "P");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(ribbon);
    QString seen;
    connect(ribbon, &Ribbon::keyPress, [&](QChar& key) { seen += key; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    ribbon->setFocus();
    QTest::keyClicks(ribbon, "xY");
    QCOMPARE(seen, QStringLiteral("xY"));

    // A key typed into a control on a page belongs to that control.
    edit->setFocus();
    QTest::keyClicks(edit, "f");
    QCOMPARE(edit->text(), QStringLiteral("f"));
    QCOMPARE(seen, QStringLiteral("xY"));
}

void TestWidgets::clockPane()
{
    ClockPane clock;
    QCOMPARE(clock.width(), 150);
    QVERIFY(!clock.text().isEmpty());
    QCOMPARE(clock.timer()->interval(), 500);
    QVERIFY(clock.timer()->isActive());
    clock.setText(QString());
    QMetaObject::invokeMethod(clock.timer(), "timeout");
    QVERIFY(!clock.text().isEmpty());
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
