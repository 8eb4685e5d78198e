/*
 * Converts twips to screen pixels at a given dots-per-inch, rounding to the nearest pixel, and a
 * twips rectangle field by field.
 */
#include "app/window/twips.h"

#include <cmath>

namespace riapri::window {

int twipsToPixels(int twips, int dotsPerInch) {
    // At 96 DPI, 240 twips give 240 * 96 / 1440 = 16 pixels.
    return static_cast<int>(std::lround(static_cast<double>(twips) * dotsPerInch / TwipsPerInch));
}

QRect toPixels(const TwipsRect& rect, int dotsPerInch) {
    return {twipsToPixels(rect.left, dotsPerInch), twipsToPixels(rect.top, dotsPerInch),
            twipsToPixels(rect.width, dotsPerInch), twipsToPixels(rect.height, dotsPerInch)};
}

}  // namespace riapri::window
