#pragma once

namespace riapri {

// The procedures the error boxes of the operations name ("... in procedure " + name + " of Form
// frmRiapri"), as the suite's support knows them.
inline constexpr const char* RunProcedure = "cmd_Click";                    // the run's own steps
inline constexpr const char* OpeningCheckProcedure = "CONTROLLO_APERTURE";  // the check of an opening year

}  // namespace riapri
