/*
 * Maps each Control to the object name of its window control, spelled exactly like the enumerator.
 */
#include "app/window/control.h"

namespace riapri::window {

// A switch without a default case lets compilers warn when a new enumerator is left without a name
// here.
std::string_view objectName(Control control) {
    switch (control) {
        case Control::cmd:
            return "cmd";
        case Control::cmdChiudi:
            return "cmdChiudi";
        case Control::txtDbOld:
            return "txtDbOld";
        case Control::txtDbNew:
            return "txtDbNew";
        case Control::lblArt:
            return "lblArt";
        case Control::lblAzienda:
            return "lblAzienda";
        case Control::lblAziendaLavorata:
            return "lblAziendaLavorata";
        case Control::lblNumAzienda:
            return "lblNumAzienda";
        case Control::chkCopia:
            return "chkCopia";
        case Control::chkRipristinoMagazzino:
            return "chkRipristinoMagazzino";
        case Control::chkInizializzazione:
            return "chkInizializzazione";
        case Control::chkCreazioneMagazzino:
            return "chkCreazioneMagazzino";
        case Control::chkCreazioneMovimContabili:
            return "chkCreazioneMovimContabili";
        case Control::chklog:
            return "chklog";
        case Control::chkZeta:
            return "chkZeta";
        case Control::cmbSorgente:
            return "cmbSorgente";
        case Control::lstEventi:
            return "lstEventi";
    }
    // Reached only by a value outside the listed enumerators, which yields an empty name.
    return {};
}

}  // namespace riapri::window
