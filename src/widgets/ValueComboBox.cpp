#include "widgets/ValueComboBox.h"

ValueComboBox::ValueComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, &ValueComboBox::changed);
}

QStringList ValueComboBox::items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void ValueComboBox::clearItems()
{
    clear();
    m_values.clear();
}

void ValueComboBox::addItemValue(const QString& item, const QString& value)
{
    addItem(item);
    m_values << value;
}

QString ValueComboBox::value() const
{
    const QString shown = currentText();
    if (shown.isEmpty())
        return QString();
    // The entry actually shown decides, not the first entry with the same name: names that differ only
    // in case (or repeat) would otherwise give the identifier of another set.
    const int index = currentIndex();
    if (index >= 0 && index < m_values.size() && !m_values.at(index).isEmpty())
        return m_values.at(index);
    return shown;
}

void ValueComboBox::setText(const QString& text)
{
    if (text.isEmpty()) {
        setCurrentIndex(-1);
        return;
    }
    setCurrentIndex(findText(text, Qt::MatchFixedString));
}
