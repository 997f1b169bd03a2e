/*
 * Carries out the city module's requests on engine nodes, so that module can work with plain node
 * pointers, CityPoint values and style names. A city view is found by name first, and its pointer
 * is then passed back in for scale and centring. Buildings are made unattached and need addChild,
 * while sprites, labels, bars and list frames join their parent as they are made. Calls on a null
 * node, or on the wrong kind where a cast is needed, do nothing or return a neutral value.
 */
#pragma once
// The city module's view of the map's nodes, over the toolkit's widgets.
#include "modules/city/CityNodes.h"

class CityNodeOps : public CityNodes {
public:
    float contentScale() override;
    engine::Node* findCityView(const char* name) override;
    bool styleExists(const char* style) override;
    engine::Node* createOrigin(engine::Node* view) override;
    void retain(engine::Node* node) override;
    void release(engine::Node* node) override;
    float cityScale(engine::Node* view) override;
    void setScreenCenter(engine::Node* view, CityPoint p) override;
    // Undoes setScreenCenter: it returns the same point, apart from rounding, unless the view had
    // to clamp the move.
    CityPoint viewCentreInContent(engine::Node* view) override;

    engine::Node* createBuilding(float w, float h, int n, int modelId, const char* sprite) override;
    void setBuildCraftId(engine::Node* building, int craftId) override;
    int buildCraftId(engine::Node* building) override;
    void setSelected(engine::Node* building, bool on) override;
    void setCanBuild(engine::Node* building, bool ok) override;
    void showDir(engine::Node* building, bool on) override;
    void setAnswerPriority(engine::Node* building, int priority) override;
    void setForceUpdatePriority(engine::Node* building) override;
    void setWorkingState(engine::Node* building, int state) override;

    void addChild(engine::Node* parent, engine::Node* child, int z) override;
    CityPoint position(engine::Node* node) override;
    void setPosition(engine::Node* node, CityPoint p) override;
    CityPoint contentSize(engine::Node* node) override;
    float boundingWidth(engine::Node* node) override;
    void reorder(engine::Node* node, int z) override;
    // The caller must hold its own retain if it wants to use the node after this.
    void remove(engine::Node* node) override;
    void setVisible(engine::Node* node, bool on) override;
    bool isVisible(engine::Node* node) override;

    engine::Node* addSprite(engine::Node* parent, const char* style) override;
    engine::Node* addLabel(engine::Node* parent, const char* text, float pixelSize) override;
    void setLabelText(engine::Node* label, const std::string& text) override;
    void tintLabel(engine::Node* label, const char* colour) override;
    engine::Node* addLevelUpBar(engine::Node* parent, float fromPercent, float seconds, int craftId) override;
    void floatAway(engine::Node* node) override;
    engine::Node* addListFrame(engine::Node* parent, const char* listFrame) override;
};
