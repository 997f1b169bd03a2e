#pragma once
// The city grid and buildings. On the login road it only keeps the saved
// building cells (client custom data type 1) until the city view reads them.
#include "framework/service/Singleton.h"
#include <map>
#include <string>
#include <vector>

#include "framework/stream/TinyBinary.h"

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

    void City_Set_updateAllCraftPos(const Tarvik::TinyBinary& blob) { m_savedCells = blob; }
    const Tarvik::TinyBinary& getSavedCells() const { return m_savedCells; }
    void City_Set_processCityCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                         const std::map<std::string, Tarvik::TinyBinary>& params);
    const std::vector<Tarvik::TinyBinary>& getCustomEventArgs() const { return m_customArgs; }

private:
    Tarvik::TinyBinary m_savedCells;
    std::vector<Tarvik::TinyBinary> m_customArgs;
};
