#include "app/window/fitted_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QString>
#include <QStyle>

namespace riapri::window {

namespace {

bool fitsIn(const QLabel& label, const QString& text, const QFont& font) {
    const QRect place = label.contentsRect();
    const QRect needed = QFontMetrics(font).boundingRect(place, Qt::TextWordWrap | Qt::AlignLeft, text);
    return needed.height() <= place.height() && needed.width() <= place.width();
}

}  // namespace

void setFittedText(QLabel& label, const QString& text, const QFont& base) {
    QFont font = base;
    while (!fitsIn(label, text, font) && font.pointSizeF() - 0.5 >= SmallestFittedPoints) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    if (label.font() != font) label.setFont(font);
    label.setText(text);
}

bool textFits(const QLabel& label) { return fitsIn(label, label.text(), label.font()); }

QStringList linesFitting(const QString& text, const QFontMetrics& metrics, int width) {
    const QString indent = QStringLiteral("    ");
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer =
            line.isEmpty() ? (lines.isEmpty() ? word : indent + word) : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = indent + word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty() || lines.isEmpty()) lines.append(line);
    return lines;
}

int entryWidth(const QListView& list) {
    // The view keeps a margin of text on either side of an entry, and its vertical scroll bar
    // takes its width once the list is long: the width left is counted from the list's own
    // place, which holds before the window is shown.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const int scrollBar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    return list.contentsRect().width() - scrollBar - 2 * margin;
}

}  // namespace riapri::window
