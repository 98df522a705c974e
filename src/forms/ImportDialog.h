#pragma once

#include "db/AccountSets.h"
#include "io/HeaderMapping.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class SheetReader;

// "导入Excel": the file's sheets, the first rows of the chosen one, the header row, and how its cells
// meet the shown set's captions, or the captions of a new set made from it. Accepting only decides;
// the caller reads and writes the rows.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int PreviewRows = 20;

    // setName empty: no set is shown, and the header can only make a new one.
    ImportDialog(SheetReader& reader, const QString& setName, const QVector<AccountSets::Column>& setColumns,
                 QWidget* parent = nullptr);

    int sheet() const;
    int headerRow() const;
    QStringList header() const { return m_header; }
    bool createsNewSet() const;
    QString newSetName() const;
    // The header against the shown set's captions, or against the new set's.
    HeaderMapping mapping() const { return m_mapping; }

    QComboBox* sheetCombo;
    QSpinBox* headerRowSpin;
    QTableWidget* previewTable;
    QTableWidget* mappingTable;
    QLabel* notesLabel;
    QCheckBox* newSetCheck;
    QLineEdit* newSetNameEdit;
    QPushButton* importButton;
    QPushButton* cancelButton;

private:
    void showSheet();
    void showHeader();
    void onImportClicked();

    SheetReader& m_reader;
    QString m_setName;
    QVector<AccountSets::Column> m_setColumns;
    QVector<QPair<int, QStringList>> m_preview;
    QStringList m_header;
    HeaderMapping m_mapping;
};
