#pragma once
// The bridge's and the modules' views of each other, wired at start-up: the
// natives reach the login and property modules, and the modules reach the
// Java side through the bridge calls.
namespace kelmjni {
void wireBridgeAdapters();
}
