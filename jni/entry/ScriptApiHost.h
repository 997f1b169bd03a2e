#pragma once
namespace kelmjni {
// Installs the script functions' view of the root world, the patch manager,
// the installer and the Java side.
void wireScriptApiHost();
}
