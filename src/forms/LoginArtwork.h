#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The login dialog's artwork, drawn in code so that it stays sharp at any screen scale.
namespace LoginArtwork {
// The background picture: product title, heading, field labels, the frames around the two edits and
// the label of the check box, at the places where the dialog puts its controls.
QPixmap background(const QSize& size);

enum class ButtonState
{
    Up,
    Down,
    Hot,
    Disabled
};
// One bitmap of a login button with its caption painted in; the corners are transparent.
QPixmap button(const QSize& size, const QString& caption, ButtonState state);
} // namespace LoginArtwork
