#pragma once
// What the installer needs of the Java side: the package name and the
// external storage root. The start-up code installs an implementation over
// the native bridge; tests install fakes.
#include <string>

class LaunchHost {
public:
    virtual ~LaunchHost() = default;
    virtual std::string getAppPackageName() = 0;
    virtual std::string getAppExternalRootPath() = 0;
};

// nullptr restores the empty host (both texts empty).
void setLaunchHost(LaunchHost* host);
LaunchHost& launchHost();
