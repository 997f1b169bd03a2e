#pragma once
// Unregistered widgets made from UI style names, for the loading screen,
// button backgrounds, the city and its buildings. Each answers an
// autoreleased widget, or null when its record or image is missing.
namespace engine {
class Sprite;
class Texture2D;
} // namespace engine

class JXGraySprite;
class JXScale9Sprite;
class JXButton;

JXGraySprite* CreateTempSprite(const char* style);
JXScale9Sprite* CreateTempScale9Sprite(const char* style);
JXButton* CreateTempButton(const char* style);
engine::Texture2D* CreateTempTexture2D(const char* style);
// frame ms per frame; repeat 0 runs forever.
JXGraySprite* CreateTempListFrame(const char* listFrame, int frameMs, int repeat);

// True for a resource name that stays below the search paths: not empty,
// not absolute, no ".." part.
bool isSafeResourceName(const char* name);
