// The routines of the other subsystems that the main program calls: the
// sounding plots, the plot under the mouse, the model refit, the forward
// routines and the data and model editors. Each is a slot that holds the
// subsystem's routine once it exists.
//
// The drawing slots start with routines that draw nothing, so the loop's
// mouse handling runs before the plots exist. The other slots start empty,
// and a command that needs an empty slot stays disabled in the menus and the
// toolbar (see COMMANDREADY).
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

using ForwardRoutine = void (*)(SOUNDING& S);
using DataEditor = void (*)(SNDDATA& D, logical& IERR);

struct SHELLSERVICES {
    // ---- Sounding graphics (drawing slots: never empty) ----
    // Redraws the main window; IERRCODE is 0 when all was drawn.
    void (*REFRESH1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, integer& IERRCODE);
    // Lays out the data panels and fits their ranges to the curves.
    void (*DATARESCALE1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
    // Fits the model panels to the models shown.
    void (*MODELRESCALE1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
    // The model element nearest the mouse (kit units): 0 none, else a parameter
    // index, with the panel it lies in.
    void (*NEARMODEL)(const integer& MX, const integer& MY, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
                      SOUNDING& S, integer& IELEMENT, integer& IPANEL);
    // Moves model element IELEMENT to the mouse position and draws its outline
    // in exclusive-or mode (drawing the same position again removes it).
    void (*RUBBERMODEL)(SOUNDING& S, const integer& IELEMENT, const integer& MX, const integer& MY,
                        GNFRAME& DATAPANEL, GNFRAME& MODELPANEL);
    // Cursor read-out into status-bar parts 6 and 7 (page position).
    void (*SOUNDODOM)(const real& X, const real& Y, SOUNDING& S, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
    // The data point within reach of the mouse (0, 0 when none); sets the cursor.
    void (*TESTPOINT1D)(const integer& MX, const integer& MY, SOUNDING& S, GNFRAME2& DATAFRAME, integer& IPOINT,
                        integer& ICURVE);

    // ---- Slots that may be empty ----
    // Shows the values of one data point.
    void (*SHOWPOINT1D)(const integer& IPOINT, const integer& ICURVE, SOUNDING& S);
    // View Properties of the main window.
    void (*VIEWDLG1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, logical& IERR);
    // Splits layer L (L > 0) or deletes layer -L (L < 0).
    void (*MODELINSERTDELETE)(SOUNDING& S, const integer& L);
    // Refits S's model to its data's component count after new data.
    void (*MODELREMAKE)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
    // Segment bookkeeping of Schlumberger data, and the segment shifts.
    void (*SHIFTP)(SOUNDING& S);
    void (*SHIFTU)(SOUNDING& S, const logical& LDATA, const logical& LSHORT);
    // Forward routines by data kind.
    ForwardRoutine CALC_DC, CALC_IP, CALC_EMS, CALC_MAXMIN, CALC_MT, CALC_TEM;
    // Data editors by data kind.
    DataEditor RHOAEDIT, VIEDIT, INQDEDIT, EMSEDIT, MTEDIT, TEMEDIT;
    // The layered-model editor.
    void (*MODELEDIT)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, STOPREC& ITERSTOP,
                      logical& LSMOOTH, logical& IERR);
    // Loads the model editor's dialog (101) without showing it.
    void (*MODELDIALOGLOAD)();
};

extern SHELLSERVICES SERVICES;

// Back to the routines that exist in the program: the built subsystems'
// routines, drawing slots that draw nothing, and empty slots.
void RESET_SERVICES();

// Fills the tables through which the layers below call up, once at start-up:
// the modelling routines' (MODELHOOKS, model/model_hooks.h) with the shell's
// plots (the rescale through this table's slot), its model-on-data flag, the
// effective depth, the progress dialogs and the sweep message; the model
// refit's (REFITHOOKS, sounding/model_refit.h) with the model plot's rescale
// through this table's slot.
void INSTALLHOOKS();

// The forward routine of S's data kind (MaxMin, EM conductivity, MT, TEM;
// resistivity with IP for two properties per layer; else DC), or none.
ForwardRoutine FORWARDOF(const SOUNDING& S);
// Runs the forward routine of S's data kind when there is one; without one
// the synthetics stay invalid.
void FORWARD1D(SOUNDING& S);

// The data editor of S's data kind (Edit > Data): MaxMin, EM conductivity,
// MT, TEM; for the resistivity arrays the voltage/current grid when LVI,
// else the apparent-resistivity grid.
DataEditor EDITOROF(const SNDDATA& D);

}  // namespace qv
