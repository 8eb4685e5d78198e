/*
 * Draws a check box whose caption wraps within the control, with the style painting the box and
 * this code painting the text.
 */
#include "app/window/wrapping_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace riapri::window {

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;

    // The style draws the box alone; the caption is drawn here, wrapped.
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);

    option.text = caption;
    // The caption is restored first, so the style computes the contents rectangle for this text.
    const QRect captionRect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    // TextShowMnemonic underlines the character after an ampersand, as an unwrapped check box
    // would.
    painter.drawItemText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                         palette(), isEnabled(), caption, QPalette::WindowText);
}

// Any point inside the control, wrapped lines included, counts as a hit.
bool WrappingCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace riapri::window
