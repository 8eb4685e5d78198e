#pragma once

#include <string_view>

namespace riapri::window {

// The controls of the main window that the run's events reach or whose choices it reads; their
// object names are the names the window gives them.
enum class Control {
    cmd,
    cmdChiudi,
    txtDbOld,
    txtDbNew,
    lblArt,
    lblAzienda,
    lblAziendaLavorata,
    lblNumAzienda,
    chkCopia,
    chkRipristinoMagazzino,
    chkInizializzazione,
    chkCreazioneMagazzino,
    chkCreazioneMovimContabili,
    chklog,
    chkZeta,
    cmbSorgente,
    lstEventi,
};

std::string_view objectName(Control control);

}  // namespace riapri::window
