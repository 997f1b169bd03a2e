#pragma once
// The city grid and buildings. On the login road it only keeps the saved
// building cells (client custom data type 1) until the city view reads them.
#include "framework/service/Singleton.h"
#include <map>
#include <string>
#include <vector>

#include "framework/stream/TinyBinary.h"

// A building's level-up progress. Seconds left is signed: a due line reports
// a negative value; 0 with total 0 means the level-up ended.
struct BulidingLvupUpdated {
    int craftId = 0;
    int secondsLeft = 0;
    int totalSeconds = 0;
    bool operator==(const BulidingLvupUpdated& o) const
    {
        return craftId == o.craftId && secondsLeft == o.secondsLeft && totalSeconds == o.totalSeconds;
    }
};

class City_Set : public Tarvik::Singleton<City_Set> {
public:
    // Runs when the city view is created, not in the login-screen init list.
    void init() {}
    void update(float) {}
    // The city view of that name was made; the map's state is the city's to fill.
    void init(const char* viewName) { (void)viewName; }
    // A press on the city view ended with its last finger; moved tells a drag from a tap.
    void City_Set_notifyCityTouch(bool moved) { (void)moved; }
    // A building's progress action reached value (0-1).
    void City_Set_notifyProgressBarUpdate(int id, float value)
    {
        (void)id;
        (void)value;
    }

    // The fund notices' types; the city view is not built yet, so nothing follows.
    void City_Set_updateFund(const std::vector<int>&, bool) {}
    void City_Set_updateAllCraftPos(const Tarvik::TinyBinary& blob) { m_savedCells = blob; }
    const Tarvik::TinyBinary& getSavedCells() const { return m_savedCells; }
    void City_Set_processCityCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                         const std::map<std::string, Tarvik::TinyBinary>& params);
    const std::vector<Tarvik::TinyBinary>& getCustomEventArgs() const { return m_customArgs; }

    // What the production module reports. The buildings are not drawn yet:
    // the reports are kept (the last one of each kind) and nothing else runs.
    void City_Set_produceLineUpdated(const std::vector<BulidingLvupUpdated>& levelUps) { m_lastLevelUps = levelUps; }
    void City_Set_produceLineProcessUpdated(const std::vector<int>& crafts) { m_lastProcessCrafts = crafts; }
    void City_Set_updateProduceLineCallout() {}
    // Placing a new building is not built yet: nothing happens.
    void City_Set_createNewBuilding(int craftId) { m_lastNewBuilding = craftId; }
    const std::vector<BulidingLvupUpdated>& getLastLevelUps() const { return m_lastLevelUps; }
    const std::vector<int>& getLastProcessCrafts() const { return m_lastProcessCrafts; }
    int getLastNewBuilding() const { return m_lastNewBuilding; }

private:
    std::vector<BulidingLvupUpdated> m_lastLevelUps;
    std::vector<int> m_lastProcessCrafts;
    int m_lastNewBuilding = 0;
    Tarvik::TinyBinary m_savedCells;
    std::vector<Tarvik::TinyBinary> m_customArgs;
};
