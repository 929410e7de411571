// While one lives, the routines below the kit have no window, as in a
// program of the computation alone (kit::WINDOWHOOKS at its defaults); the
// kit's own come back however the test ends.
#pragma once

#include "kitbase/kit_prompts.h"

struct Windowless {
    const kit::WindowHooks window = kit::WINDOWHOOKS;
    Windowless() { kit::RESET_WINDOWHOOKS(); }
    ~Windowless() { kit::WINDOWHOOKS = window; }
    Windowless(const Windowless&) = delete;
    Windowless& operator=(const Windowless&) = delete;
};
