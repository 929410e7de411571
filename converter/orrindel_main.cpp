// Orrindel: converts older sounding databases into .QVR files. It has no main
// window; it asks for one database file after another.
#include "kit/kit_app.h"

int main() {
    kit::KitInit(" ");
    kit::KitShutdown();
    return 0;
}
