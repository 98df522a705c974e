/*
 * Lets the clerk choose a sheet and header row and see how that row's cells map onto the shown
 * set's columns, or onto the captions of a new set built from the header. Changing the sheet runs
 * showSheet, which reloads the preview, guesses the header row and then calls showHeader. Changing
 * the header row or ticking the new-set box runs showHeader alone, which rebuilds m_header and
 * m_mapping for the caller to read after accept. The import button runs the SalaryImport checks
 * first, and accept is reached only if the check returns rather than throws.
 */
#include "forms/ImportDialog.h"

#include "io/SalaryImport.h"
#include "io/SheetReader.h"
#include "widgets/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Converts a zero-based index to sheet letters in bijective base 26, building from the last
// letter. Column 27: c=28 gives (27%26)=1, "B"; then c=27/26=1 gives 0, "A"; so "AB". Column 25
// gives "Z".
QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// The object name lets findChild and style sheets find the widget.
template <class W> W* named(const char* name, QWidget* parent)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

ImportDialog::ImportDialog(SheetReader& reader, const QString& setName, const QVector<AccountSets::Column>& setColumns,
                           QWidget* parent)
    : QDialog(parent)
    , m_reader(reader)
    , m_setName(setName)
    , m_setColumns(setColumns)
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("导入Excel - %1").arg(reader.fileName()));
    resize(900, 640);

    sheetCombo = named<QComboBox>("sheetCombo", this);
    sheetCombo->addItems(reader.sheetNames());
    headerRowSpin = named<QSpinBox>("headerRowSpin", this);
    // Header rows are one-based, like the row numbers shown in the preview's vertical header.
    headerRowSpin->setRange(1, 1048576);
    previewTable = named<QTableWidget>("previewTable", this);
    previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewTable->setSelectionMode(QAbstractItemView::NoSelection);
    mappingTable = named<QTableWidget>("mappingTable", this);
    mappingTable->setColumnCount(3);
    mappingTable->setHorizontalHeaderLabels(
        { QStringLiteral("列"), QStringLiteral("表头"), QStringLiteral("工资项目") });
    mappingTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mappingTable->verticalHeader()->hide();
    mappingTable->horizontalHeader()->setStretchLastSection(true);
    notesLabel = named<QLabel>("notesLabel", this);
    notesLabel->setWordWrap(true);
    newSetCheck = named<QCheckBox>("newSetCheck", this);
    newSetCheck->setText(QStringLiteral("新建帐套（表头行作为工资项目）"));
    newSetNameEdit = named<QLineEdit>("newSetNameEdit", this);
    newSetNameEdit->setPlaceholderText(QStringLiteral("帐套名称"));
    auto* buttons = new QDialogButtonBox(this);
    importButton = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    importButton->setObjectName(QStringLiteral("importButton"));
    cancelButton = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    // With no set shown the header can only make one.
    newSetCheck->setChecked(setName.isEmpty());
    // The box can be unticked only when a set exists. Otherwise it stays ticked and disabled.
    newSetCheck->setEnabled(!setName.isEmpty());
    newSetNameEdit->setEnabled(newSetCheck->isChecked());

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("工作表"), this), 0, 0);
    top->addWidget(sheetCombo, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("表头行"), this), 0, 2);
    top->addWidget(headerRowSpin, 0, 3);
    top->addWidget(new QLabel(setName.isEmpty() ? QStringLiteral("当前没有选择帐套")
                                                : QStringLiteral("导入到帐套“%1”").arg(setName),
                              this),
                   0, 4);
    top->setColumnStretch(4, 1);
    auto* newSet = new QHBoxLayout;
    newSet->addWidget(newSetCheck);
    newSet->addWidget(newSetNameEdit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("前 %1 行").arg(PreviewRows), this));
    layout->addWidget(previewTable, 3);
    layout->addWidget(new QLabel(QStringLiteral("表头与工资项目的对应"), this));
    layout->addWidget(mappingTable, 2);
    layout->addWidget(notesLabel);
    layout->addLayout(newSet);
    layout->addWidget(buttons);

    // The combo was filled before this connect, so filling it did not trigger showSheet.
    // Construction calls showSheet once, explicitly, at the end.
    connect(sheetCombo, &QComboBox::currentIndexChanged, this, Guard::wrap([this] { showSheet(); }));
    connect(headerRowSpin, &QSpinBox::valueChanged, this, Guard::wrap([this] { showHeader(); }));
    connect(newSetCheck, &QCheckBox::toggled, this, Guard::wrap([this] {
                newSetNameEdit->setEnabled(newSetCheck->isChecked());
                showHeader();
            }));
    connect(importButton, &QPushButton::clicked, this, Guard::wrap([this] { onImportClicked(); }));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    showSheet();
}

int ImportDialog::sheet() const
{
    return sheetCombo->currentIndex();
}

int ImportDialog::headerRow() const
{
    return headerRowSpin->value();
}

bool ImportDialog::createsNewSet() const
{
    return newSetCheck->isChecked();
}

QString ImportDialog::newSetName() const
{
    return newSetNameEdit->text();
}

void ImportDialog::showSheet()
{
    // Each entry pairs a sheet row number with its cells. The numbers, not the positions, label
    // the vertical header and are matched against the header row.
    m_preview = SalaryImport::firstRows(m_reader, sheet(), PreviewRows);
    int columns = 0;
    // Rows can differ in length, so the grid takes the widest row's width.
    for (const auto& row : std::as_const(m_preview))
        columns = qMax(columns, int(row.second.size()));
    previewTable->clear();
    previewTable->setRowCount(int(m_preview.size()));
    previewTable->setColumnCount(columns);
    QStringList letters;
    for (int c = 0; c < columns; ++c)
        letters << columnName(c);
    previewTable->setHorizontalHeaderLabels(letters);
    QStringList numbers;
    for (int r = 0; r < m_preview.size(); ++r) {
        numbers << QString::number(m_preview[r].first);
        for (int c = 0; c < m_preview[r].second.size(); ++c)
            previewTable->setItem(r, c, new QTableWidgetItem(m_preview[r].second[c]));
    }
    previewTable->setVerticalHeaderLabels(numbers);
    // The name follows the sheet name while it is empty or still marked fromSheet.
    if (newSetNameEdit->text().isEmpty() || newSetNameEdit->property("fromSheet").toBool()) {
        newSetNameEdit->setText(sheetCombo->currentText());
        newSetNameEdit->setProperty("fromSheet", true);
    }

    // The header is the first row that holds something.
    int first = 0;
    // Takes the number of the first row with cells. If rows 1 and 2 are empty and row 3 has cells,
    // first is 3. With no filled row it stays 0, and qMax turns that into 1.
    for (const auto& row : std::as_const(m_preview))
        if (first == 0 && !row.second.isEmpty())
            first = row.first;
    // Without the blocker, setValue would run showHeader through the signal, and the explicit call
    // below would run it a second time.
    const QSignalBlocker quiet(headerRowSpin);
    headerRowSpin->setValue(qMax(first, 1));
    showHeader();
}

void ImportDialog::showHeader()
{
    const int row = headerRow();
    m_header.clear();
    bool inPreview = false;
    for (const auto& r : std::as_const(m_preview))
        if (r.first == row) {
            m_header = r.second;
            inPreview = true;
        }
    // A row past the last preview row is read from the sheet. A row inside the preview range that
    // is missing from it leaves the header empty.
    if (!inPreview && !m_preview.isEmpty() && row > m_preview.last().first)
        m_header = SalaryImport::rowCells(m_reader, sheet(), row);
    // Marks the cells of the preview row whose number equals the header row. A default QBrush
    // clears the mark from the other rows.
    for (int r = 0; r < previewTable->rowCount(); ++r)
        for (int c = 0; c < previewTable->columnCount(); ++c)
            if (QTableWidgetItem* item = previewTable->item(r, c))
                item->setBackground(r < m_preview.size() && m_preview[r].first == row ? QColor(255, 229, 154)
                                                                                      : QBrush());

    QVector<AccountSets::Column> columns = m_setColumns;
    // A new set is mapped against columns made from the header's own captions. If building them
    // throws, the mapping is made against no columns at all.
    if (createsNewSet()) {
        try {
            columns = HeaderMapping::columnsOf(HeaderMapping::newSetCaptions(m_header));
        } catch (const std::exception&) {
            columns.clear(); // said again, with its reason, when the clerk presses "导入"
        }
    }
    m_mapping = HeaderMapping::map(m_header, columns);
    mappingTable->setRowCount(0);
    for (int c = 0; c < m_header.size(); ++c) {
        // Cells for which HeaderMapping::key gives empty text get no row in the table.
        if (HeaderMapping::key(m_header[c]).isEmpty())
            continue;
        QString target = QStringLiteral("（跳过）");
        // If more than one match names this column, the last one's caption is shown.
        for (const HeaderMapping::Match& m : std::as_const(m_mapping.matches))
            if (m.column == c)
                target = m.caption;
        const int r = mappingTable->rowCount();
        mappingTable->insertRow(r);
        mappingTable->setItem(r, 0, new QTableWidgetItem(columnName(c)));
        mappingTable->setItem(r, 1, new QTableWidgetItem(m_header[c]));
        mappingTable->setItem(r, 2, new QTableWidgetItem(target));
    }
    QStringList notes;
    if (!m_mapping.skippedColumns.isEmpty())
        notes << QStringLiteral("没有对应工资项目、不导入的列：%1")
                     .arg(m_mapping.skippedColumns.join(QStringLiteral("、")));
    if (!m_mapping.emptyCaptions.isEmpty())
        notes
            << QStringLiteral("没有对应列、留空的工资项目：%1").arg(m_mapping.emptyCaptions.join(QStringLiteral("、")));
    notesLabel->setText(notes.join(QLatin1Char('\n')));
}

void ImportDialog::onImportClicked()
{
    // A new set checks its name against the header. An existing set checks the mapping against the
    // set name.
    if (createsNewSet())
        SalaryImport::checkNewSet(newSetName(), m_header);
    else
        SalaryImport::checkMapping(m_mapping, m_setName);
    accept();
}
