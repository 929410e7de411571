// The tables of the printed report, drawn on its text pages: the field
// readings of a voltage/current sounding, the data with the synthetics of the
// layered and the smooth model, a layered model, the equivalence bounds and
// the resolution matrix. Each takes the sounding record, the page number and
// the print position Y, starts on a new page when too little of the page is
// left, draws its rows line by line through PAGECHECK, repeats its column
// heading on a new page, and leaves Y on the line after its last output.
// Numbers that cannot be worked out (a division by 0, a value missing from
// the record) print as a dash placeholder.
#pragma once

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Field readings (voltage, current, V/I, 2 pi V/I, apparent resistivity) of
// a sounding held as voltage and current, and their three heading lines.
void WORKOUT(SOUNDING& S, integer& PAGE, real& Y);
// The three heading lines of WORKOUT's table.
void WORKHEAD(SOUNDING& S, integer& PAGE, real& Y);

// Observed data with the synthetics of S's layered model and, when SM has
// synthetics, of the smooth model, with their differences; masked points
// marked "*"; a line under the table says when the fits shown are weighted
// by the error bars. DAHEAD draws its four heading lines, chosen by data kind
// and component count.
void PRINTDATA(SOUNDING& S, SOUNDING& SM, integer& PAGE, real& Y);
// The four heading lines of PRINTDATA's table.
void DAHEAD(SOUNDING& S, integer& PAGE, real& Y);

// A layered model (S's or SM's): values, thicknesses, depths, elevations,
// longitudinal conductance and transverse resistance, fixed parameters
// marked "*". Models with resistivity and IP go to PRINTMODELIP. MODHEAD
// draws the heading (MODHEADIP its text lines for resistivity/IP models) and
// blanks the non-printing characters of the record's unit labels.
void PRINTMODEL(SOUNDING& R, integer& PAGE, real& Y);
// The lines a model table needs below the print position for its heading
// and its first row, which no page break parts.
real MODELSTARTLINES();
// The lines a whole model table takes below the print position, down to its
// closing note.
real MODELTABLELINES(const SOUNDING& R);
// PRINTMODEL for a model with resistivity and IP: each layer's IP value
// beside its resistivity.
void PRINTMODELIP(SOUNDING& R, integer& PAGE, real& Y);
// The heading of a model table, after clearing the record's unit labels of
// characters that cannot be shown.
void MODHEAD(SOUNDING& R, integer& PAGE, real& Y);
// The two heading lines of a resistivity/IP model table.
void MODHEADIP(SOUNDING& R, integer& PAGE, real& Y);

// The equivalence bounds of every parameter beside its best value, each
// written as the model table writes it (FMTFN: rounded, a bound decades away
// in the exponent form); a row whose bound is open (BOUNDOPEN: the fit stays
// as good beyond it) says which beside its figures, and a note below the
// table says what open means. Every line is drawn in one size (smaller only
// when the table is wider than the page), the headings centred over their
// columns.
void PARBOUNDOUT(SOUNDING& R, integer& PAGE, real& Y);

// The packed lower triangle of the resolution matrix up to the last free
// parameter, in blocks of columns that fit the page width. Columns are 0.35
// apart, wider when the values of the report's font need more room.
void RESOUT(SOUNDING& R, integer& PAGE, real& Y);

// A table of LINES advances below the print position, down to its last
// line, that fits on a page of its own starts on a new page (Y becomes 0)
// rather than be parted, when what is left of this page does not hold it. A
// longer table, and one that begins where the page's tables begin
// (REPORTPAGE: only the title block or the page heading above it), starts
// where it is and goes on over the pages with its heading repeated.
void KEEPTOGETHER(real& Y, real LINES);

// Most resolution columns one block holds: 0.35 apart, the last ends inside
// the page.
inline constexpr integer RESCOLUMNS = 19;

}  // namespace qv
