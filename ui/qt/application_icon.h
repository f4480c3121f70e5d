// Icon 128, kestrune's window icon: the picture of
// res/application_icon_picture.h (a page of text with a pen across it),
// drawn in code at 32 x 32 and 16 x 16 pixels.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace ui::qt {

// One picture of the icon at size x size pixels (drawn for 16 and 32; other
// sizes are scaled drawings of the same picture).
QPixmap DrawApplicationIcon(int size);

// The icon with both pictures.
QIcon ApplicationIcon();

// The icon resource with the given id (HICON): icon 128 is the application
// icon; no other icon exists, so any other id gives an empty icon.
QIcon IconResource(int icon_id);

}  // namespace ui::qt
