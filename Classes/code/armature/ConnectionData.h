#pragma once
// The process-wide cache of everything read from skeleton files. Each file
// is parsed once; its records stay until removeAll.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "armature/ArmatureData.h"

namespace tinyxml2 {
class XMLElement;
}

class ConnectionData {
public:
    // The shared cache, made on first use and never released.
    static ConnectionData* sharedConnectionData();

    // Loads one skeleton file through the engine's search paths; nothing when
    // the path was loaded already. A parse error or an empty document shows a
    // message box and leaves the path unmarked, so a later call tries again.
    void addData(const char* path);
    std::shared_ptr<const SkeletonData> getArmatureData(const char* name) const;
    std::shared_ptr<ArmatureAniData> getAnimationData(const char* name) const;
    const TextureData* getTextureData(const char* name) const;
    bool isLoaded(const std::string& path) const { return m_loaded.count(path) != 0; }
    // Empties the dictionaries and the loaded set (records in use stay alive
    // with their armatures).
    void removeAll(bool release);

    // Parses a whole document held in memory, as addData does with a file.
    void addDataFromText(const std::string& path, const std::string& text);

private:
    ConnectionData() = default;
    void readTextureAtlas(const tinyxml2::XMLElement* atlas);
    void readArmatures(const tinyxml2::XMLElement* armatures);
    void readAnimations(const tinyxml2::XMLElement* animations);
    std::shared_ptr<BoneAniData> readMovement(const tinyxml2::XMLElement* mov);

    std::map<std::string, std::shared_ptr<const SkeletonData>> m_armatures;
    std::map<std::string, std::shared_ptr<ArmatureAniData>> m_animations;
    std::map<std::string, TextureData> m_textures;
    std::set<std::string> m_loaded;
};
