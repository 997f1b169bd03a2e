#pragma once
// Wires the seams of the lower layers to their real implementations at
// start-up: the installer's and patch downloader's view of the login
// configuration, the script controller's file lookup, the gateway session's
// patch starter, the modules' user defaults and protected store, the login
// module's exit dialog, the task groups' message box, the log of unpacked
// files and the root world's links.
class WorldLinks;

namespace StartupWiring {

// Installs every seam the shell owns. `upper` carries the links of the layers
// above the shell; null takes the login and game modules' own links.
void wireShell(WorldLinks* upper);

}  // namespace StartupWiring
