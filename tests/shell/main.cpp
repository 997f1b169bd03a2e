/*
 * Acts as the patch child when asked to, otherwise runs the tests; a negative result means not
 * asked.
 */
#include "support/PatchChild.h"
#include "support/StopSignalsMain.h"

int main(int argc, char** argv) {
    const int child = shelltest::runPatchChildIfAsked();
    if (child >= 0) return child;
    return runKelmTests(argc, argv);
}
