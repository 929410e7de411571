// The printed report of the current sounding: a graphics page (the main
// window's picture) and text pages with the sounding's header and the tables
// the print switches (PRINTSEL) choose, in the font PRINTFONT. Text pages
// are 7.5 units wide and 12 high, y upward; the print position Y is the
// baseline of the next line and moves down one line spacing H (the kit's
// spacing of the current text size) at a time.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Prints S with its smooth twin SM on the hard-copy device chosen before:
// the graphics page when LPGRAPH is on, drawn as the screen draws it from
// DATAFRAME and MODELFRAME, then, when LPRINTTEXT, the text pages. Every
// page is begun and ended here and numbered in order ("Page " and the
// number): the graphics page at its foot, the text pages at their top
// right. The caller finishes the job.
void PRINTSOUND(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, const logical& LPRINTTEXT);

// Moves the print position Y down by H. When that leaves less than 1.5 H
// above the bottom, the page is ended and a new one begun with the heading
// line (NAME and "Page " with the page number PAGE, raised by one), Y put
// below it and LBREAK set; otherwise LBREAK is cleared.
void PAGECHECK(const fstr<24>& NAME, real& Y, const real& H, integer& PAGE, logical& LBREAK);

// The line spacing of the current text size, in text page units.
real PRINTLINE();

// The text page being printed: TOP, the print position at which its first
// table begins, below the title block on the first text page and below the
// page heading on the others.
struct REPORTPAGESTATE {
    real TOP = 1.0e30f;  // no text page begun
    // Back to the state of no text page begun.
    void reset() { *this = REPORTPAGESTATE(); }
};
// Where the tables of the text page being printed begin: a table that begins
// there is not moved to the next page to keep it whole (KEEPTOGETHER), which
// would leave this page holding nothing but its headings. Written by
// PRINTSOUND and PAGECHECK, read by KEEPTOGETHER; reset when a job ends.
extern REPORTPAGESTATE REPORTPAGE;

// The font of the report's lines on page PAGE: PRINTFONT at 0.55 of its
// size, regular on the first page, in its own style on the pages after.
void REPORTBODYFONT(integer PAGE);

// The results of R the report may print. Synthetics: R.LSYNTH and SVOLT
// holding NPTS points of the components the tables read. Bounds and
// resolution: computed beside those synthetics (a model changed since its
// last forward run has none that belong to it) and their arrays holding what
// the model's counts ask.
bool LREPORTSYNTH(const SOUNDING& R);
// Whether the report may print R's equivalence bounds.
bool LREPORTBOUNDS(const SOUNDING& R);
// Whether the report may print R's resolution matrix.
bool LREPORTRESOLV(const SOUNDING& R);

}  // namespace qv
