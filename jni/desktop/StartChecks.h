#pragma once
// The checks a desktop start makes before anything runs, so that a fatal
// start-up error reaches the host at once, with its cause, instead of showing
// later as a stalled road.
#include <string>

namespace desktop {

// A folder the run writes into: made when missing (with its parents); false with
// the cause when it is not a folder or cannot be written.
bool checkWritableFolder(const std::string& path, const char* what, std::string& error);

// The application package: a non-empty zip holding the configuration table.
bool checkPackage(const std::string& path, std::string& error);

// The gateway key file the settings name: present, a regular file, whole.
bool checkGatewayKeys(std::string& error);

}  // namespace desktop
