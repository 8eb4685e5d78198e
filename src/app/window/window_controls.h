#pragma once

#include <QSize>

class QWidget;

namespace riapri::window {

// The client area of the main window, in twips.
inline constexpr int ClientWidthTwips = 14445;
inline constexpr int ClientHeightTwips = 10095;

// The run's progress: a bar and, beside it, the count of companies treated.
inline constexpr const char* ProgressBarName = "prbAvanzamento";
inline constexpr const char* CompanyCountName = "lblAziendeTrattate";

// Creates every control of the main window as a child of `window`, with its object name, kind,
// text or items, initial state, border and place, and sets the keyboard focus order. The window
// is given a fixed size. Texts and states that depend on the day or the installation are set
// later, when the window loads.
void buildControls(QWidget& window);

}  // namespace riapri::window
