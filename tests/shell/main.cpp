#include "support/StopSignalsMain.h"

int main(int argc, char** argv) { return runKelmTests(argc, argv); }
