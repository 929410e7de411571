#include "app/print_commands.h"

#include <string>

#include "app/services.h"
#include "app/shell.h"
#include "app/well_log_window.h"
#include "dialogs/prompts.h"
#include "exchange/export_choice.h"
#include "graphics/print_report.h"
#include "graphics/well_log_plot.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "kit/draw_device.h"
#include "kit/kit_app.h"
#include "kit/kit_dialogs.h"
#include "lib/messages.h"
#include "lib/save_report.h"
#include "lib/strings.h"
#include "resources/dialog_ids.h"

namespace qv {

namespace {

void REFRESH() {
    integer status = 0;
    SHELLHOOKS.REFRESH1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, status);
}

// Says what became of the hard copy just finished: of a file (a graphics
// export, a job printed into a PDF) what its save did, as every writer says
// it; of a printer, only that it did not take the job.
void HARDCOPYRESULT() {
    const kit::SaveResult result = kit::DrawHardcopyResult();
    const std::string file = kit::DrawHardcopyTarget();
    if (!file.empty()) SAVEREPORT(result, file);
    else if (result != kit::SaveResult::Saved) WINMSG("CANNOT PRINT: THE PRINTER DID NOT TAKE THE JOB");
}

// The main window printed: its picture and the report pages the user picks.
void PRINTMAINWINDOW() {
    SHELLSTATE& H = SHELL;
    logical text = false, IERR = false;
    PRINTDLG(text, IERR);
    H.IERR = IERR;
    if (IERR) {
        // OK with every box unticked leaves nothing to print.
        if (kit::KitDialogInfo(1) == DLG::OK) WINMSG("Nothing was chosen to print");
        return;
    }
    kit::WHardcopyOptions();
    if (kit::KitDialogInfo(4) != 1) return;
    kit::KitCursor(1);
    PRINTSOUND(H.S, H.SM, H.DATAFRAME, H.MODELFRAME, text);
    kit::KitGraphicsInit(" ");
    kit::KitCursor(0);
    HARDCOPYRESULT();
    kit::KitWindowSelect(H.MAINWIN);
    PLOTXY(1.0f, 0.0f, 1);
    REFRESH();
}

// The well-log window printed: its picture alone, without the report.
void PRINTWELLLOG() {
    SHELLSTATE& H = SHELL;
    kit::KitWindowSelect(H.LOGWIN);
    kit::WHardcopyOptions();
    if (kit::KitDialogInfo(4) != 1) return;
    kit::KitCursor(1);
    // The picture is wider than high, whatever a job before left.
    kit::KitHardcopyOption(5, 1);
    PLOTXY(0.0f, 1.0f, 1);
    PLOTLOG(H.WELLLOG, H.LOGFRAME);
    kit::KitHardcopy("S");
    kit::KitGraphicsInit("P");
    kit::KitCursor(0);
    HARDCOPYRESULT();
    MOUSE.BOXACTIVE = false;
    WELLLOGREDRAW();
}

struct ExportKind {
    int driver;
    const char* filter;
    const char* title;
};

constexpr ExportKind EXPORTS[] = {
    {kit::HardcopyDxf, "DXF graphics file|*.DXF|", "DXF graphics file"},
    {kit::HardcopyCgm, "CGM graphics file|*.CGM|", "CGM graphics file"},
    {kit::HardcopyWmf, "WMF graphics file|*.WMF|", "WMF graphics file"},
};

}  // namespace

void PRINTCOMMAND() {
    kit::KitHardcopyDevice(1, kit::HardcopyPrinter);
    if (SHELL.MESSAGE.win == SHELL.MAINWIN) PRINTMAINWINDOW();
    else if (FROMWELLLOG()) PRINTWELLLOG();
}

void GRAPHICSEXPORT(int DRIVER) {
    const ExportKind* kind = nullptr;
    for (const ExportKind& e : EXPORTS)
        if (e.driver == DRIVER) kind = &e;
    if (!kind) return;
    // The name of what the picture shows is offered: the sounding's, or the
    // well log's from its window.
    const std::string name =
        EXPORTCHOOSE(kind->filter, kind->title, FROMWELLLOG() ? SHELL.WELLLOG.WLNAME : SHELL.S.SNAME);
    if (name.empty()) return;
    // The old file stays until the new one is complete: the kit writes the
    // picture beside it and renames it into place.
    MOUSE.BOXACTIVE = false;
    kit::KitHardcopyDevice(1, DRIVER);
    kit::KitHardcopy(name);
    PLOTXY(0.0f, 0.0f, 1);
    // The picture of the window the command came from.
    if (FROMWELLLOG()) {
        kit::KitWindowSelect(SHELL.LOGWIN);
        PLOTLOG(SHELL.WELLLOG, SHELL.LOGFRAME);
    } else {
        REFRESH();
    }
    kit::KitHardcopy("S");
    HARDCOPYRESULT();
}

void FONTTYPE() {
    logical IERR = false;
    GETFONTTYPE(IERR);
    SHELL.IERR = IERR;
}

}  // namespace qv
