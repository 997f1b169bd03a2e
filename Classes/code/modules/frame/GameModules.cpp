// The game modules' init and update steps in their explicit orders, with the named
// timers' reset placed among the inits.
#include "modules/frame/GameModules.h"

#include "modules/login/Login_Set.h"
#include "modules/login/Town_Set.h"
#include "modules/city/City_Set.h"
#include "modules/customs/ClientCustoms_Set.h"
#include "modules/engage/Engage_Set.h"
#include "modules/tutorial/Novice_Set.h"
#include "modules/produce/Produce_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/tutorial/Hint_Set.h"
#include "modules/chat/Chat_Set.h"
#include "modules/battle/Competition_Set.h"
#include "modules/ranking/Ranking_Set.h"
#include "modules/social/Social_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "script/timer/KDTimer_Set.h"

namespace GameModules {

namespace {

// Runs the modules' init and update steps from two fixed tables, each entry pairing a name with a
// plain function pointer. The templates below fit each singleton's own method to that one
// signature, so both tables can be walked by the same kind of loop. Table order is call order, and
// the name lists are read from the same tables, so they cannot drift from what is run.
struct Step {
    const char* name;
    void (*run)(float);
};

// The float is ignored; it is there so that init steps share the Step signature, and initAll
// passes 0.
template <class T>
void initOf(float)
{
    T::getInstance()->init();
}

template <class T>
void updateOf(float dt)
{
    T::getInstance()->update(dt);
}

// Needs its own wrapper because this class spells the method Init, which initOf would not find.
void namedTimersInit(float)
{
    KDTimer_Set::getInstance()->Init();
}

// The timers' reset is tenth, after Engage_Set and before Novice_Set; moving an entry changes what
// has already run when the later ones start.
const Step kInit[] = {
    {"Login_Set", &initOf<Login_Set>},         {"Competition_Set", &initOf<Competition_Set>},
    {"Produce_Set", &initOf<Produce_Set>},     {"Property_Set", &initOf<Property_Set>},
    {"Town_Set", &initOf<Town_Set>},           {"Unit_Set", &initOf<Unit_Set>},
    {"Social_Set", &initOf<Social_Set>},       {"Quest_Set", &initOf<Quest_Set>},
    {"Engage_Set", &initOf<Engage_Set>},       {"KDTimer_Set", &namedTimersInit},
    {"Novice_Set", &initOf<Novice_Set>},       {"Ranking_Set", &initOf<Ranking_Set>},
    {"Hint_Set", &initOf<Hint_Set>},           {"Chat_Set", &initOf<Chat_Set>},
};

// Not the init order: Competition_Set is followed by City_Set, which has no init step, and
// Social_Set runs after Quest_Set and Engage_Set.
const Step kUpdate[] = {
    {"Login_Set", &updateOf<Login_Set>},     {"Competition_Set", &updateOf<Competition_Set>},
    {"City_Set", &updateOf<City_Set>},       {"Produce_Set", &updateOf<Produce_Set>},
    {"Property_Set", &updateOf<Property_Set>}, {"Unit_Set", &updateOf<Unit_Set>},
    {"Quest_Set", &updateOf<Quest_Set>},     {"Engage_Set", &updateOf<Engage_Set>},
    {"Social_Set", &updateOf<Social_Set>},   {"Novice_Set", &updateOf<Novice_Set>},
};

// N is deduced from the table, so a new entry needs no count to be changed.
template <size_t N>
std::vector<std::string> names(const Step (&steps)[N])
{
    std::vector<std::string> out;
    for (const Step& s : steps)
        out.push_back(s.name);
    return out;
}

} // namespace

void initAll()
{
    for (const Step& s : kInit)
        s.run(0.0f);
}

void updateAll(float dt)
{
    for (const Step& s : kUpdate)
        s.run(dt);
}

std::vector<std::string> initOrder() { return names(kInit); }
std::vector<std::string> updateOrder() { return names(kUpdate); }

} // namespace GameModules
