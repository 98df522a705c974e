#pragma once

#include <QPixmap>

// The window's pictures, drawn in code so that no image file has to travel with the program.
namespace Pictures {
// 24 x 24: the icon of the ribbon's "&File" button.
QPixmap fileButtonIcon();
// 48 x 48: the product picture of the about box.
QPixmap productPicture();
} // namespace Pictures
