#pragma once

#include <QRect>

namespace riapri::window {

// The window is laid out in twips (1/1440 inch): 15 twips per pixel on a 96 DPI screen, fewer on
// a denser one, so the window keeps its proportions at any scale.
inline constexpr int TwipsPerInch = 1440;

int twipsToPixels(int twips, int dotsPerInch);

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

QRect toPixels(const TwipsRect& rect, int dotsPerInch);

}  // namespace riapri::window
