#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

// Paper and orientation of the preview's pages, in millimetres to 0.01 mm. Qt's own page-setup dialog does
// not fit: on a PDF printer (and on a printer without the size) it opens on Letter or A4 rather than the
// slip's custom paper, and OK writes that paper back. Width and height are the sheet as it lies; turning it
// swaps them. The margins are the report's and stay as they are.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const QPageLayout& layout, QWidget* parent = nullptr);

    // The layout as set; exactly the one given when nothing was changed.
    QPageLayout pageLayout() const;
    bool isChanged() const;

private:
    QSizeF shownSize() const; // mm, as it lies
    QPageLayout::Orientation shownOrientation() const;
    void showSize(const QSizeF& mm);
    void onPaperChosen();
    void onSizeEdited();
    void onTurned();

    QPageLayout m_original;
    QSizeF m_originalSize;
    QComboBox* m_paperCombo;
    QDoubleSpinBox* m_widthSpin;
    QDoubleSpinBox* m_heightSpin;
    QRadioButton* m_portraitRadio;
    QRadioButton* m_landscapeRadio;
};
