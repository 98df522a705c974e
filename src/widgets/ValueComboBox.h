#pragma once

#include <QComboBox>
#include <QStringList>

// A drop-down list holding names (Items) and a parallel list of identifiers (Values).
class ValueComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ValueComboBox(QWidget* parent = nullptr);

    QStringList items() const;
    QStringList values() const { return m_values; }
    // Empties both lists.
    void clearItems();
    void addItemValue(const QString& item, const QString& value);

    // The identifier of the shown entry; the shown text itself when that entry has no identifier;
    // empty when nothing is shown.
    QString value() const;

    QString text() const { return currentText(); }
    // Shows the first entry named text (ignoring case); an empty or unknown text shows nothing.
    void setText(const QString& text);

signals:
    // Only the user's pick raises this; selecting from code stays silent.
    void changed();

private:
    QStringList m_values;
};
