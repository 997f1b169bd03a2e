// Sprite frames and the frame cache filled from atlas plists, which turns atlas pixels
// into points.
#include "engine/assets/SpriteFrame.h"

#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/assets/Plist.h"
#include "engine/assets/Texture.h"

namespace engine {

// Builds frames from atlas plists and keeps them by name. The three loading overloads form a
// chain: the first works out the texture path, the second fetches the texture from TextureCache,
// and the third has framesFromFile build the frames and stores them. m_frames owns one reference
// per name. m_loaded holds the resolved paths of atlases added without a prefix, which lets
// repeated loads return early.
SpriteFrame* SpriteFrame::create(Texture2D* tex, const Rect& rect) {
    return create(tex, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* tex, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    auto* f = new SpriteFrame();
    // The destructor releases m_texture, so the frame needs a reference of its own here.
    assignRef(f->m_texture, tex);
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = originalSize;
    // The caller gets no reference of its own and must retain the frame to keep it beyond the
    // autorelease pool.
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() { safeRelease(m_texture); }

// Reverses the division in framesFromFile: 16 points at a scale factor of 2 are 32 pixels.
Rect SpriteFrame::getRectInPixels() const {
    float k = Director::getInstance()->getContentScaleFactor();
    return Rect(m_rect.origin.x * k, m_rect.origin.y * k, m_rect.size.width * k, m_rect.size.height * k);
}

SpriteFrame* SpriteFrame::clone() const { return create(m_texture, m_rect, m_rotated, m_offset, m_originalSize); }

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* c = new SpriteFrameCache();
    return c;
}

// Keys are resolved paths, so different spellings that lead to the same file share one entry.
std::string SpriteFrameCache::loadKey(const std::string& plist) const {
    return FileUtils::getInstance()->fullPathForFilename(plist);
}

bool SpriteFrameCache::isLoaded(const std::string& plist) const { return m_loaded.count(loadKey(plist)) > 0; }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isLoaded(plist)) return;
    PlistValue doc;
    std::string err;
    if (!parsePlistFile(plist, doc, err)) {
        engineLog("SpriteFrameCache: %s", err.c_str());
        return;
    }
    std::string tex = doc["metadata"]["textureFileName"].asString();
    // The metadata name is taken relative to the plist's folder: "ui/hero.plist" naming "a.png"
    // gives "ui/a.png". Without a name, the fallback below gives "ui/hero.png".
    std::string dir = plist.substr(0, plist.rfind('/') + 1);
    if (plist.rfind('/') == std::string::npos) dir.clear();
    if (!tex.empty())
        tex = dir + tex;
    else
        tex = plist.substr(0, plist.rfind('.')) + ".png";
    addSpriteFramesWithFile(plist, tex);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (isLoaded(plist)) return;
    Texture2D* tex = TextureCache::getInstance()->addImage(textureFile);
    // Nothing has been marked as loaded yet, so a later call tries again.
    if (!tex) {
        engineLog("SpriteFrameCache: couldn't load texture %s for %s", textureFile.c_str(), plist.c_str());
        return;
    }
    addSpriteFramesWithFile(plist, tex);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* tex, const std::string& prefix) {
    if (!tex) return;
    // Loads with a prefix neither check nor set the loaded mark, so one atlas can be added under
    // several prefixes; each such call parses the plist again.
    if (prefix.empty() && isLoaded(plist)) return;
    auto frames = framesFromFile(plist, tex);
    if (frames.empty()) return;
    for (auto& f : frames)
        if (!m_frames.count(prefix + f.first)) addSpriteFrame(f.second, prefix + f.first);
    if (prefix.empty()) m_loaded.insert(loadKey(plist));
}

// The returned frames are autoreleased; a caller that keeps them must retain them, as
// addSpriteFrame does.
std::vector<std::pair<std::string, SpriteFrame*>> SpriteFrameCache::framesFromFile(const std::string& plist,
                                                                                   Texture2D* tex) {
    std::vector<std::pair<std::string, SpriteFrame*>> out;
    PlistValue doc;
    std::string err;
    if (!parsePlistFile(plist, doc, err)) {
        engineLog("SpriteFrameCache: %s", err.c_str());
        return out;
    }
    const PlistValue& frames = doc["frames"];
    if (!frames.isDict()) {
        engineLog("SpriteFrameCache: %s has no frames dictionary", plist.c_str());
        return out;
    }
    // Missing metadata reads as 0 through the empty value, so such a file is handled as format 0.
    int format = doc["metadata"]["format"].asInt();
    if (format < 0 || format > 3) {
        engineLog("SpriteFrameCache: %s has unsupported format %d", plist.c_str(), format);
        return out;
    }
    // keyOrder preserves document order, where walking the map would sort the names.
    for (const std::string& key : frames.keyOrder) {
        const PlistValue& d = frames[key];
        if (!d.isDict()) continue;
        Rect rect;
        bool rotated = false;
        Point offset;
        Size original;
        if (format == 0) {
            rect = Rect(d["x"].asFloat(), d["y"].asFloat(), d["width"].asFloat(), d["height"].asFloat());
            offset = Point(d["offsetX"].asFloat(), d["offsetY"].asFloat());
            original = Size((float)std::abs(d["originalWidth"].asInt()), (float)std::abs(d["originalHeight"].asInt()));
        } else if (format == 1 || format == 2) {
            rect = rectFromString(d["frame"].asString());
            // Format 1 never rotates, even if the entry has a "rotated" key.
            rotated = format == 2 && d["rotated"].asBool();
            offset = pointFromString(d["offset"].asString());
            original = sizeFromString(d["sourceSize"].asString());
        } else {
            Size sz = sizeFromString(d["spriteSize"].asString());
            Rect tr = rectFromString(d["textureRect"].asString());
            // Each side of spriteSize wins only when positive. A textureRect of 30 by 40 with a
            // spriteSize of {32,0} gives 32 by 40.
            rect = Rect(tr.origin.x, tr.origin.y, sz.width > 0 ? sz.width : tr.size.width,
                        sz.height > 0 ? sz.height : tr.size.height);
            rotated = d["textureRotated"].asBool();
            offset = pointFromString(d["spriteOffset"].asString());
            original = sizeFromString(d["spriteSourceSize"].asString());
        }
        if (rect.size.width < 0 || rect.size.height < 0) continue;
        // Atlas numbers are pixels; frames are kept in points.
        float k = Director::getInstance()->getContentScaleFactor();
        // At a factor of 2, a pixel rectangle of 10, 20, 64, 32 becomes 5, 10, 32, 16. Offset and
        // original size are scaled alike so that all three stay in one unit.
        Rect pts(rect.origin.x / k, rect.origin.y / k, rect.size.width / k, rect.size.height / k);
        out.emplace_back(key, SpriteFrame::create(tex, pts, rotated, offset * (1 / k), original * (1 / k)));
    }
    return out;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining before the release below keeps the frame alive when it is added again under its
    // own name and the cache held the last reference.
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) it->second->release();
    m_frames[name] = frame;
}

// The pointer is borrowed; the cache keeps its reference.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    it->second->release();
    m_frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& kv : m_frames) kv.second->release();
    m_frames.clear();
    // With the marks left in place, isLoaded would stop the atlases from being read again and
    // their frames would stay gone.
    m_loaded.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of one is the cache's own reference. A frame stored under two names counts at
        // least two and stays.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
    // Adding an atlas again now restores its dropped frames, while survivors are kept because
    // names already present are skipped.
    m_loaded.clear();
}

}  // namespace engine
