#include "app/window/fitted_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QString>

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

}  // namespace riapri::window
