// The configuration folder fixed once from the program's arguments, and config-relative
// paths resolved against it.
#include "framework/config/CommonConfig.h"

#include "framework/service/Service.h"

// The folder is worked out once, on the first load(), whether initial() or a path request triggers
// it; later paths are that folder with the relative name appended.
int CommonConfig::initial()
{
    load();
    return 0;
}

bool CommonConfig::load()
{
    if (m_loaded)
        return true;
    Tarvik::Service* service = Tarvik::Service::getInstance();
    m_folder = service != nullptr ? folderFromArgs(service->getArgc(), service->getArgv()) : folderFromArgs(0, nullptr);
    m_loaded = true;
    return true;
}

std::string CommonConfig::folderFromArgs(int argc, char** argv)
{
    // argv[0] is the program itself, so a folder is given only when argc is at least 2.
    if (argc <= 1 || argv == nullptr || argv[1] == nullptr)
        return "../etc/";
    // "conf" becomes "conf/", while "conf/" stays as it is.
    std::string folder = argv[1];
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += "/";
    return folder;
}

std::string CommonConfig::getSysRelativePathFromConfigRelativePath(const std::string& relative)
{
    load();
    return m_folder + relative;
}

CommonConfigPath& CommonConfigPath::operator=(const std::string& relative)
{
    m_path = Tarvik::Module<CommonConfig>::create()->getSysRelativePathFromConfigRelativePath(relative);
    return *this;
}
