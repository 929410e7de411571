// File > Print, the DXF, CGM and WMF graphics exports and Edit > Font Type.
// Print and the exports act on the window the command came from (the window
// of SHELL.MESSAGE): the main window prints its picture with the report and
// exports its plots, the well-log window prints and exports its picture.
#pragma once

namespace qv {

// The print selection, the printer set-up, then the job: the graphics page
// and the report pages of the current sounding; from the well-log window the
// printer set-up, then its picture alone. The window is drawn again after it. Cancel in either dialog ends the command before anything is
// printed; a job that could not be written or sent is reported.
void PRINTCOMMAND();

// Asks for a file name and writes the window's plots into it with the kit's
// hard-copy DRIVER (kit::HardcopyDxf, HardcopyCgm or HardcopyWmf). Cancel or
// a blank name writes nothing; the file is only replaced by a complete new
// one, and a file that could not be written is reported.
void GRAPHICSEXPORT(int DRIVER);

// The font of the printed report ("Font Parameters"), kept in the settings.
void FONTTYPE();

}  // namespace qv
