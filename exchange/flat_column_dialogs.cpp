#include "exchange/flat_column_dialogs.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "exchange/flat_frame.h"
#include "kit/kit_resdialog.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/sounding.h"

namespace qv {

namespace {

using namespace FLATDLG;

// One column spin of a dialog: its field, the reader's column (a copy that
// is written back only after OK), the quantity's name in messages, and from
// what value on the spin is filled (a setting at or below it leaves the
// resource's value shown).
struct Spin {
    integer field;
    integer value;
    std::string_view name;
    integer floor = 0;
    bool shown = true;  // read back on OK and checked
};

// The frame's dialog scheme over SPINS: they are filled, read back on OK and
// checked for shared columns. MORE fills and reads what the dialog has
// besides its spins (READ true: take the fields back).
bool COLUMNS(integer DIALOG, std::string_view ROUTINE, const fstr<256>& NAME, integer& FIRSTROW, integer& LASTROW,
             std::vector<Spin>& SPINS, const std::function<void(bool READ)>& MORE = nullptr,
             const std::function<std::string()>& CHECK = nullptr) {
    integer first = FIRSTROW, last = LASTROW;
    auto fill = [&] {
        for (const Spin& s : SPINS)
            if (s.shown) FLATPUTCOLUMN(s.field, s.value, s.floor);
        if (MORE) MORE(false);
    };
    auto read = [&] {
        std::vector<FLATQUANTITY> q;
        for (Spin& s : SPINS) {
            if (!s.shown) continue;
            s.value = FLATGETCOLUMN(s.field);
            q.push_back({s.name, s.value, s.field});
        }
        if (MORE) MORE(true);
        return q;
    };
    if (!FLATCOLUMNDLG(DIALOG, ROUTINE, NAME, first, last, fill, read, CHECK)) return false;
    FIRSTROW = first;
    LASTROW = last;
    return true;
}

// The floor of a spin that always shows its setting.
constexpr integer ALWAYS = INT32_MIN;

// The spins' values after OK into the reader's columns, in the spins' order.
void TAKE(const std::vector<Spin>& SPINS, std::initializer_list<integer*> COLUMNS) {
    std::size_t k = 0;
    for (integer* c : COLUMNS) *c = SPINS[k++].value;
}

// The complaint about the first of the spins at INDICES whose quantity has
// no column (every reading would read it as 0); empty when each has one.
std::string UNGIVEN(const std::vector<Spin>& SPINS, std::initializer_list<std::size_t> INDICES) {
    for (std::size_t k : INDICES)
        if (SPINS[k].value <= 0) return "Please give a column for the " + std::string(SPINS[k].name);
    return {};
}

void show(integer field, bool on) { kit::WDialogFieldState(field, on ? kit::FieldEnabled : kit::FieldHidden); }

// The DC dialogs (102, and 142 with IPDATA).
void DCCOLUMNS(integer DIALOG, std::string_view ROUTINE, integer& SPACING, integer& RESISTIVITY, integer& MN,
               integer& CURRENT, integer* IPDATA, integer& FIRSTROW, integer& LASTROW, real& DIPLEN,
               const fstr<20>& STYPE, const fstr<256>& NAME, logical& LVI, logical& IERR) {
    const bool schlumberger = STYPE == TYPENAMES::SCHLUMBERGER;
    const bool dipole = STYPE == TYPENAMES::DIPOLEDIPOLE || STYPE == TYPENAMES::POLEDIPOLE;
    const bool vi = LVI;
    // Quantities the sounding does not have are switched off for good.
    if (!schlumberger) MN = 0;
    if (!vi) CURRENT = 0;
    std::vector<Spin> spins = {{FLATDLG::SPACING, SPACING, schlumberger ? "AB/2" : "Spacing", ALWAYS},
                               {RESIST, RESISTIVITY, vi ? "Voltage" : "Resistivity", ALWAYS},
                               {FLATDLG::MN, MN, "MN", ALWAYS, schlumberger},
                               {FLATDLG::CURRENT, CURRENT, "Current", ALWAYS, vi}};
    if (IPDATA) spins.push_back({FLATDLG::IPDATA, *IPDATA, "IP Data", ALWAYS});
    real dip = DIPLEN;
    auto more = [&](bool read) {
        if (read) {
            if (dipole) kit::WDialogGetReal(FLATDLG::DIPLEN, dip);
            return;
        }
        kit::WDialogPutString(SPACINGLABEL, schlumberger ? "Column for AB/2:" : "Column for Spacing:");
        kit::WDialogPutString(RESISTLABEL, vi ? "Column for Voltage:" : "Column for Resistivity:");
        for (integer f : {MNLABEL, integer(FLATDLG::MN)}) show(f, schlumberger);
        for (integer f : {CURRENTLABEL, integer(FLATDLG::CURRENT)}) show(f, vi);
        for (integer f : {DIPLENLABEL, integer(FLATDLG::DIPLEN)}) show(f, dipole);
        if (dipole) kit::WDialogPutReal(FLATDLG::DIPLEN, DIPLEN);
    };
    // A reading needs its spacing and its value; read as a voltage (which
    // the IP dialog leaves to a current column being given) it needs its
    // current, and a Schlumberger one its MN, to give a resistivity.
    auto check = [&]() -> std::string {
        const bool voltages = vi && (!IPDATA || spins[3].value > 0);
        std::string ungiven = voltages && schlumberger ? UNGIVEN(spins, {0, 1, 2, 3})
                              : voltages              ? UNGIVEN(spins, {0, 1, 3})
                                                      : UNGIVEN(spins, {0, 1});
        if (!ungiven.empty()) return ungiven;
        if (dipole && !(dip > 0)) return "The dipole length must be greater than 0";
        return {};
    };
    IERR = !COLUMNS(DIALOG, ROUTINE, NAME, FIRSTROW, LASTROW, spins, more, check);
    if (IERR) return;
    SPACING = spins[0].value;
    RESISTIVITY = spins[1].value;
    if (schlumberger) MN = spins[2].value;
    if (vi) CURRENT = spins[3].value;
    if (IPDATA) {
        *IPDATA = spins[4].value;
        // Without a current column the readings are apparent resistivities.
        LVI = CURRENT > 0;
    }
    if (dipole) DIPLEN = dip;
}

}  // namespace

void GTCOLSRES(integer& SPACING, integer& RESISTIVITY, integer& MN, integer& CURRENT, integer& FIRSTROW,
               integer& LASTROW, real& DIPLEN, const fstr<20>& STYPE, const fstr<256>& NAME, logical& LVI,
               logical& IERR) {
    DCCOLUMNS(FLATDLG::RES, "GTCOLSRES", SPACING, RESISTIVITY, MN, CURRENT, nullptr, FIRSTROW, LASTROW, DIPLEN,
              STYPE, NAME, LVI, IERR);
}

void GTCOLSRESIP(integer& SPACING, integer& RESISTIVITY, integer& MN, integer& CURRENT, integer& IPDATA,
                 integer& FIRSTROW, integer& LASTROW, real& DIPLEN, const fstr<20>& STYPE, const fstr<256>& NAME,
                 logical& LVI, logical& IERR) {
    DCCOLUMNS(FLATDLG::RESIP, "GTCOLSRESIP", SPACING, RESISTIVITY, MN, CURRENT, &IPDATA, FIRSTROW, LASTROW, DIPLEN,
              STYPE, NAME, LVI, IERR);
}

void GTCOLSMM(integer& VARYING, integer& INPHASE, integer& QUADRATURE, integer& FIRSTROW, integer& LASTROW,
              const fstr<256>& NAME, const integer& ISNDVAR, logical& IERR) {
    const char* vary = ISNDVAR == 2 ? "Space" : ISNDVAR == 3 ? "Height" : "Freq";
    std::vector<Spin> spins = {{FLATDLG::VARYING, VARYING, vary},
                               {FLATDLG::INPHASE, INPHASE, "In-Phase"},
                               {FLATDLG::QUADRATURE, QUADRATURE, "Quadrature"}};
    auto more = [&](bool read) {
        if (!read && ISNDVAR == 2) kit::WDialogPutString(VARYLABEL, "Column for Space:");
        if (!read && ISNDVAR == 3) kit::WDialogPutString(VARYLABEL, "Column for Height:");
    };
    // Every reading is placed by the quantity that varies.
    IERR = !COLUMNS(FLATDLG::MAXMIN, "GTCOLSMM", NAME, FIRSTROW, LASTROW, spins, more,
                    [&] { return UNGIVEN(spins, {0}); });
    if (IERR) return;
    TAKE(spins, {&VARYING, &INPHASE, &QUADRATURE});
}

void GTCOLSEMS(integer& FREQUENCY, integer& SPACING, integer& HEIGHT, integer& HMD, integer& VMD, integer& FIRSTROW,
               integer& LASTROW, const fstr<256>& NAME, logical& IERR) {
    std::vector<Spin> spins = {{EMSFREQUENCY, FREQUENCY, "Frequency"},
                               {EMSSPACING, SPACING, "Spacing"},
                               {EMSHEIGHT, HEIGHT, "Height"},
                               {FLATDLG::HMD, HMD, "HMD"},
                               {FLATDLG::VMD, VMD, "VMD"}};
    // A file read for neither dipole would give no readings at all, and a
    // reading needs its frequency and coil spacing (a height of 0 is one on
    // the ground).
    auto check = [&]() -> std::string {
        if (spins[3].value <= 0 && spins[4].value <= 0) return "Please give a column for the HMD or the VMD readings";
        return UNGIVEN(spins, {0, 1});
    };
    IERR = !COLUMNS(FLATDLG::EMS, "GTCOLSEMS", NAME, FIRSTROW, LASTROW, spins, nullptr, check);
    if (IERR) return;
    TAKE(spins, {&FREQUENCY, &SPACING, &HEIGHT, &HMD, &VMD});
}

void GTCOLSMT(integer& FREQUENCY, integer& RESISTIVITY, integer& PHASE, integer& RESERROR, integer& PHASEERROR,
              integer& FIRSTROW, integer& LASTROW, const fstr<256>& NAME, logical& LPERIOD, logical& IERR) {
    std::vector<Spin> spins = {{MTFREQUENCY, FREQUENCY, "Freq or Period"},
                               {MTRESIST, RESISTIVITY, "Resistivity"},
                               {MTPHASE, PHASE, "Phase"},
                               {FLATDLG::RESERROR, RESERROR, "Res Error", -1},
                               {FLATDLG::PHASEERROR, PHASEERROR, "Phase Error", -1}};
    logical period = LPERIOD;
    auto more = [&](bool read) {
        if (!read) {
            kit::WDialogPutCheckBox(FLATDLG::PERIOD, period ? 1 : 0);
            return;
        }
        int32_t ticked = 0;
        kit::WDialogGetCheckBox(FLATDLG::PERIOD, ticked);
        period = ticked != 0;
    };
    IERR = !COLUMNS(FLATDLG::MT, "GTCOLSMT", NAME, FIRSTROW, LASTROW, spins, more);
    if (IERR) return;
    TAKE(spins, {&FREQUENCY, &RESISTIVITY, &PHASE, &RESERROR, &PHASEERROR});
    LPERIOD = period;
}

void GTCOLSTEM(integer& TIME, integer& VOLTAGE, integer& FIRSTROW, integer& LASTROW, const fstr<256>& NAME,
               logical& IERR) {
    std::vector<Spin> spins = {{FLATDLG::TIME, TIME, "Time", ALWAYS}, {FLATDLG::VOLTAGE, VOLTAGE, "Voltage", ALWAYS}};
    IERR = !COLUMNS(FLATDLG::TEM, "GTCOLSTEM", NAME, FIRSTROW, LASTROW, spins, nullptr,
                    [&] { return UNGIVEN(spins, {0, 1}); });
    if (IERR) return;
    TAKE(spins, {&TIME, &VOLTAGE});
}

}  // namespace qv
