#pragma once

#include <string_view>

namespace riapri {

// The controls of the main window that the run reads or sets; their object names are the
// names the window gives them.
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

}  // namespace riapri
