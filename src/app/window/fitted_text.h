#pragma once

#include <QStringList>

class QFont;
class QFontMetrics;
class QLabel;
class QListView;
class QString;

namespace riapri::window {

// The smallest type a label's text is shrunk to before it is left to be cut.
inline constexpr double SmallestFittedPoints = 5.0;

// Shows `text` on the word-wrapping `label` in the type `base` or, where the text would not fit
// the label's fixed place in it (a company's year work told in one long line, say), in the
// largest smaller size that fits, down to SmallestFittedPoints: the layout stays as it is and the
// whole text is still there to read.
void setFittedText(QLabel& label, const QString& text, const QFont& base);

// Whether the label's text, wrapped, fits its place in the label's present type.
bool textFits(const QLabel& label);

// `text` in lines of whole words no wider than `width` in `metrics`' type, the lines after the
// first indented: one long text, shown as entries of a list that must not be scrolled sideways.
// A word wider than the whole width stands alone on its line.
QStringList linesFitting(const QString& text, const QFontMetrics& metrics, int width);

// The width an entry of `list` may take and still be read whole, without scrolling sideways.
int entryWidth(const QListView& list);

}  // namespace riapri::window
