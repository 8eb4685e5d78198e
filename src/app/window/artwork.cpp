/*
 * Paints the program's images with QPainter onto transparent pixmaps, from two shared colours: a
 * dark ink and a red accent. One private routine draws a calendar page showing the opening year's
 * last two digits. Both the single-size icon and the multi-size window icon are built from it. The
 * logo is painted separately: a gradient square with a white letter, then the name in italics,
 * underlined to its measured width.
 */
#include "app/window/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace riapri::window {

namespace {

const QColor Ink(0x1f, 0x3a, 0x68);
const QColor Accent(0xc8, 0x3a, 0x2e);

QPixmap calendarPage(int side, int openingYear) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // Every measure scales with the side. At side 16, the margin is 1, the page is 14 by 13 at (1,
    // 2), and the radius is 2.
    const qreal margin = side / 16.0;
    const QRectF page(margin, margin * 2, side - 2 * margin, side - 3 * margin);
    const qreal radius = side / 8.0;
    // The pen never drops below one pixel, so the outline stays visible at the smallest icon size.
    painter.setPen(QPen(Ink, qMax<qreal>(1.0, side / 24.0)));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(page, radius, radius);

    // The binding strip across the top of the page.
    QPainterPath strip;
    // Clipping the page's rounded outline to its top 30% keeps the strip's upper corners rounded
    // and leaves its lower edge straight.
    strip.addRoundedRect(page, radius, radius);
    QPainterPath top;
    top.addRect(QRectF(page.left(), page.top(), page.width(), page.height() * 0.3));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Accent);
    painter.drawPath(strip.intersected(top));

    QFont font;
    font.setBold(true);
    // Half the page height, never below 6 pixels. At side 16, 13 × 0.5 gives 6.
    font.setPixelSize(qMax(6, static_cast<int>(page.height() * 0.5)));
    painter.setFont(font);
    painter.setPen(Ink);
    const QRectF body(page.left(), page.top() + page.height() * 0.3, page.width(), page.height() * 0.7);
    // Only two digits are shown, padded with a zero: year 2025 shows "25", and year 2005 shows
    // "05".
    painter.drawText(body, Qt::AlignCenter, QString::number(openingYear % 100).rightJustified(2, QLatin1Char('0')));
    return pixmap;
}

}  // namespace

QPixmap calendarIcon(int side, int openingYear) { return calendarPage(side, openingYear); }

QIcon windowIcon(int openingYear) {
    QIcon icon;
    // Several sizes let the icon be painted at each size rather than scaled from a single one.
    for (int side : {16, 24, 32, 48, 64}) icon.addPixmap(calendarPage(side, openingYear));
    return icon;
}

QPixmap logo(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The mark: a rounded square with a white T, then the name beside it.
    const qreal side = size.height() * 0.8;
    // The mark is 0.8 of the height, set 0.1 in from the left and centred vertically.
    const QRectF mark(size.height() * 0.1, (size.height() - side) / 2, side, side);
    QLinearGradient fill(mark.topLeft(), mark.bottomRight());
    fill.setColorAt(0, Ink.lighter(140));
    fill.setColorAt(1, Ink);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(mark, side / 5, side / 5);

    QFont font;
    font.setBold(true);
    font.setPixelSize(static_cast<int>(side * 0.7));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(mark, Qt::AlignCenter, QStringLiteral("T"));

    font.setItalic(true);
    font.setPixelSize(static_cast<int>(size.height() * 0.5));
    painter.setFont(font);
    painter.setPen(Ink);
    const QRectF name(mark.right() + side / 4, 0, size.width() - mark.right() - side / 4, size.height());
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Terval"));

    painter.setPen(QPen(Accent, qMax<qreal>(1.0, size.height() / 20.0)));
    const qreal underline = size.height() * 0.78;
    // Measured with the italic font that draws the name, so the underline ends where the name
    // does.
    const qreal nameWidth = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Terval"));
    painter.drawLine(QPointF(name.left(), underline), QPointF(name.left() + nameWidth, underline));
    return pixmap;
}

}  // namespace riapri::window
