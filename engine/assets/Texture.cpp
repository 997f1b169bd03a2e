// Textures sized from their PNG header and the texture cache by path, with the reload
// step after a lost context.
#include "engine/assets/Texture.h"

#include <cstring>

#include "engine/CacheHooks.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/GLJournal.h"

namespace engine {
namespace {
// Sizes textures from the first bytes of a PNG, without decoding the image, and shares them by
// key. addImage resolves the path, returns the cached texture if there is one, and otherwise reads
// the file, checks its header and stores a new Texture2D. The map owns one reference per key,
// which the remove methods give back.
constexpr unsigned kMaxSide = 1u << 16;

unsigned be32(const unsigned char* p) {
    // The casts come before the shifts because a byte of 0x80 or more moved up 24 bits would not
    // fit a signed int. Bytes 0, 0, 1, 0 give 256.
    return (unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | (unsigned)p[3];
}
}  // namespace

bool readPngSize(const unsigned char* d, size_t len, unsigned& w, unsigned& h) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // signature, chunk length (13), "IHDR", width, height
    if (!d || len < 24 || memcmp(d, sig, 8) != 0) return false;
    // The length sits at offset 8, the type at 12, the width at 16 and the height at 20, so the
    // fields end at the 24 bytes required above.
    if (be32(d + 8) != 13 || memcmp(d + 12, "IHDR", 4) != 0) return false;
    w = be32(d + 16);
    h = be32(d + 20);
    // A side of exactly 65536 passes. Width and height are already written when this test fails,
    // so callers must check the result.
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
}

Texture2D* Texture2D::createWithSize(unsigned pw, unsigned ph, const std::string& key) {
    auto* t = new Texture2D();
    t->m_pixelsWide = pw;
    t->m_pixelsHigh = ph;
    t->m_key = key;
    t->autorelease();
    return t;
}

Size Texture2D::getContentSize() const {
    float csf = Director::getInstance()->getContentScaleFactor();
    return Size(m_pixelsWide / csf, m_pixelsHigh / csf);
}

TextureCache* TextureCache::getInstance() {
    static TextureCache* c = new TextureCache();
    return c;
}

TextureCache::TextureCache() {
    // The hook captures this, which stays valid because getInstance never deletes the cache.
    addPurgeHook([this] { removeUnusedTextures(); });
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = m_textures.find(full);
    if (it != m_textures.end()) return it->second;
    std::vector<unsigned char> data;
    if (!FileUtils::getInstance()->getFileData(full, data)) {
        engineLog("TextureCache: cannot read image %s", path.c_str());
        return nullptr;
    }
    unsigned w = 0, h = 0;
    if (!readPngSize(data.data(), data.size(), w, h)) {
        engineLog("TextureCache: %s is not a PNG image", path.c_str());
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithSize(w, h, full);
    // This is the cache's own reference, which keeps the texture after the autorelease from
    // createWithSize takes effect.
    t->retain();
    m_textures[full] = t;
    return t;
}

void TextureCache::addTexture(Texture2D* tex, const std::string& key) {
    if (!tex) return;
    // Retain comes first, so replacing a texture with itself cannot destroy it.
    tex->retain();
    auto it = m_textures.find(key);
    if (it != m_textures.end()) it->second->release();
    m_textures[key] = tex;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    // Keys given to addTexture are stored as they are, those from addImage as full paths, so both
    // forms are tried.
    if (it == m_textures.end()) it = m_textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* tex) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it)
        if (it->second == tex) {
            tex->release();
            // Erasing invalidates the iterator, so the loop must end here.
            m_textures.erase(it);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (Texture2D* t = textureForKey(key)) removeTexture(t);
}

void TextureCache::removeAllTextures() {
    for (auto& kv : m_textures) kv.second->release();
    m_textures.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Sprite frames hold references to their texture, so an atlas texture can go only after
        // its frames are gone.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::reloadAllTextures() {
    GLJournal::record("reloadAllTextures");
    // Textures are reloaded in place, so pointers held elsewhere stay valid.
    for (auto& kv : m_textures) kv.second->reload();
}

}  // namespace engine
