// Orrindel: converts older sounding databases into .QVR files. It has no main
// window; it asks for one database file after another.
#include "converter/orrindel.h"
#include "kit/kit_app.h"

int main() {
    kit::KitInit(" ");
    qv::ORRINDEL();
    kit::KitShutdown();
    return 0;
}
