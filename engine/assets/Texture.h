#pragma once
// Textures hold no pixels: only the size read from the image's PNG header.
// Content size is in points (pixels / content scale factor).
#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

// Width and height from a PNG signature and IHDR chunk; false when the
// bytes are not a PNG header or the size is zero or absurd.
bool readPngSize(const unsigned char* data, size_t len, unsigned& width, unsigned& height);

class Texture2D : public Ref {
public:
    static Texture2D* createWithSize(unsigned pixelsWide, unsigned pixelsHigh, const std::string& key = "");
    unsigned getPixelsWide() const { return m_pixelsWide; }
    unsigned getPixelsHigh() const { return m_pixelsHigh; }
    Size getContentSize() const;
    Size getContentSizeInPixels() const { return Size((float)m_pixelsWide, (float)m_pixelsHigh); }
    const std::string& getKey() const { return m_key; }
    void setAntiAliasTexParameters() { m_antiAlias = true; }
    void setAliasTexParameters() { m_antiAlias = false; }
    bool isAntiAlias() const { return m_antiAlias; }
    bool hasPremultipliedAlpha() const { return true; }
    unsigned reloadCount() const { return m_reloads; }
    void reload() { ++m_reloads; }

private:
    unsigned m_pixelsWide = 0, m_pixelsHigh = 0;
    std::string m_key;
    bool m_antiAlias = true;
    unsigned m_reloads = 0;
};

class TextureCache {
public:
    static TextureCache* getInstance();
    // Keyed by full path. Null (with a log line) when the file cannot be read
    // or is not a PNG; ".pn_" files are PNG under another extension.
    Texture2D* addImage(const std::string& path);
    // A texture made elsewhere (labels, render textures) under a key.
    void addTexture(Texture2D* tex, const std::string& key);
    Texture2D* textureForKey(const std::string& key) const;
    void removeTexture(Texture2D* tex);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops textures only the cache still holds.
    void removeUnusedTextures();
    // After a lost context: every texture is reloaded (journaled).
    void reloadAllTextures();
    size_t count() const { return m_textures.size(); }

private:
    TextureCache();
    std::map<std::string, Texture2D*> m_textures;
};

}  // namespace engine
