/*
 * Lets the clerk pick a paper from a list or type its width and height, and turn it between
 * upright and lying. The spin boxes show the sheet as it lies while the list names papers upright,
 * so onPaperChosen and onSizeEdited transpose whenever landscape is checked. showSize writes both
 * boxes with their signals blocked and then matches the list once, so the list follows the boxes.
 * pageLayout gives back the original layout untouched unless the orientation or the size differs
 * from it.
 */
#include "widgets/PageSetupDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {
struct Paper
{
    const char* name;
    double width; // mm, as defined (upright)
    double height;
};
// Continuous slip paper first: whole, halved and in thirds; then the office sizes.
const Paper Papers[] = {
    { "连续纸 241 × 279 mm", 241, 279 },
    { "连续纸 241 × 140 mm（二等分）", 241, 140 },
    { "连续纸 241 × 93 mm（三等分）", 241, 93 },
    { "A4 210 × 297 mm", 210, 297 },
    { "A5 148 × 210 mm", 148, 210 },
    { "B5 176 × 250 mm", 176, 250 },
    { "Letter 215.9 × 279.4 mm", 215.9, 279.4 },
};
// First list item, carrying no size; onSizeEdited falls back to it when no listed paper matches
// the boxes.
const QString CustomText = QStringLiteral("自定义");

bool sameSize(const QSizeF& a, const QSizeF& b)
{
    // A tolerance of 0.005 mm on each side, half of the boxes' 0.01 mm step.
    return qAbs(a.width() - b.width()) < 0.005 && qAbs(a.height() - b.height()) < 0.005;
}

QDoubleSpinBox* millimetreBox(const char* name, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(2);
    box->setRange(1, 5000);
    box->setSuffix(QStringLiteral(" mm"));
    // valueChanged fires only when editing ends (Enter, focus loss, arrows), so the list is never
    // matched against a half-typed number.
    box->setKeyboardTracking(false);
    return box;
}
} // namespace

PageSetupDialog::PageSetupDialog(const QPageLayout& layout, QWidget* parent)
    : QDialog(parent)
    , m_original(layout)
    , m_originalSize(layout.fullRect(QPageLayout::Millimeter).size())
    , m_paperCombo(new QComboBox(this))
    , m_widthSpin(millimetreBox("widthSpin", this))
    , m_heightSpin(millimetreBox("heightSpin", this))
    , m_portraitRadio(new QRadioButton(QStringLiteral("纵向"), this))
    , m_landscapeRadio(new QRadioButton(QStringLiteral("横向"), this))
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("页面设置"));

    m_paperCombo->setObjectName(QStringLiteral("paperCombo"));
    // Index 0 means no listed paper; each later item holds its upright size as QSizeF data.
    m_paperCombo->addItem(CustomText);
    for (const Paper& paper : Papers)
        m_paperCombo->addItem(QString::fromUtf8(paper.name), QSizeF(paper.width, paper.height));
    m_portraitRadio->setObjectName(QStringLiteral("portraitRadio"));
    m_landscapeRadio->setObjectName(QStringLiteral("landscapeRadio"));
    auto* turn = new QButtonGroup(this);
    turn->addButton(m_portraitRadio);
    turn->addButton(m_landscapeRadio);

    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_portraitRadio);
    orientation->addWidget(m_landscapeRadio);
    orientation->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("纸张："), m_paperCombo);
    form->addRow(QStringLiteral("宽度："), m_widthSpin);
    form->addRow(QStringLiteral("高度："), m_heightSpin);
    form->addRow(QStringLiteral("方向："), orientation);
    form->addRow(buttons);

    (layout.orientation() == QPageLayout::Landscape ? m_landscapeRadio : m_portraitRadio)->setChecked(true);
    // Done before the connections below, so checking the radio does not transpose the size and
    // selecting the matching list item does not call onPaperChosen.
    showSize(m_originalSize);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // No loop: onPaperChosen writes the boxes through showSize, whose matching selects the same
    // item again, and setting the current index again emits nothing.
    connect(m_paperCombo, &QComboBox::currentIndexChanged, this, &PageSetupDialog::onPaperChosen);
    connect(m_widthSpin, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::onSizeEdited);
    connect(m_heightSpin, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::onSizeEdited);
    // toggled fires on checking and on unchecking, so this one connection covers a turn either
    // way; the other radio of the group toggles at the same moment and would swap the size a
    // second time if it were also connected.
    connect(m_landscapeRadio, &QRadioButton::toggled, this, &PageSetupDialog::onTurned);
}

QSizeF PageSetupDialog::shownSize() const
{
    return QSizeF(m_widthSpin->value(), m_heightSpin->value());
}

QPageLayout::Orientation PageSetupDialog::shownOrientation() const
{
    return m_landscapeRadio->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

bool PageSetupDialog::isChanged() const
{
    // Opened as portrait 210 × 297 and turned twice, the boxes read 210 × 297 again and nothing
    // counts as changed.
    return shownOrientation() != m_original.orientation() || !sameSize(shownSize(), m_originalSize);
}

QPageLayout PageSetupDialog::pageLayout() const
{
    // The spin boxes hold hundredths: a paper given finer than that comes back as it was.
    if (!isChanged())
        return m_original;
    // A lying sheet is defined by its upright size: 297 × 210 in the boxes with landscape checked
    // becomes a page size of 210 × 297.
    const QSizeF defined = shownOrientation() == QPageLayout::Landscape ? shownSize().transposed() : shownSize();
    // ExactMatch keeps the size as given rather than snapping it to a nearby standard paper; the
    // margins carry over in millimetres.
    return QPageLayout(QPageSize(defined, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), shownOrientation(),
                       m_original.margins(QPageLayout::Millimeter), QPageLayout::Millimeter);
}

void PageSetupDialog::showSize(const QSizeF& mm)
{
    {
        const QSignalBlocker blockWidth(m_widthSpin);
        const QSignalBlocker blockHeight(m_heightSpin);
        m_widthSpin->setValue(mm.width());
        m_heightSpin->setValue(mm.height());
    }
    // Runs once after both values are in, so the list is matched against the whole new size.
    onSizeEdited();
}

void PageSetupDialog::onPaperChosen()
{
    const QVariant paper = m_paperCombo->currentData();
    // The Custom item carries no size, so choosing it leaves the boxes as they are.
    if (!paper.isValid())
        return;
    const QSizeF upright = paper.toSizeF();
    showSize(shownOrientation() == QPageLayout::Landscape ? upright.transposed() : upright);
}

void PageSetupDialog::onSizeEdited()
{
    // The list names the paper as it would stand upright.
    const QSizeF upright = shownOrientation() == QPageLayout::Landscape ? shownSize().transposed() : shownSize();
    int index = 0;
    // Starts at 1 to skip Custom. With landscape checked, boxes of 279 × 241 read upright as 241 ×
    // 279 and select the first slip paper.
    for (int i = 1; i < m_paperCombo->count(); ++i)
        if (sameSize(m_paperCombo->itemData(i).toSizeF(), upright))
            index = i;
    m_paperCombo->setCurrentIndex(index);
}

void PageSetupDialog::onTurned()
{
    // The radio has already changed when this runs: portrait 210 × 297 turned gives 297 × 210,
    // which onSizeEdited reads upright as 210 × 297, so A4 stays selected.
    showSize(shownSize().transposed());
}
