#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace riapri::window {

// The window icon: a calendar page turned to the opening year, drawn at the usual icon sizes.
QIcon windowIcon(int openingYear);
// The same page drawn for one size, for the icon theme of the desktop (see tools/render_icon_main.cpp).
QPixmap calendarIcon(int side, int openingYear);

// The maker's logo for the "Powered By" corner, drawn to fill `size`.
QPixmap logo(QSize size);

}  // namespace riapri::window
