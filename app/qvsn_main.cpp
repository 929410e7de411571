// QVSN: start-up, the message loop until Exit, and shutdown.
#include "app/shell.h"

int main() { return qv::QVSN_MAIN(); }
