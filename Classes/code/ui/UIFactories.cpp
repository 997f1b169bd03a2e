// The temporary widget makers from UI style names: sprites, nine-slice sprites, buttons
// and textures, refusing unsafe resource names.
#include "ui/UIFactories.h"

#include <string>

#include "config/presentation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "engine/widgets/Animation.h"
#include "framework/service/Module.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXScale9Sprite.h"

// Looks at the name as text only and never touches the disk, so true doesn't mean that the file
// exists.
bool isSafeResourceName(const char* name)
{
    if (name == nullptr || *name == '\0' || *name == '/')
        return false;
    std::string s(name);
    size_t start = 0;
    // Checks the name one slash-separated part at a time. For "a/../b" the parts are "a", then
    // "..", which refuses it, while "a..b/c" passes because no whole part equals "..". The last
    // part sets end to the size, so start becomes size + 1 and the loop stops.
    while (start <= s.size()) {
        size_t end = s.find('/', start);
        if (end == std::string::npos)
            end = s.size();
        if (s.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

namespace {
// Answers null for an unknown style or a refused name, so the makers below need a single check.
// The image name must not be empty, but an empty atlas name is allowed and means that the image is
// a file of its own. The shared pointer keeps the record alive while a maker uses it.
std::shared_ptr<const Config::UIStyle> styleOf(const char* style)
{
    UIStyleInfoReader* r = Tarvik::Module<UIStyleInfoReader>::m_instance;
    if (r == nullptr || style == nullptr)
        return nullptr;
    auto rec = r->getItemFromName(style);
    if (!rec || !isSafeResourceName(rec->image.str().c_str()))
        return nullptr;
    if (!rec->atlas.str().empty() && !isSafeResourceName(rec->atlas.str().c_str()))
        return nullptr;
    return rec;
}

// Must run before a frame is looked up by name, since the lookups below read from the shared frame
// cache. A sheet that is already loaded isn't read again.
void loadAtlas(const std::string& atlas)
{
    std::string plist = "ui/" + atlas + ".plist";
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (!cache->isLoaded(plist))
        cache->addSpriteFramesWithFile(plist);
}

// With both factors at ONE the sprite's colour is added to what lies behind it, so black parts
// leave the background unchanged. Null is accepted because the frame lookup before it may have
// failed.
void additive(engine::Sprite* s, uint8_t flag)
{
    if (s != nullptr && flag != 0)
        s->setBlendFunc(engine::BlendFunc{engine::blend::ONE, engine::blend::ONE});
}
} // namespace

JXGraySprite* CreateTempSprite(const char* style)
{
    auto rec = styleOf(style);
    if (!rec)
        return nullptr;
    if (!rec->atlas.str().empty()) {
        loadAtlas(rec->atlas.str());
        engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(rec->image.str());
        // A frame missing from the atlas gives null here, which additive ignores and the caller
        // receives.
        JXGraySprite* s = f ? JXGraySprite::createWithSpriteFrame(f) : nullptr;
        additive(s, rec->additive);
        return s;
    }
    return JXGraySprite::create("ui/" + rec->image.str());
}

JXScale9Sprite* CreateTempScale9Sprite(const char* style)
{
    auto rec = styleOf(style);
    if (!rec)
        return nullptr;
    if (!rec->atlas.str().empty()) {
        loadAtlas(rec->atlas.str());
        JXScale9Sprite* s = JXScale9Sprite::create();
        if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(rec->image.str()))
            s->setSpriteFrame(f);
        return s;
    }
    return JXScale9Sprite::create(("ui/" + rec->image.str()).c_str());
}

JXButton* CreateTempButton(const char* style)
{
    auto rec = styleOf(style);
    if (!rec)
        return nullptr;
    if (!rec->atlas.str().empty()) {
        loadAtlas(rec->atlas.str());
        // Takes the frame's name, not a frame object, so the atlas has to be in the cache by now.
        return JXButton::createWithSpriteFrame(rec->image.str().c_str());
    }
    return JXButton::create(("ui/" + rec->image.str()).c_str());
}

engine::Texture2D* CreateTempTexture2D(const char* style)
{
    auto rec = styleOf(style);
    if (!rec)
        return nullptr;
    if (!rec->atlas.str().empty()) {
        loadAtlas(rec->atlas.str());
        engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(rec->image.str());
        // The caller gets the texture the frame lies on, without the frame's rectangle within it.
        return f ? f->getTexture() : nullptr;
    }
    return engine::TextureCache::getInstance()->addImage("ui/" + rec->image.str());
}

// A list frame always needs an atlas: an empty atlas name fails the name check, unlike in styleOf.
// The record also needs at least one frame, as frames[0] is read below.
JXGraySprite* CreateTempListFrame(const char* listFrame, int frameMs, int repeat)
{
    UIListFrameInfoReader* r = Tarvik::Module<UIListFrameInfoReader>::m_instance;
    auto rec = r && listFrame ? r->getItemFromName(listFrame) : nullptr;
    if (!rec || rec->frames.empty() || !isSafeResourceName(rec->atlas.str().c_str()))
        return nullptr;
    loadAtlas(rec->atlas.str());
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The first frame gives the sprite its starting image, so null is returned when it can't be
    // made. Later frames that are missing are only skipped, which shortens the animation.
    JXGraySprite* s = JXGraySprite::createWithSpriteFrameName(rec->frames[0].str());
    if (s == nullptr)
        return nullptr;
    std::vector<engine::SpriteFrame*> frames;
    for (const auto& name : rec->frames)
        if (engine::SpriteFrame* f = cache->spriteFrameByName(name.str()))
            frames.push_back(f);
    if (!frames.empty()) {
        // Turns milliseconds into seconds, so 100 becomes 0.1. The float divisor matters, because
        // an integer division would give 0 for anything below 1000.
        engine::Animation* anim = engine::Animation::createWithSpriteFrames(frames, frameMs / 1000.0f);
        engine::Sequence* seq = engine::Sequence::create({engine::Animate::create(anim)});
        // Zero selects the endless action. Another value is passed on as the number of rounds, so
        // 3 plays the frames three times.
        if (repeat == 0)
            s->runAction(engine::RepeatForever::create(seq));
        else
            s->runAction(engine::Repeat::create(seq, repeat));
    }
    additive(s, rec->additive);
    return s;
}
