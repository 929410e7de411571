// The MT file readers (EDI, EMI, TBL) on any file: the first byte picks the
// curve chosen in "Choose MT Rotation" (xy, yx, the invariant, or Cancel);
// the EDI reader's data set prompt is answered with the set it offers.
#pragma once

#include "exchange/mt_readers.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "resources/dialog_ids.h"
#include "resources/mt_dialog_ids.h"
#include "tests/fuzz/import_support.h"

namespace fuzz {

inline void mt_import(const uint8_t* data, std::size_t size, READER reader, const char* name, const char* who) {
    ImportRun r(data, size);
    const int c = r.in.choice(4);
    r.import(reader, name, r.in.file(), [reader, c] {
        if (reader == EDIINP) columns(DLG::INTEGER);
        static const integer buttons[] = {MTDLG::XY, MTDLG::YX, MTDLG::INVARIANT, 0};
        const integer button = buttons[c];
        kit::test::whenIdle({[button] {
            // A curve the file does not give cannot be chosen: OK takes the one shown.
            if (button != 0 && kit::test::fieldState(MTDLG::ROTATION, button) == kit::FieldEnabled)
                kit::test::clickRadio(MTDLG::ROTATION, button);
            kit::test::pressButton(MTDLG::ROTATION, button != 0 ? 1 : 2);
        }});
    }, who);
    expect(!kit::test::dialogLoaded(MTDLG::ROTATION), "the MT rotation dialog outlived its import");
}

}  // namespace fuzz
