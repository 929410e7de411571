// QVSN's settings: the two routines that read the settings file at start and
// write it at exit, and the variables it keeps from one run to the next that
// only the main program reads (window places, where the file is). The view
// and print switches, axis captions, text heights and the report font are the
// plots' (graphics/view_settings.h), the model dialog's place the dialogs'
// (dialogs/dialog_settings.h), the flat-file columns the exchange readers'
// (exchange/flat_columns.h); the file keeps them too.
//
// The file is QVSN.INI beside the program; when that folder cannot be written
// to, the user's configuration folder holds it instead. It is plain text:
// bracketed section headers and "Key=value" lines with the key in column 1.
#pragma once

#include <string>

#include "dialogs/dialog_settings.h"
#include "exchange/flat_columns.h"
#include "graphics/view_settings.h"
#include "lib/types.h"

namespace qv {

// ---- Window places --------------------------------------------------------

// Position, size and state of a window in screen pixels; state 1 = normal.
struct WINDOWPLACE {
    integer X = -1, Y = -1, W = 0, H = 0, STATE = 1;
};
// The places of the main and the well-log window.
struct WINDOWGEOMETRY {
    WINDOWPLACE MAIN;
    WINDOWPLACE WELLLOG;
    // Forgets both places, as before start-up computes them from the screen.
    void reset() { *this = WINDOWGEOMETRY(); }
};
// Where the main and well-log windows stand: computed from the screen at
// start-up, then read from the settings file; taken from the well-log window
// as it closes and from both at exit, then written to the settings file;
// read as the windows open.
extern WINDOWGEOMETRY WINGEOM;

// ---- Where the file is ----------------------------------------------------------

// The folder of the program and the user's configuration folder for QVSN.
// Filled from the program's path and the environment on first use; tests
// set them to folders of their own.
struct SETTINGSPLACES {
    std::string PROGRAMDIR;
    std::string CONFIGDIR;
    // Forgets the folders, to be found again on next use.
    void reset() { *this = SETTINGSPLACES(); }
};
// The two folders the settings file may sit in: filled on first use from
// the program's path and the environment (XDG_CONFIG_HOME, else HOME), or
// set by tests; read by PROGRAMFOLDER, SETTINGSFILE and SETTINGSFALLBACK.
extern SETTINGSPLACES SETTINGSPLACE;

// The program's folder (where the settings file and the help file sit).
std::string PROGRAMFOLDER();

// The settings file written at exit: QVSN.INI in the program's folder when
// that folder can be written to, otherwise in the configuration folder.
std::string SETTINGSFILE();
// The other place, read when the first cannot be opened.
std::string SETTINGSFALLBACK();

// Every settings variable back to its initial value (the screen-based window
// places are start-up's to compute).
void RESET_SETTINGS();

// Reads the settings file into the settings variables and returns Last File=
// in LASTFILE, byte for byte without its trailing blanks. LastDir= makes its
// folder current at once. Lines that cannot be read (unknown keys, values
// that do not convert) are skipped; when no file can be opened every setting
// keeps its value and LASTFILE is not touched.
void INIIN(std::string& LASTFILE);

// Writes every setting into a new file beside the settings file, then puts it
// in the settings file's place; when the new file cannot be written
// completely the old one stays as it was. LASTFILE is the sounding file last
// read or written: its name without ".QVR" becomes Last File= and its folder
// LastDir= (a bare name: the current folder), so that the next start reopens
// it wherever it is. Blank: no last file.
void LASTDIR(std::string_view LASTFILE);

}  // namespace qv
