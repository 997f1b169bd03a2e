// The skeleton file cache: parsing the texture atlas, the armatures and their animations
// once per file from XML.
#include "armature/ConnectionData.h"

#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/assets/XmlText.h"

namespace {

// Parses skeleton XML into name-keyed dictionaries that armatures and tweens are later built from.
// Text passes through addDataFromText, which hands the atlas, armature and animation sections to
// one reader each. The atlas has to come first, because bones copy their pivot and size from the
// textures read so far. The dictionaries are shared by all loaded files, so equal names from
// different files meet in one entry. A path is marked as loaded only after its sections have been
// read, and the mark is what stops a second parse.
const char* attr(const tinyxml2::XMLElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    return v ? v : "";
}

// An absent attribute leaves the value as it is.
void queryFloat(const tinyxml2::XMLElement* e, const char* name, float& out)
{
    // The query goes through a local so that a value that fails to parse leaves the default
    // untouched as well.
    float v = 0;
    if (e->QueryFloatAttribute(name, &v) == tinyxml2::XML_SUCCESS)
        out = v;
}

// Reports whether the number was read, so that readMovement can log a missing key; out changes
// only on success.
bool queryInt(const tinyxml2::XMLElement* e, const char* name, int& out)
{
    int v = 0;
    if (e->QueryIntAttribute(name, &v) != tinyxml2::XML_SUCCESS)
        return false;
    out = v;
    return true;
}

FrameNode readKeyFrame(const tinyxml2::XMLElement* f)
{
    FrameNode node;
    queryFloat(f, "rotation", node.rotation);
    queryFloat(f, "x", node.x);
    // The sign flips only when the file gives a y, so an absent one keeps the FrameNode default as
    // it is. A y of 12 is stored as -12.
    if (f->Attribute("y")) {
        queryFloat(f, "y", node.y);
        node.y = -node.y;
    }
    queryFloat(f, "cX", node.scaleX);
    queryFloat(f, "cY", node.scaleY);
    float kx = 0;
    // This must follow the read of "rotation": when kX is present it replaces that value and sets
    // skewX too, so kX 30 gives both rotation and skewX 30.
    if (f->QueryFloatAttribute("kX", &kx) == tinyxml2::XML_SUCCESS) {
        node.skewX = kx;
        node.rotation = kx;
    }
    queryFloat(f, "kY", node.skewY);
    queryInt(f, "dr", node.frame);
    float alpha = 0;
    // The file's alpha runs from 0 to 1 and the pose's from 0 to 255, so 0.5 becomes 127.5.
    // Without the attribute the FrameNode default stays.
    if (f->QueryFloatAttribute("alpha", &alpha) == tinyxml2::XML_SUCCESS)
        node.alpha = alpha * 255.0f;
    float hide = 0;
    if (f->QueryFloatAttribute("hide", &hide) == tinyxml2::XML_SUCCESS && hide > 0)
        node.visible = false;
    return node;
}

} // namespace

ConnectionData* ConnectionData::sharedConnectionData()
{
    static ConnectionData* shared = new ConnectionData();
    return shared;
}

void ConnectionData::addData(const char* path)
{
    // Null is tested first because the lookup builds a std::string from path, which null does not
    // allow.
    if (path == nullptr || m_loaded.count(path))
        return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    addDataFromText(path, files->getStringFromFile(files->fullPathForFilename(path)));
}

void ConnectionData::addDataFromText(const std::string& path, const std::string& text)
{
    // Checked here as well as in addData, since text can be handed in directly under a path that
    // is already loaded.
    if (m_loaded.count(path))
        return;
    engine::XmlDocument doc;
    // Both failure exits come before any section is read, so text that does not parse adds nothing
    // to the dictionaries.
    if (!engine::parseXmlText(doc, text)) {
        engine::MessageBox::show("Target \"" + path + "\" :" + engine::xmlErrorText(doc), "Con_DocError");
        return;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (root == nullptr) {
        engine::engineAssert(false, "XML error  or  XML is empty.");
        engine::MessageBox::show("Target Error Or Empty:" + path, "Con_AddData");
        return;
    }
    // A section the file lacks is skipped.
    if (const tinyxml2::XMLElement* atlas = root->FirstChildElement("TextureAtlas"))
        readTextureAtlas(atlas);
    if (const tinyxml2::XMLElement* armatures = root->FirstChildElement("armatures"))
        readArmatures(armatures);
    if (const tinyxml2::XMLElement* animations = root->FirstChildElement("animations"))
        readAnimations(animations);
    m_loaded.insert(path);
}

void ConnectionData::readTextureAtlas(const tinyxml2::XMLElement* atlas)
{
    for (const tinyxml2::XMLElement* e = atlas->FirstChildElement("SubTexture"); e; e = e->NextSiblingElement("SubTexture")) {
        TextureData t;
        t.name = attr(e, "name");
        queryFloat(e, "pX", t.pX);
        queryFloat(e, "pY", t.pY);
        queryFloat(e, "width", t.width);
        queryFloat(e, "height", t.height);
        // A later sub-texture of the same name overwrites the entry, but bones that were already
        // read keep the pivot and size they copied.
        m_textures[t.name] = t;
    }
}

void ConnectionData::readArmatures(const tinyxml2::XMLElement* armatures)
{
    for (const tinyxml2::XMLElement* a = armatures->FirstChildElement("armature"); a; a = a->NextSiblingElement("armature")) {
        auto bones = std::make_shared<SkeletonData>();
        for (const tinyxml2::XMLElement* b = a->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
            ArmatureData d;
            d.name = attr(b, "name");
            d.textureName = attr(b, "bi");
            d.parentName = attr(b, "parent");
            queryFloat(b, "x", d.x);
            queryFloat(b, "y", d.y);
            // Bone positions get the same y flip as key frames, so the two can be combined.
            d.y = -d.y;
            float kx = 0;
            // As in a key frame, kX serves as both the skew and the rotation.
            if (b->QueryFloatAttribute("kX", &kx) == tinyxml2::XML_SUCCESS) {
                d.skewX = kx;
                d.rotation = kx;
            }
            queryFloat(b, "kY", d.skewY);
            d.skewY = -d.skewY;
            queryFloat(b, "z", d.z);
            // The atlas may come from this file or one loaded earlier. Pivot and size are copied,
            // so the bone record does not depend on m_textures afterwards.
            auto tex = m_textures.find(d.textureName);
            if (tex != m_textures.end()) {
                d.pivotX = tex->second.pX;
                d.pivotY = tex->second.pY;
                d.width = tex->second.width;
                d.height = tex->second.height;
            } else {
                // No declared sub-texture: zero pivot and size.
                engine::engineLog("armature %s: bone %s names no sub-texture %s", attr(a, "name"), d.name.c_str(),
                                  d.textureName.c_str());
            }
            bones->push_back(d);
        }
        // A repeated armature name replaces the record here, while holders of the old shared
        // pointer keep the old bones.
        m_armatures[attr(a, "name")] = bones;
    }
}

void ConnectionData::readAnimations(const tinyxml2::XMLElement* animations)
{
    for (const tinyxml2::XMLElement* a = animations->FirstChildElement("animation"); a;
         a = a->NextSiblingElement("animation")) {
        std::string name = attr(a, "name");
        // Unlike armatures and textures, the first animation stored under a name is kept, and
        // reading this section ends at the repeated name.
        if (m_animations.count(name)) {
            engine::engineLog("ArmatureAniData (%s) is already exit", name.c_str());
            return;
        }
        auto data = std::make_shared<ArmatureAniData>();
        for (const tinyxml2::XMLElement* mov = a->FirstChildElement("mov"); mov; mov = mov->NextSiblingElement("mov"))
            data->addAnimation(attr(mov, "name"), readMovement(mov));
        m_animations[name] = data;
    }
}

std::shared_ptr<BoneAniData> ConnectionData::readMovement(const tinyxml2::XMLElement* mov)
{
    auto movement = std::make_shared<BoneAniData>();
    int value = 0;
    // The durations and the loop flag have no defaults: a movement lacking
    // one takes 0 (or no loop), and says so.
    auto required = [&](const char* key) {
        // Without this reset a missing key would take the number read before it: "to" absent after
        // a "dr" of 20 has to give 0, not 20.
        value = 0;
        if (!queryInt(mov, key, value))
            engine::engineLog("movement %s lacks \"%s\"", attr(mov, "name"), key);
        return value;
    };
    movement->setDuration(required("dr"));
    movement->setDurationTo(required("to"));
    movement->setDurationTween(required("drTW"));
    movement->setLoop(required("lp") != 0);
    float easing = 0;
    queryFloat(mov, "twE", easing);
    movement->setTweenEasing(easing);
    for (const tinyxml2::XMLElement* b = mov->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        std::string bone = attr(b, "name");
        // Only the first track for a bone counts; later ones with the same name are passed over.
        if (movement->hasAnimation(bone))
            continue;
        // These defaults leave playback plain: Tween::playTo multiplies the duration by the scale,
        // and a delay of 0 starts at the first key frame.
        float scale = 1.0f, delay = 0;
        queryFloat(b, "sc", scale);
        queryFloat(b, "dl", delay);
        auto list = FrameNodeList::create(delay, scale);
        for (const tinyxml2::XMLElement* f = b->FirstChildElement("f"); f; f = f->NextSiblingElement("f"))
            list->addFrame(readKeyFrame(f));
        // A track without key frames is stored too; Tween::playTo deactivates the tween when it
        // gets an empty list.
        movement->addAnimation(list, bone);
    }
    return movement;
}

void ConnectionData::removeAll(bool)
{
    // The dictionaries are members; releasing them is emptying them.
    m_armatures.clear();
    m_animations.clear();
    m_textures.clear();
    // The paths have to go with the records, or addData would take a file as loaded and return
    // with its data gone.
    m_loaded.clear();
}

std::shared_ptr<const SkeletonData> ConnectionData::getArmatureData(const char* name) const
{
    // A null name is searched as an empty string, because std::string cannot be built from null.
    auto it = m_armatures.find(name ? name : "");
    return it == m_armatures.end() ? nullptr : it->second;
}

std::shared_ptr<ArmatureAniData> ConnectionData::getAnimationData(const char* name) const
{
    auto it = m_animations.find(name ? name : "");
    return it == m_animations.end() ? nullptr : it->second;
}

const TextureData* ConnectionData::getTextureData(const char* name) const
{
    auto it = m_textures.find(name ? name : "");
    // The pointer leads into the map itself. Adding textures does not move it, but removeAll
    // leaves it dangling, so it must not be kept across that call.
    return it == m_textures.end() ? nullptr : &it->second;
}
