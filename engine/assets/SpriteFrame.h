#pragma once
// A rectangle of a texture, as an atlas describes it, and the cache of
// frames by name.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // rect in points; rotated means stored turned 90 degrees in the atlas.
    static SpriteFrame* create(Texture2D* tex, const Rect& rect);
    static SpriteFrame* create(Texture2D* tex, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    ~SpriteFrame() override;
    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    Rect getRectInPixels() const;
    bool isRotated() const { return m_rotated; }
    const Point& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    SpriteFrame* clone() const;

private:
    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads an atlas once; the texture is the plist's metadata texture, or
    // the plist name with ".png". Frames already cached under a name stay.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // Every frame goes in as namePrefix + key (a prefix of "" keeps the keys).
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* tex, const std::string& namePrefix = "");
    // The atlas's frames in document order, not added to the cache. Empty on
    // a broken plist (logged).
    std::vector<std::pair<std::string, SpriteFrame*>> framesFromFile(const std::string& plist, Texture2D* tex);
    bool isLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    size_t count() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    std::string loadKey(const std::string& plist) const;
    std::map<std::string, SpriteFrame*> m_frames;
    std::set<std::string> m_loaded;
};

}  // namespace engine
