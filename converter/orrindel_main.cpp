// Orrindel: converts older sounding databases into .QVR files. It has no main
// window; it asks for one database file after another.
#include "kit/kit_app.h"
#include "sounding/qvrfile.h"

int main() {
    kit::KitInit(" ");
    // Orrindel writes the older, shorter data header that QVSN reads with its
    // defaults, and replaces files without asking.
    qv::QVRBUILD.ORRINDEL = true;
    kit::KitShutdown();
    return 0;
}
