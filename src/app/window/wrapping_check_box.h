#pragma once

#include <QCheckBox>

namespace riapri::window {

// A check box whose caption wraps onto further lines when it is wider than the box, so a long
// caption stays readable in a tall, narrow place. The whole box answers a click.
class WrappingCheckBox final : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace riapri::window
