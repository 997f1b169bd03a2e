#pragma once
// The player's city: buildings on a 41 x 41 isometric grid inside the city
// view, their saved cells (client custom data type 1), selection, dragging,
// the callouts over them and gathering. It works only between init and
// City_Set_clearAll; the nodes are reached through CityNodes.
#include <map>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"
#include "modules/city/CityNodes.h"

// A building's level-up progress. Seconds left is signed: a due line reports
// a negative value; 0 means the level-up ended or was cancelled.
struct BulidingLvupUpdated {
    int craftId = 0;
    int secondsLeft = 0;
    int totalSeconds = 0;
    bool operator==(const BulidingLvupUpdated& o) const
    {
        return craftId == o.craftId && secondsLeft == o.secondsLeft && totalSeconds == o.totalSeconds;
    }
};

struct BuildingInfo {
    int craftId = 0;
    int buildingId = 0;
    int i = -1, j = -1; // committed cell; -1: not placed yet
    int n = 1;          // footprint, cells per side
    bool canBuild = true;
    engine::Node* node = nullptr;
    int dragI = 0, dragJ = 0;
    int level = 0;
    bool hasBar = false;
    engine::Node* bar = nullptr;
    engine::Node* barLabel = nullptr;
    float totalSeconds = 0;
    engine::Node* gatherIcon = nullptr;
    bool fundFull = false;
    int sourceFund = -1;
    int convertRule = -1;
    int targetFund = -1;
    engine::Node* callout = nullptr;
    engine::Node* calloutLabel = nullptr;
};

struct CraftPosInfo {
    int32_t craftId = 0;
    float i = 0;
    float j = 0;
};

class City_Set : public Tarvik::Singleton<City_Set> {
public:
    static constexpr int GridSize = 41;

    // Runs when the city view is created, not in the login-screen init list.
    void init() {}
    void init(const char* viewName);
    void City_Set_clearAll();
    void update(float dt);
    bool isActive() const { return m_active; }

    // ---- touch hooks (building nodes and the city view)
    void City_Set_notifyNodeMove(engine::Node* node, CityPoint p);
    void City_Set_notifyNodeMove2(engine::Node* node, CityPoint p, int n);
    void City_Set_notifyNodeRelease(engine::Node*) {}
    void City_Set_selectBuilding(engine::Node* node);
    // A press on the city view ended with its last finger; dragging tells a drag from a tap.
    void City_Set_notifyCityTouch(bool dragging);
    float City_Set_getCityScale();
    int City_Set_getCityPriority() const { return 100; }

    // ---- creation and level-up
    void City_Set_createNewBuilding(int craftId);
    void City_Set_createCurCreateingBuilding() { City_Set_createBuilding(m_creatingCraft, 0); }
    void City_Set_cancelCurCreateBuilding() { m_cancelCreation = true; }
    void City_Set_levelUpCurBuilding();
    void City_Set_createBuilding(int craftId, int level);

    // ---- selection and queries
    void City_Set_selectBuildingByCraftID(int craftId, bool force);
    void City_Set_setUnSelect();
    int City_Set_getCurBuildingLevel() const;
    std::string City_Set_getCraftName(int craftId) const;
    bool City_Set_isBuildingHasType(int buildingId, int type) const;
    void City_Set_setBuildingScreenCenter(int craftId);
    bool City_Set_getIsCanPutDown(int n, int i, int j) const;
    bool City_Set_bCanBulid(int craftId, int i, int j) const;
    bool City_Set_getEmptyPos(int craftId, int n, int& i, int& j) const;
    bool City_Set_getEmptyPosCanBuild(int craftId, int n, int i0, int j0, int& i, int& j) const;
    // Cell of a point of the origin's space, and the point of a cell.
    void cellOf(float x, float y, int& i, int& j) const;
    CityPoint pointOf(int i, int j, float nodeWidth) const;

    // ---- saved positions
    void City_Set_needUpdatePosData();
    void City_Set_updateAllCraftPos(const Tarvik::TinyBinary& blob);
    void City_Set_saveCraftPos();
    const std::map<int, CraftPosInfo>& savedPositions() const { return m_savedPos; }

    // ---- custom events
    void City_Set_processCityCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                         const std::map<std::string, Tarvik::TinyBinary>& params);
    const std::vector<Tarvik::TinyBinary>& getCustomEventArgs() const { return m_customArgs; }

    // ---- callouts, funds and gathering
    int City_Set_getBuildingLvupState(int craftId) const;
    int City_Set_getCurBuildingLvupState() const;
    bool City_Set_getCraftFund(int craftId, int levelRow, int& sourceFund, int& targetFund) const;
    void City_Set_gatherCraftFund(int craftId);
    void City_Set_quiraGatherCraftFund(int craftId);
    void City_Set_updateFund(const std::vector<int>& funds, bool force);
    void City_Set_addNeedUpdateBuildingState(int craftId);
    bool City_Set_getIsNeedUpdateBuildingState(int craftId) const;
    void City_Set_produceLineUpdated(const std::vector<BulidingLvupUpdated>& levelUps);
    void City_Set_produceLineProcessUpdated(const std::vector<int>& crafts);
    void City_Set_updateProduceLineCallout();
    void City_Set_notifyProgressBarUpdate(int craftId, float done);
    void City_Set_updateCraftBuilding(const std::vector<int>& craftIds);
    void City_Set_updateCraftBuildingCalloutState(int craftId);
    void City_Set_updategoldFundDepotCallout() { updateDepotCallout(1, 2001, 13); }
    void City_Set_updateEnergyFundDepotCallout() { updateDepotCallout(2, 2002, 14); }

    // ---- state the scripts read
    const std::map<int, BuildingInfo>& buildings() const { return m_buildings; }
    const BuildingInfo* building(int craftId) const;
    int selectedCraft() const { return m_selected; }
    int creatingCraft() const { return m_creatingCraft; }
    int lastCraft() const { return m_lastCraft; }
    int notEnoughFund() const { return m_shortFund; }
    int notEnoughFundValue() const { return m_shortAmount; }
    int fundNotEnoughProduceLine() const { return m_shortRule; }
    engine::Node* originNode() const { return m_origin; }
    float cellHalfWidth() const { return m_w; }
    float cellHalfHeight() const { return m_h; }
    // The last reports of the production module, as they came.
    const std::vector<BulidingLvupUpdated>& getLastLevelUps() const { return m_lastLevelUps; }
    const std::vector<int>& getLastProcessCrafts() const { return m_lastProcessCrafts; }
    int getLastNewBuilding() const { return m_lastNewBuilding; }

private:
    struct PriorityInfo {
        int priority;
        int craftId;
    };
    struct UpdateBuildingStateInfo {
        int craftId;
        float secondsLeft;
    };
    struct GatherValueInfo {
        float secondsLeft;
        engine::Node* node;
    };
    // The records a craft's node is made from; false at the first one missing.
    struct CraftLook {
        int buildingId = 0;
        int n = 1;
        int modelId = 0;
        std::string sprite;
    };
    bool lookOf(int craftId, int level, CraftLook& look) const;
    bool nodesReady() const { return cityNodes() != nullptr && m_origin != nullptr && m_view != nullptr; }
    BuildingInfo* record(int craftId);
    BuildingInfo* recordOfNode(engine::Node* node);
    void markDragCell(BuildingInfo& b, engine::Node* node, int i, int j);
    void removeBuilding(int craftId);
    void placeAtCommittedCell(BuildingInfo& b);
    void queuePriority(const BuildingInfo& b);
    void resetMap();

    // callouts
    void City_Set_updateBuildingInfoCallout(BuildingInfo& b, bool show);
    void City_Set_updateBuildingInfoFund(BuildingInfo& b, int fund);
    void addLevelUpBar(BuildingInfo& b, int left, int total);
    void removeLevelUpBar(BuildingInfo& b);
    void placeOverNode(BuildingInfo& b, engine::Node* callout, float yOffset);
    void updateDepotCallout(int fund, int property, int type);
    void gatherFullHint(BuildingInfo& b);
    void addTimedNode(engine::Node* node, float seconds);

    std::vector<Tarvik::TinyBinary> m_customArgs;
    std::string m_viewName;
    std::map<int, BuildingInfo> m_buildings;
    std::vector<PriorityInfo> m_priorityQueue;
    engine::Node* m_origin = nullptr;
    float m_w = 0, m_h = 0;
    engine::Node* m_view = nullptr;
    int m_selected = -1;
    bool m_touchConsumed = false;
    bool m_active = false;
    std::vector<UpdateBuildingStateInfo> m_stateRefresh;
    std::map<int, CraftPosInfo> m_savedPos;
    float m_saveCountdown = -1.0f;
    int m_creatingCraft = -1;
    bool m_cancelCreation = false;
    int m_lastCraft = 0;
    std::vector<GatherValueInfo> m_timedNodes;
    int m_shortFund = 0, m_shortAmount = 0, m_shortRule = 0;

    std::vector<BulidingLvupUpdated> m_lastLevelUps;
    std::vector<int> m_lastProcessCrafts;
    int m_lastNewBuilding = 0;
};
