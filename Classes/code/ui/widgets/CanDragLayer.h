#pragma once
// The node of one building on the city map: a transparent layer the size of
// the building's diamond footprint holding its grass, armature, placement
// grid, move arrows, name and level labels and, while it is being placed,
// the confirm and cancel buttons. Taps and drags go to the city module.
#include <string>
#include <vector>

#include "ui/widgets/JXLayerColor.h"

class Armature;
class JXButton;
class JXGraySprite;
class JXLabelTTF;

class CanDragLayer : public JXLayerColor {
public:
    enum BuildingState { PLACING = 0, SELECTED = 1, UNSELECTED = 2 };
    enum GrassPutUpState { GREEN = 0, RED = 1, NO_GRID = 2 };
    enum WorkingState { IDLE = 0, WORKING = 1, EMPTY = 2, HALF = 3, FULL = 4, BUILDING = 5, NO_CHANGE = 6 };

    // Null when the role model record is missing.
    static CanDragLayer* create(float width, float height, int n, int templateId, const char* spriteName);
    // The armature's scale from a texture name: the number after "__" in hundredths; 1.0 without one.
    static float textureScale(const std::string& imagePath);

    bool initWithColor(const engine::Color4B& colour, float w, float h) override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void registerWithTouchDispatcher() override;
    void setAnswerPriority(int p) override;

    void setForceUpdatePriority() { m_priorityRefresh = true; }
    void setBuildingWorkingState(int state) { m_requestedWorking = state; }
    int getWorkingStateShown() const { return m_workingShown; }
    void setSelected(bool on);
    void setBuildCraftId(int craftId);
    int getBuildCraftId() const { return m_craftId; }
    void updateName(const char* name, int level);
    void showName(bool on);
    void showDir(bool on);
    void setBuildingCanBuild(bool ok);
    void setBuildingGrassPutUpState(int state);
    void showBuildingGrassPutUpState(bool on);
    int getBuildingState() const { return m_state; }
    bool isTapCandidate() const { return m_tapCandidate; }

    Armature* armature() const { return m_armature; }
    JXButton* confirmButton() const { return m_confirm; }
    JXButton* cancelButton() const { return m_cancel; }
    JXLabelTTF* nameLabel() const { return m_nameLabel; }
    JXLabelTTF* levelLabel() const { return m_levelLabel; }
    JXGraySprite* grid() const { return m_grid; }
    const std::vector<JXGraySprite*>& grassTiles() const { return m_grass; }

private:
    CanDragLayer() = default;
    bool initWithTemplateId(float w, float h, int n, int templateId, const char* spriteName);
    void addGrass(float w);
    void addButtons(float w, float h);
    void pointAt(engine::Node* button);
    void refreshNameAndLevel();
    void reRegister();

    engine::Point m_touchPoint;
    Armature* m_armature = nullptr;
    std::vector<JXGraySprite*> m_grass;
    int m_craftId = 0;
    int m_state = PLACING;
    bool m_tapCandidate = false;
    bool m_priorityRefresh = false;
    engine::Point m_nodeStart;
    JXButton* m_cancel = nullptr;
    JXButton* m_confirm = nullptr;
    JXLabelTTF* m_nameLabel = nullptr;
    JXLabelTTF* m_levelLabel = nullptr;
    int m_n = 1;
    JXGraySprite* m_grid = nullptr;
    int m_gridState = NO_GRID;
    int m_width = 0, m_height = 0;
    JXGraySprite* m_arrows[4] = {nullptr, nullptr, nullptr, nullptr};
    JXGraySprite* m_base = nullptr;
    int m_levelShown = -1;
    std::string m_nameShown;
    int m_workingShown = IDLE;
    int m_requestedWorking = NO_CHANGE;
    engine::Point m_touchStartInView;
};
