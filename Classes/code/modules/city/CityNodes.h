#pragma once
// What the city module does to the nodes of the city map. The module keeps
// the map's rules (cells, selection, callout states); the UI toolkit owns
// the nodes and implements this, installed at start-up. Nodes are opaque
// here. Without an implementation the city has no view and shows nothing.
#include <string>

namespace engine {
class Node;
}

struct CityPoint {
    float x = 0;
    float y = 0;
};

// BuildingWorkingState of a building node.
enum CityWorkingState { CITY_IDLE = 0, CITY_WORKING = 1, CITY_EMPTY = 2, CITY_HALF = 3, CITY_FULL = 4 };

class CityNodes {
public:
    virtual ~CityNodes() = default;

    // ---- the view and the origin sprite
    virtual float contentScale() = 0;
    // The registered city view of that name, or null.
    virtual engine::Node* findCityView(const char* name) = 0;
    virtual bool styleExists(const char* style) = 0;
    // The "alpha" sprite, added to the view at z 20 and pixel (1890, 470); null when missing.
    virtual engine::Node* createOrigin(engine::Node* view) = 0;
    // Keeps a node alive while the module points at it, and lets it go.
    virtual void retain(engine::Node* node) = 0;
    virtual void release(engine::Node* node) = 0;
    virtual float cityScale(engine::Node* view) = 0;
    // Centres the view on a point of its scrolled content.
    virtual void setScreenCenter(engine::Node* view, CityPoint p) = 0;
    // The view's centre in the scrolled content's space.
    virtual CityPoint viewCentreInContent(engine::Node* view) = 0;

    // ---- building nodes; null when the role model or its files are missing
    virtual engine::Node* createBuilding(float w, float h, int n, int modelId, const char* sprite) = 0;
    virtual void setBuildCraftId(engine::Node* building, int craftId) = 0;
    virtual int buildCraftId(engine::Node* building) = 0;
    virtual void setSelected(engine::Node* building, bool on) = 0;
    virtual void setCanBuild(engine::Node* building, bool ok) = 0;
    virtual void showDir(engine::Node* building, bool on) = 0;
    virtual void setAnswerPriority(engine::Node* building, int priority) = 0;
    virtual void setForceUpdatePriority(engine::Node* building) = 0;
    virtual void setWorkingState(engine::Node* building, int state) = 0;

    // ---- any node
    virtual void addChild(engine::Node* parent, engine::Node* child, int z) = 0;
    virtual CityPoint position(engine::Node* node) = 0;
    virtual void setPosition(engine::Node* node, CityPoint p) = 0;
    virtual CityPoint contentSize(engine::Node* node) = 0;
    virtual float boundingWidth(engine::Node* node) = 0;
    // The node's parent reorders it.
    virtual void reorder(engine::Node* node, int z) = 0;
    // Removed from its parent with cleanup; UI records under it go too.
    virtual void remove(engine::Node* node) = 0;
    virtual void setVisible(engine::Node* node, bool on) = 0;
    virtual bool isVisible(engine::Node* node) = 0;

    // ---- callouts (each added to parent; null when a style or font is missing)
    virtual engine::Node* addSprite(engine::Node* parent, const char* style) = 0;
    // A TrueType label of font "arial" at a size in pixels.
    virtual engine::Node* addLabel(engine::Node* parent, const char* text, float pixelSize) = 0;
    virtual void setLabelText(engine::Node* label, const std::string& text) = 0;
    // Tints a label with the UI colour of that name (colour and opacity).
    virtual void tintLabel(engine::Node* label, const char* colour) = 0;
    // The level-up bar ("toolbar_02" on "toolbar_03") running from the
    // percent to 100 over the seconds, reporting as craftId.
    virtual engine::Node* addLevelUpBar(engine::Node* parent, float fromPercent, float seconds, int craftId) = 0;
    // Moves up by 100 pixels in 1.5 s while fading out after 1.0 s.
    virtual void floatAway(engine::Node* node) = 0;
    // An animated list frame (30 ms a frame, once), anchored at its bottom middle.
    virtual engine::Node* addListFrame(engine::Node* parent, const char* listFrame) = 0;
};

void setCityNodes(CityNodes* nodes); // not owned; null removes
CityNodes* cityNodes();
