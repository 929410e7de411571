#include "app/exchange_commands.h"

#include <functional>

#include "app/commands.h"
#include "app/services.h"
#include "app/shell.h"
#include "app/well_log_window.h"
#include "dialogs/cursor_readout.h"
#include "dialogs/data_editors.h"
#include "dialogs/new_sounding.h"
#include "dialogs/prompts.h"
#include "exchange/ascii_tem.h"
#include "exchange/flat_data_readers.h"
#include "exchange/flat_model.h"
#include "exchange/flat_writers.h"
#include "exchange/mt_readers.h"
#include "exchange/usf_readers.h"
#include "exchange/usf_writers.h"
#include "graphics/view_settings.h"
#include "lib/messages.h"
#include "resources/command_ids.h"
#include "sounding/qvrfile.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

void REFRESH() {
    integer status = 0;
    SHELLHOOKS.REFRESH1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, status);
}
void DATARESCALE() { SHELLHOOKS.DATARESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME); }
void MODELRESCALE() { SHELLHOOKS.MODELRESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME); }

using READER = std::function<void(SOUNDING& S, logical& IERR)>;

// The kind of data an import asks for before its reader runs (its kind
// dialog, or the type name it sets); the reader to run, which takes what the
// dialog chose beyond the header (CHOICE) into the sounding only when it has
// read the file; false when the dialog was cancelled.
bool KINDFOR(integer ID, SNDDATA& D, KINDCHOICE& CHOICE, READER& reader) {
    logical IERR = false;
    switch (ID) {
        case CMD::IMPORTDC:
            GETRESDATATYPE(D, IERR);
            reader = FLATRESIN;
            break;
        case CMD::IMPORTDCIP:
            SHELL.LIPDATA = false;
            GETRESIPDATATYPE(D, SHELL.LIPDATA, IERR);
            reader = SHELL.LIPDATA ? FLATRESIPIN : FLATRESIN;
            break;
        case CMD::IMPORTMAXMIN:
            GETMAXMINDATATYPE(D, CHOICE.MM, IERR);
            reader = [&CHOICE](SOUNDING& S, logical& E) { FLATIPQDIN(S, CHOICE.MM, E); };
            break;
        case CMD::IMPORTMT:
            D.STYPE = TYPENAMES::MAGNETOTELLURIC;
            reader = FLATMTIN;
            break;
        case CMD::IMPORTEMC:
            D.STYPE = TYPENAMES::EMCONDUCTIVITY;
            reader = FLATEMSIN;
            break;
        case CMD::IMPORTTEM:
            GETTEMDATATYPE(D, false, CHOICE.TEM, IERR);
            reader = [&CHOICE](SOUNDING& S, logical& E) { FLATTEMIN(S, CHOICE.TEM, E); };
            break;
        // The MT files name their own kind.
        case CMD::IMPORTEDI: reader = EDIINP; break;
        case CMD::IMPORTEMI: reader = EMIINP; break;
        case CMD::IMPORTTBL: reader = TBLINP; break;
        case CMD::IMPORTVOKRA: reader = ASCIOTEM; break;
        case CMD::IMPORTUSF: reader = USFIN; break;
        default: return false;
    }
    SHELL.IERR = IERR;
    return !IERR;
}

}  // namespace

void DATAIMPORT(integer ID) {
    SOUNDING& s = SHELL.S;
    SOUNDING& sm = SHELL.SM;
    SHELL.PREVTYPE = s.STYPE;
    SHELL.PREVNPTS = s.NPTS;
    if (!SAVECHANGES()) return;

    // The kind dialogs write S's header; the readers change S only when
    // they have read the whole file. A Cancel or a failed read puts the
    // header back, so the sounding is as it was.
    const DATAHEAD head = s.head();
    KINDCHOICE choice = KINDCHOICEOF(s);
    READER reader;
    logical IERR = !KINDFOR(ID, s.data(), choice, reader);
    if (!IERR) reader(s, IERR);
    SHELL.IERR = IERR;
    if (IERR) {
        s.head() = head;
        return;
    }

    SHELLHOOKS.MODELREMAKE(s);
    CONDUCTIVITYSWITCH(SHELL.PREVTYPE);
    if (ID == CMD::IMPORTTEM) {
        // The sweeps read are shown for checking; whatever the grid ends
        // with, the data read stay.
        logical cancelled = false;
        SHELLHOOKS.EDITOR(TEMEDIT)(s.data(), cancelled);
        SYNTHRESIZE(s, s);
    }

    VIEWFLAGS& V = VIEW;
    switch (ID) {
        case CMD::IMPORTMAXMIN:
        case CMD::IMPORTMT:
        case CMD::IMPORTEDI:
        case CMD::IMPORTEMI:
        case CMD::IMPORTTBL:
        case CMD::IMPORTEMC: V.LVOLTVIEW = V.LLINTIME = V.LMODONDAT = false; break;
        case CMD::IMPORTTEM:
        case CMD::IMPORTVOKRA: V.LMODONDAT = false; break;
        case CMD::IMPORTUSF:
            if (LISMAXMIN(s.STYPE) || LISLOOPTEM(s.STYPE)) V.LMODONDAT = false;
            break;
        default: break;
    }
    s.LSYNTH = s.LRESOLV = s.LBOUNDS = s.LSAVED = false;
    sm.LSYNTH = sm.LRESOLV = sm.LBOUNDS = false;
    // Another sounding: Save must not put it in the place of the file the one
    // before came from.
    QVRFILE.forget();
    // SM weighs its fit as S does: by the error bars the file brought.
    sm.LERRBAR = s.LERRBAR;
    if (ID == CMD::IMPORTDCIP) sm.M.NPROP = SHELL.LIPDATA ? 2 : 1;
    MENUSFORKIND();

    COPYDATAPART(sm, s);
    SYNTHRESIZE(sm, s);
    // The model plot shows the new data too (a half-space's depths, the MT
    // depth curves).
    DATARESCALE();
    MODELRESCALE();
    MOUSE.BOXACTIVE = false;
    SOUNDODOMCLEAR();
    REFRESH();
    // A TEM file may leave out a value the unit needs (a coil area, a
    // current): said where the user meets the sounding that cannot be
    // computed.
    TEMVALUESNOTICE();
}

void MODELIMPORT() {
    SOUNDING& s = SHELL.S;
    logical IERR = false;
    FLATMODLIN(s, IERR);
    SHELL.IERR = IERR;
    if (IERR) return;
    s.LSYNTH = s.LRESOLV = s.LBOUNDS = s.LSAVED = false;
    // The model is drawn where the view puts it.
    if (VIEW.LMODONDAT) DATARESCALE();
    else MODELRESCALE();
    MOUSE.BOXACTIVE = false;
    REFRESH();
}

void DATAEXPORT(integer ID) {
    if (ID == CMD::EXPORTUSF) {
        USFOUT(SHELL.S);
        return;
    }
    if (ID == CMD::EXPORTDATA) {
        DATRIT(SHELL.S, SHELL.NOISEPCT, false);
        return;
    }
    real noise = SHELL.NOISEPCT;
    logical IERR = false;
    NUMINDLG("Add random noise to Synthetic (%)", noise, IERR);
    SHELL.IERR = IERR;
    if (IERR) return;
    if (!(noise >= 0)) {
        WINMSG("The noise cannot be less than 0 %");
        return;
    }
    SHELL.NOISEPCT = noise;
    // The smooth model's synthetics are offered a name of their own, so that
    // they replace neither the layered model's nor the readings' file.
    if (ID == CMD::EXPORTSMSYNTH) DATRIT(SHELL.SM, SHELL.NOISEPCT, true, SMOOTHSUFFIX);
    else DATRIT(SHELL.S, SHELL.NOISEPCT, true);
}

void MODELEXPORT(integer ID) {
    // The well-log window's command of the same id is the well log's.
    const bool main = SHELL.MESSAGE.win == 0;
    const SOUNDING& s = SHELL.S;
    const SOUNDING& sm = SHELL.SM;
    switch (ID) {
        case CMD::EXPORTMODEL:
            if (main) MODRIT(s);
            else if (FROMWELLLOG()) LOGMODRIT(SHELL.WELLLOG);
            break;
        case CMD::EXPORTSMOOTH:
            if (sm.LSYNTH && sm.M.NLAYER > 0) MODRIT(sm, SMOOTHSUFFIX);
            else WINMSG("Smooth model not available");
            break;
        case CMD::EXPORTEQUIV:
            if (!main) break;
            if (s.LBOUNDS && s.M.NLAYER > 0) MODRITEQ(s);
            else WINMSG("Equivalent models not available");
            break;
        default: break;
    }
}

}  // namespace qv
