/*
 * The dialogs that set the kind of a sounding: DC resistivity, DC with IP, MaxMin and TEM. Each
 * radio-button group is paired by position with a table of type or unit names. put_choice selects
 * the button whose name matches the sounding's value, and get_value writes back the name at the
 * chosen position. The DC, IP and TEM dialogs are modal and are read only when OK ends them. The
 * MaxMin dialog is semi-modeless: GETMAXMINDATATYPE opens it, passes each waited message to
 * MAXMINDLGMESSAGE until that reports an end, then closes it.
 */
#include "dialogs/new_sounding.h"

#include "dialogs/data_editors.h"
#include "dialogs/grid_frame.h"
#include "dialogs/prompts.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "resources/dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// The five DC arrays in the order of their radio buttons.
const fstr<20>* const DCARRAYS[] = {&TYPENAMES::WENNER, &TYPENAMES::SCHLUMBERGER, &TYPENAMES::DIPOLEDIPOLE,
                                    &TYPENAMES::POLEDIPOLE, &TYPENAMES::POLEPOLE};
// Each of these tables is in the order of its button array below, and get_value maps a position to
// a name by index, so the two orders must agree.
const fstr<20>* const COILS[] = {&TYPENAMES::HORIZCOPLANAR, &TYPENAMES::VERTCOPLANAR, &TYPENAMES::VERTCOAXIAL};
const fstr<20>* const LOOPS[] = {&TYPENAMES::CENTRALLOOP, &TYPENAMES::COINCIDENTLOOP, &TYPENAMES::FIXEDLOOP};
const fstr<10>* const VUNITS[] = {&UNITLABELS::UVAMP, &UNITLABELS::NVM2, &UNITLABELS::NVAM2, &UNITLABELS::VAMP};
const fstr<10>* const IPUNITS[] = {&UNITLABELS::PFE, &UNITLABELS::MSEC, &UNITLABELS::MRAD};

// The radio buttons of each group, in the order of its values.
constexpr integer DCARRAYBUTTONS[] = {DLG::WENNER, DLG::SCHLUMBERGER, DLG::DIPOLEDIPOLE, DLG::POLEDIPOLE,
                                      DLG::POLEPOLE};
constexpr integer COILBUTTONS[] = {DLG::HORIZCOPLANAR, DLG::VERTCOPLANAR, DLG::VERTCOAXIAL};
constexpr integer LOOPBUTTONS[] = {DLG::CENTRALLOOP, DLG::COINCIDENTLOOP, DLG::FIXEDLOOP};
constexpr integer VUNITBUTTONS[] = {DLG::UVAMP, DLG::NVM2, DLG::NVAM2, DLG::VAMP};
constexpr integer IPUNITBUTTONS[] = {DLG::PFE, DLG::CHARGEABILITY, DLG::PHASE};

// Selects the button whose value equals VALUE; button FALLBACK (an index)
// stays selected when none does.
template <typename T, std::size_t N>
void put_choice(const integer (&buttons)[N], const T* const (&values)[N], const T& value, std::size_t fallback = 0) {
    // The fallback is selected first so that a value matching no name still leaves one button on;
    // a later match replaces it. For example, an unknown TEM loop type with fallback 2 opens on
    // the fixed loop.
    kit::WDialogPutRadioButton(buttons[fallback]);
    for (std::size_t i = 0; i < N; ++i)
        if (value == *values[i]) kit::WDialogPutRadioButton(buttons[i]);
}

// The position (1-based) of the selected button of the group starting at FIRST.
integer get_choice(integer first) {
    int32_t position = 0;
    kit::WDialogGetRadioButton(first, position);
    return position;
}

template <typename T, std::size_t N>
void get_value(const integer (&buttons)[N], const T* const (&values)[N], T& value) {
    const integer position = get_choice(buttons[0]);
    // A position of 0 or beyond N leaves VALUE as it was.
    if (position >= 1 && position <= integer(N)) value = *values[position - 1];
}

void put_arrays(const SNDDATA& D) { put_choice(DCARRAYBUTTONS, DCARRAYS, D.STYPE); }

void put_length_unit(const SNDDATA& D) {
    // Any unit other than feet shows meters.
    kit::WDialogPutRadioButton(D.LUNIT == UNITLABELS::FEET ? DLG::FEET : DLG::METERS);
}

// Position 1 of the group starting at the meters button is meters; any other selection is feet.
void get_length_unit(SNDDATA& D) { D.LUNIT = get_choice(DLG::METERS) == 1 ? UNITLABELS::METERS : UNITLABELS::FEET; }

// The MaxMin fixed values shown in the two fields for a sounding type: the
// two quantities that do not vary.
struct FixedPair {
    const char* label1;
    real MMFIXEDVALUES::*value1;
    const char* label2;
    real MMFIXEDVALUES::*value2;
};
// The two members that stay fixed while ISNDVAR varies. For 3 (height varies) they are frequency
// and spacing; for 2 (spacing varies) height and frequency; for any other value spacing and
// height.
FixedPair fixed_pair(integer ISNDVAR) {
    if (ISNDVAR == 2) return {"Height:", &MMFIXEDVALUES::HEIGHT, "Frequency:", &MMFIXEDVALUES::FREQUENCY};
    if (ISNDVAR == 3) return {"Frequency:", &MMFIXEDVALUES::FREQUENCY, "Spacing:", &MMFIXEDVALUES::SPACING};
    return {"Spacing:", &MMFIXEDVALUES::SPACING, "Height:", &MMFIXEDVALUES::HEIGHT};
}

void show_fixed(integer ISNDVAR, const MMFIXEDVALUES& FIXED) {
    const FixedPair f = fixed_pair(ISNDVAR);
    kit::WDialogPutString(DLG::FIXED1LABEL, f.label1);
    kit::WDialogPutReal(DLG::FIXED1, FIXED.*f.value1);
    kit::WDialogPutString(DLG::FIXED2LABEL, f.label2);
    kit::WDialogPutReal(DLG::FIXED2, FIXED.*f.value2);
}

}  // namespace

// Only loop TEM soundings carry a time unit; for every other type the TEM part keeps its defaults.
KINDCHOICE KINDCHOICEOF(const SNDDATA& D) {
    KINDCHOICE C{MMFIXEDOF(D), {}};
    if (LISLOOPTEM(D.STYPE)) C.TEM.ITEMTUNIT = D.ITEMTUNIT;
    return C;
}

void GETRESDATATYPE(SNDDATA& D, logical& IERR) {
    kit::WDialogLoad(DLG::DCKIND);
    put_arrays(D);
    kit::WDialogPutRadioButton(D.LVI ? DLG::VOLTCURRENT : DLG::RHOAONLY);
    IERR = SHOWMODAL() != DLG::OK;
    if (!IERR) {
        get_value(DCARRAYBUTTONS, DCARRAYS, D.STYPE);
        // Position 1 of the group is apparent resistivity only; any later position means voltage
        // and current are kept.
        D.LVI = get_choice(DLG::RHOAONLY) > 1;
    }
    kit::WDialogUnload(DLG::DCKIND);
}

void GETRESIPDATATYPE(SNDDATA& D, logical& LIP, logical& IERR) {
    kit::WDialogLoad(DLG::DCIPKIND);
    put_arrays(D);
    put_choice(IPUNITBUTTONS, IPUNITS, D.IPUNIT);
    kit::WDialogPutRadioButton(D.LVI ? DLG::VOLTCURRENTIP : DLG::RHOAIPONLY);
    IERR = SHOWMODAL() != DLG::OK;
    if (!IERR) {
        get_value(DCARRAYBUTTONS, DCARRAYS, D.STYPE);
        get_value(IPUNITBUTTONS, IPUNITS, D.IPUNIT);
        // The group has four positions: 2 and 4 keep voltage and current, and 3 and 4 carry IP.
        // For example, position 3 gives LVI false and LIP true.
        const integer d = get_choice(DLG::RHOAONLY);
        D.LVI = d == 2 || d == 4;
        LIP = d > 2;
    }
    kit::WDialogUnload(DLG::DCIPKIND);
}

void MAXMINDLGOPEN(SNDDATA& D, const MMFIXEDVALUES& FIXED) {
    kit::WDialogLoad(DLG::MAXMINKIND);
    put_choice(COILBUTTONS, COILS, D.STYPE);
    kit::WDialogPutRadioButton(D.ISNDVAR == 3   ? DLG::HEIGHTSOUNDING
                               : D.ISNDVAR == 2 ? DLG::SPACINGSOUNDING
                                                : DLG::FREQSOUNDING);
    put_length_unit(D);
    show_fixed(D.ISNDVAR, FIXED);
    // A semi-modeless show returns at once. Enabling field-change and push-button messages lets
    // KitMessageWait deliver them to MAXMINDLGMESSAGE.
    kit::WDialogShow(-1, -1, 0, kit::DlgSemiModeless);
    kit::KitMessageEnable(kit::MsgFieldChanged, true);
    kit::KitMessageEnable(kit::MsgPushButton, true);
}

bool MAXMINDLGMESSAGE(SNDDATA& D, MMFIXEDVALUES& FIXED, integer ITYPE, const kit::Message& MESSAGE, logical& IERR) {
    kit::WDialogSelect(DLG::MAXMINKIND);
    bool ending = false;
    // Button messages are taken only when value3 names this dialog.
    const bool ours = MESSAGE.value3 == DLG::MAXMINKIND;
    if (ITYPE == kit::MsgPushButton && ours && MESSAGE.value1 == DLG::OK) {
        // A frequency or a coil spacing that no reading can be computed
        // with keeps the dialog open on its field.
        const integer ivar = get_choice(DLG::FREQSOUNDING);
        // The numbers are read into a scratch pair, so a failed read or check returns false, keeps
        // the dialog open and leaves FIXED untouched.
        real value[2] = {};
        const std::vector<GRIDNUMBER> fixed = {{DLG::FIXED1, MMFIXEDNAME(ivar, 1), &value[0]},
                                               {DLG::FIXED2, MMFIXEDNAME(ivar, 2), &value[1]}};
        if (!GRIDNUMBERS(fixed) || !MMFIXEDCOMPUTABLE(ivar, value, DLG::FIXED1, DLG::FIXED2)) return false;
        ending = true;
        IERR = false;
        get_value(COILBUTTONS, COILS, D.STYPE);
        get_length_unit(D);
        D.ISNDVAR = ivar;
        // The pair chosen from the new ISNDVAR puts each value in its member; a height sounding
        // (3) writes FREQUENCY, then SPACING.
        const FixedPair f = fixed_pair(D.ISNDVAR);
        FIXED.*f.value1 = value[0];
        FIXED.*f.value2 = value[1];
    } else if ((ITYPE == kit::MsgPushButton && ours && MESSAGE.value1 == DLG::CANCEL) ||
               (ITYPE == kit::MsgCloseRequest && (MESSAGE.win == -DLG::MAXMINKIND || MESSAGE.win == 0))) {
        // Closing the dialog by its frame is a Cancel, and so is closing the
        // main window while the dialog is open.
        ending = true;
        IERR = true;
    }
    // The fixed-value fields follow the sounding type.
    const integer type = get_choice(DLG::FREQSOUNDING);
    if (type != D.ISNDVAR) {
        show_fixed(type, FIXED);
        D.ISNDVAR = type;
    }
    return ending;
}

void MAXMINDLGCLOSE() {
    // Turns off the two message kinds enabled by MAXMINDLGOPEN before the dialog goes.
    kit::KitMessageEnable(kit::MsgPushButton, false);
    kit::KitMessageEnable(kit::MsgFieldChanged, false);
    kit::WDialogSelect(DLG::MAXMINKIND);
    kit::WDialogHide();
    kit::WDialogUnload(DLG::MAXMINKIND);
}

void GETMAXMINDATATYPE(SNDDATA& D, MMFIXEDVALUES& FIXED, logical& IERR) {
    MAXMINDLGOPEN(D, FIXED);
    // IERR is set only by the message that ends the loop.
    for (;;) {
        int32_t type = 0;
        kit::Message message;
        kit::KitMessageWait(type, message);
        if (MAXMINDLGMESSAGE(D, FIXED, type, message, IERR)) break;
    }
    MAXMINDLGCLOSE();
}

void GETTEMDATATYPE(SNDDATA& D, const logical& LNEW, TEMUNITSETTINGS& UNITS, logical& IERR) {
    kit::WDialogLoad(DLG::TEMKIND);
    // Unknown kinds and units open on the fixed loop and nanoVolts per square-meter.
    put_choice(LOOPBUTTONS, LOOPS, D.STYPE, 2);
    put_choice(VUNITBUTTONS, VUNITS, D.VUNIT, 1);
    // ITEMTUNIT 1 shows microseconds, 3 seconds, and any other value milliseconds.
    kit::WDialogPutRadioButton(UNITS.ITEMTUNIT == 1   ? DLG::MICROSEC
                               : UNITS.ITEMTUNIT == 3 ? DLG::SECONDS
                                                      : DLG::MILLISEC);
    // The sweep count is shown and read only for a new sounding.
    const int32_t sweeps = LNEW ? kit::FieldEnabled : kit::FieldHidden;
    kit::WDialogFieldState(DLG::SWEEPSLABEL, sweeps);
    kit::WDialogFieldState(DLG::SWEEPS, sweeps);
    if (LNEW) kit::WDialogPutInteger(DLG::SWEEPS, D.NSWEEP);
    put_length_unit(D);
    IERR = SHOWMODAL() != DLG::OK;
    if (!IERR) {
        get_value(LOOPBUTTONS, LOOPS, D.STYPE);
        get_value(VUNITBUTTONS, VUNITS, D.VUNIT);
        const integer t = get_choice(DLG::MICROSEC);
        // A position outside 1..3 keeps the old time unit.
        if (t >= 1 && t <= 3) UNITS.ITEMTUNIT = t;
        if (LNEW) {
            int32_t n = 0;
            kit::WDialogGetInteger(DLG::SWEEPS, n);
            // A count outside 1..100 is ignored, so NSWEEP keeps its old value.
            if (n >= 1 && n <= 100) D.NSWEEP = n;
        }
        get_length_unit(D);
    }
    kit::WDialogUnload(DLG::TEMKIND);
}

}  // namespace qv
