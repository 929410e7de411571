/*
 * Runs the small modal prompts: a number, the print selection, the print font, saving changes and
 * the Schlumberger shift options. Each one loads its resource dialog and fills it from the current
 * values. It then shows the dialog through SHOWMODAL or a loop of its own, reads the fields back
 * only on OK, and unloads the dialog. The number and font prompts show themselves again until
 * their fields hold acceptable numbers or the user cancels.
 */
#include "dialogs/prompts.h"

#include <string>
#include <tuple>

#include "graphics/view_settings.h"
#include "guilib/grid_fields.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_resdialog.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "resources/dialog_ids.h"

namespace qv {

integer SHOWMODAL(integer FOCUS) {
    kit::WDialogShow(-1, -1, FOCUS, kit::DlgModal);
    // Info item 1 is taken as the button that ended the modal dialog.
    return kit::KitDialogInfo(1);
}

namespace {

// A number prompt: PROMPT and VALUE shown in dialog DIALOG, VALUE read back
// from FIELD on OK. A text that is not a number is refused and the prompt
// shown again, so that the user corrects it or cancels.
template <typename T, typename Put, typename Read>
void NUMBERPROMPT(integer DIALOG, integer FIELD, std::string_view PROMPT, T& VALUE, logical& IERR, Put put,
                  Read read) {
    kit::WDialogLoad(DIALOG);
    put(FIELD, VALUE);
    kit::WDialogPutString(DLG::PROMPTTEXT, PROMPT);
    // Repeats until a cancel or a parsed, non-empty number. A refused text leaves VALUE as it was.
    for (;;) {
        IERR = SHOWMODAL(FIELD) != DLG::OK;
        if (IERR) break;
        // Reads into a copy, so a failed read cannot change VALUE.
        T v = VALUE;
        std::string text;
        // An empty field counts as not a number, even when the read itself succeeds.
        if (read(FIELD, v, text) && !text.empty()) {
            VALUE = v;
            break;
        }
        WINMSG(NOTANUMBER("", text));
        // Selects the still-loaded dialog again before it is shown once more.
        kit::WDialogSelect(DIALOG);
    }
    kit::WDialogUnload(DIALOG);
}

}  // namespace

void NUMINDLG(std::string_view PROMPT, real& VALUE, logical& IERR) {
    NUMBERPROMPT(
        DLG::NUMBER, DLG::REALVALUE, PROMPT, VALUE, IERR, [](integer f, real v) { kit::WDialogPutReal(f, v); },
        QVREADREALFIELD);
}

void INUMINDLG(std::string_view PROMPT, integer& VALUE, logical& IERR) {
    NUMBERPROMPT(DLG::INTEGER, DLG::INTEGERVALUE, PROMPT, VALUE, IERR, kit::WDialogPutInteger,
                 QVREADINTEGERFIELD);
}

void PRINTDLG(logical& LTEXT, logical& IERR) {
    PRINTSELECTION& P = PRINTSEL;
    // Pairs each check box with the PRINTSEL flag it shows and sets, so filling and reading walk
    // the same list.
    const std::pair<integer, logical*> boxes[] = {
        {DLG::PRINTGRAPH, &P.LPGRAPH}, {DLG::PRINTDATA, &P.LPDATA},     {DLG::PRINTMODEL, &P.LPMODEL},
        {DLG::PRINTBOUND, &P.LPBOUND}, {DLG::PRINTRESOLV, &P.LPRESOLV}, {DLG::PRINTMODELS, &P.LPMODELS}};
    kit::WDialogLoad(DLG::PRINT);
    for (const auto& [id, flag] : boxes) kit::WDialogPutCheckBox(id, *flag ? 1 : 0);
    // On a cancel the flags and LTEXT keep their values.
    if (SHOWMODAL() != DLG::OK) {
        IERR = true;
    } else {
        for (const auto& [id, flag] : boxes) {
            int32_t ticked = 0;
            kit::WDialogGetCheckBox(id, ticked);
            *flag = ticked != 0;
        }
        // Any ticked text section gives LTEXT true; a graph alone leaves it false.
        LTEXT = P.LPDATA || P.LPMODEL || P.LPBOUND || P.LPRESOLV || P.LPMODELS;
        // Nothing ticked counts as a cancel, with the cleared ticks already stored.
        IERR = !(LTEXT || P.LPGRAPH);
    }
    kit::WDialogUnload(DLG::PRINT);
}

void GETFONTTYPE(logical& IERR) {
    PRINTFONTSETTINGS& F = PRINTFONT;
    kit::WDialogLoad(DLG::FONT);
    // IFONT 102 shows Helvetica and 103 Times, any other value Courier. ISTYLE 3 shows bold
    // italic, 1 bold, 2 italic, and any other value regular.
    kit::WDialogPutRadioButton(F.IFONT == 102 ? DLG::HELVETICA : F.IFONT == 103 ? DLG::TIMES : DLG::COURIER);
    kit::WDialogPutRadioButton(F.ISTYLE == 3   ? DLG::BOLDITALIC
                               : F.ISTYLE == 1 ? DLG::BOLD
                               : F.ISTYLE == 2 ? DLG::ITALIC
                                               : DLG::REGULAR);
    kit::WDialogPutReal(DLG::FONTWIDTH, F.FWIDTH);
    kit::WDialogPutReal(DLG::FONTHEIGHT, F.FHEIGHT);
    // Field that takes the input on the next showing; 0 the first time.
    integer focus = 0;
    for (;;) {
        kit::WDialogShow(-1, -1, focus, kit::DlgModal);
        const integer exit = kit::KitDialogInfo(1);
        if (exit == DLG::CANCEL) {
            IERR = true;
            break;
        }
        // Any exit other than OK or Cancel ends the loop with IERR untouched and nothing stored.
        if (exit != DLG::OK) break;
        // Each size must be a number, and one the report can be printed in.
        real width = F.FWIDTH, height = F.FHEIGHT;
        focus = 0;
        // Checks the width, then the height. The first bad one is reported and gets the focus, and
        // any field after it is not checked on that pass.
        for (const auto& [field, label, word, value] :
             {std::tuple{DLG::FONTWIDTH, "Width", "width", &width}, std::tuple{DLG::FONTHEIGHT, "Height", "height", &height}}) {
            std::string text;
            if (!QVREADREALFIELD(field, *value, text) || text.empty())
                WINMSG(NOTANUMBER(label, text));
            else if (!LPRINTFONTSIZE(*value))
                WINMSG(std::string("The character ") + word + " must be a number from " + fmt_f(PRINTFONTMIN, 5, 3) +
                       " to " + fmt_f(PRINTFONTMAX, 3, 1));
            else
                continue;
            focus = field;
            break;
        }
        if (focus != 0) {
            kit::WDialogSelect(DLG::FONT);
            continue;
        }
        IERR = false;
        int32_t font = 0, style = 0;
        // Each radio group is read as the 1-based position within its group. Font positions 1 to 3
        // give IFONT 101 to 103. Style positions map through STYLES: position 2 gives ISTYLE 2,
        // position 3 gives 1.
        kit::WDialogGetRadioButton(DLG::COURIER, font);
        kit::WDialogGetRadioButton(DLG::REGULAR, style);
        static constexpr integer STYLES[] = {0, 2, 1, 3};
        if (font >= 1 && font <= 3) F.IFONT = 100 + font;
        if (style >= 1 && style <= 4) F.ISTYLE = STYLES[style - 1];
        // The sizes are stored only once both have passed the checks.
        F.FWIDTH = width;
        F.FHEIGHT = height;
        break;
    }
    kit::WDialogUnload(DLG::FONT);
}

void SAVEFILEDLGQVRES(std::string_view NAME, logical& SAVE, logical& IERR) {
    kit::WDialogLoad(DLG::SAVECHANGES);
    std::size_t n = NAME.size();
    while (n > 0 && NAME[n - 1] == ' ') --n;
    kit::WDialogPutString(DLG::SAVENAME, NAME.substr(0, n));
    const integer exit = SHOWMODAL();
    kit::WDialogUnload(DLG::SAVECHANGES);
    SAVE = exit == DLG::YES;
    // Yes saves; No neither saves nor cancels; any other exit counts as a cancel.
    IERR = exit != DLG::YES && exit != DLG::NO;
}

void GETSHIFTTYPE(SNDDATA& D, logical& IERR) {
    // Any other array returns with nothing shown and IERR untouched.
    if (!(D.STYPE == TYPENAMES::SCHLUMBERGER)) return;
    // Out-of-range values get their defaults before showing, and they keep them after a Cancel.
    if (D.ISHIFTMATCH < 1 || D.ISHIFTMATCH > 3) D.ISHIFTMATCH = 1;
    if (D.ISHIFTMODE < 1 || D.ISHIFTMODE > 2) D.ISHIFTMODE = 2;
    kit::WDialogLoad(DLG::SHIFT);
    // The radio buttons are addressed as ids counted on from MATCHLONG and REDUCE, so a value of 2
    // selects the second button of its group.
    kit::WDialogPutRadioButton(DLG::MATCHLONG + D.ISHIFTMATCH - 1);
    kit::WDialogPutRadioButton(DLG::REDUCE + D.ISHIFTMODE - 1);
    IERR = SHOWMODAL() != DLG::OK;
    if (!IERR) {
        int32_t match = 0, mode = 0;
        kit::WDialogGetRadioButton(DLG::MATCHLONG, match);
        kit::WDialogGetRadioButton(DLG::REDUCE, mode);
        // A position read back out of range leaves the stored value as it was.
        if (match >= 1 && match <= 3) D.ISHIFTMATCH = match;
        if (mode >= 1 && mode <= 2) D.ISHIFTMODE = mode;
    }
    kit::WDialogUnload(DLG::SHIFT);
}

}  // namespace qv
