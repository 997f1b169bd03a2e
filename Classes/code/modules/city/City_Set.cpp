// The city grid: building records and their cells, free-cell search, dragging and
// selection, saved positions and the frame update; buildings and callouts are apart.
#include "modules/city/City_Set.h"

#include <cmath>

#include "config/buildings.h"
#include "config/economy.h"
#include "config/texts.h"
#include "framework/stream/Exceptions.h"
#include "modules/frame/GameEvents.h"
#include "modules/customs/ClientCustoms_Set.h"

namespace {

// Keeps the records of the city's buildings and the grid cells they stand on. Each record has a
// committed cell, used for overlap tests and saving, and a drag cell that follows the finger;
// unselecting commits the drag cell, moves the building back or removes it. init must run first,
// since it finds the view and sets the cell size the conversions divide by. The frame update then
// carries out what other calls only queue: priorities, delayed saves, cancelled creations and
// nodes with a time limit.
CityNodes* s_nodes = nullptr;

enum : uint16_t {
    EvSelectBuildings = 1097,
    EvMovesBuildings = 1098,
};

using Tarvik::reader;

} // namespace

void setCityNodes(CityNodes* nodes) { s_nodes = nodes; }
CityNodes* cityNodes() { return s_nodes; }

// The saved cell of a craft: i32 craft id, f32 i, f32 j.
static Tarvik::BufferStream& operator<<(Tarvik::BufferStream& s, const CraftPosInfo& p)
{
    return s << p.craftId << p.i << p.j;
}
static Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, CraftPosInfo& p) { return s >> p.craftId >> p.i >> p.j; }

void City_Set::resetMap()
{
    // Gives back each retain made by init and addTimedNode before the pointers are dropped.
    // m_savedPos is kept, so buildings return to their cells when the city is opened again.
    if (s_nodes) {
        for (const auto& t : m_timedNodes)
            s_nodes->release(t.node);
        if (m_origin)
            s_nodes->release(m_origin);
        if (m_view)
            s_nodes->release(m_view);
    }
    m_origin = nullptr;
    m_view = nullptr;
    m_buildings.clear();
    m_priorityQueue.clear();
    m_timedNodes.clear();
    m_saveCountdown = -1.0f;
    m_cancelCreation = false;
    m_creatingCraft = -1;
}

void City_Set::init(const char* viewName)
{
    resetMap();
    m_active = true;
    m_viewName = viewName ? viewName : "";
    if (!s_nodes)
        return;
    const float s = s_nodes->contentScale();
    // Half the width and height of a cell in node units: 42 and 31.5 at a content scale of 1, 21
    // and 15.75 at 2.
    m_w = 56 / s * 0.75f;
    m_h = 42 / s * 0.75f;
    m_view = s_nodes->findCityView(m_viewName.c_str());
    if (!m_view)
        return;
    s_nodes->retain(m_view);
    if (s_nodes->styleExists("tile00")) {
        m_origin = s_nodes->createOrigin(m_view);
        if (m_origin)
            s_nodes->retain(m_origin);
    }
}

void City_Set::City_Set_clearAll()
{
    resetMap();
    m_active = false;
    m_viewName.clear();
}

// The pointer leads into m_buildings and is valid only until the entry is erased; callers look it
// up again after calls that may remove a building.
BuildingInfo* City_Set::record(int craftId)
{
    auto it = m_buildings.find(craftId);
    return it == m_buildings.end() ? nullptr : &it->second;
}

const BuildingInfo* City_Set::building(int craftId) const
{
    auto it = m_buildings.find(craftId);
    return it == m_buildings.end() ? nullptr : &it->second;
}

BuildingInfo* City_Set::recordOfNode(engine::Node* node)
{
    if (!node)
        return nullptr;
    for (auto& kv : m_buildings)
        if (kv.second.node == node)
            return &kv.second;
    return nullptr;
}

void City_Set::removeBuilding(int craftId)
{
    // Takes away node and record only. m_selected, m_creatingCraft and m_savedPos are left to the
    // caller.
    BuildingInfo* b = record(craftId);
    if (!b)
        return;
    if (b->node && s_nodes)
        s_nodes->remove(b->node);
    m_buildings.erase(craftId);
}

// ---------------------------------------------------------------- grid

void City_Set::cellOf(float x, float y, int& i, int& j) const
{
    // Inverse of pointOf without the node offset. With m_w = 40 and m_h = 30, cell (5, 3) lies at
    // (80, 240): (2400 + 9600) / 2400 = 5 and (9600 - 2400) / 2400 = 3. The casts cut toward zero.
    const float d = 2 * m_w * m_h;
    i = (int)((x * m_h + y * m_w) / d);
    j = (int)((y * m_w - x * m_h) / d);
}

// Half the node width comes off x to centre the node on its cell; the move methods add it back
// before calling cellOf.
CityPoint City_Set::pointOf(int i, int j, float nodeWidth) const
{
    return CityPoint{m_w * (i - j) - nodeWidth / 2, m_h * (i + j)};
}

bool City_Set::City_Set_getIsCanPutDown(int n, int i, int j) const
{
    if (i < 0 || j < 0 || i + n >= GridSize || j + n >= GridSize)
        return false;
    for (const auto& kv : m_buildings) {
        const BuildingInfo& b = kv.second;
        // Two squares overlap only if they do so on both axes. Touching edges are free: with n = 2
        // at i = 4, a building at i = 6 does not collide.
        if (b.i < i + n && i < b.i + b.n && b.j < j + n && j < b.j + b.n)
            return false;
    }
    return true;
}

bool City_Set::City_Set_bCanBulid(int craftId, int i, int j) const
{
    const BuildingInfo* self = building(craftId);
    if (!self)
        return false;
    const int n = self->n;
    if (i < 0 || j < 0 || i + n >= GridSize || j + n >= GridSize)
        return false;
    for (const auto& kv : m_buildings) {
        const BuildingInfo& b = kv.second;
        // The building ignores its own committed cell, so it can be moved to a place that partly
        // covers its old one.
        if (&b == self)
            continue;
        if (b.i < i + n && i < b.i + b.n && b.j < j + n && j < b.j + b.n)
            return false;
    }
    return true;
}

namespace {

// Rings round (ci, cj): column ci - r, column ci + r, row cj - r, row cj + r,
// the other coordinate ascending. The first cell `free` accepts wins.
template <class F> bool ringSearch(int ci, int cj, int rings, F free, int& i, int& j)
{
    // The centre itself is not tried. Around (10, 10) the first ring starts with (9, 9), (9, 10),
    // (9, 11) and then takes column 11. i and j stay untouched when nothing is free.
    for (int r = 1; r <= rings; ++r) {
        for (int side = 0; side < 4; ++side) {
            for (int k = -r; k <= r; ++k) {
                int ti, tj;
                switch (side) {
                case 0: ti = ci - r, tj = cj + k; break;
                case 1: ti = ci + r, tj = cj + k; break;
                case 2: ti = ci + k, tj = cj - r; break;
                default: ti = ci + k, tj = cj + r; break;
                }
                if (free(ti, tj)) {
                    i = ti;
                    j = tj;
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

bool City_Set::City_Set_getEmptyPos(int craftId, int n, int& i, int& j) const
{
    auto saved = m_savedPos.find(craftId);
    if (saved != m_savedPos.end()) {
        // A remembered cell is taken without an overlap test. The false result tells the caller
        // that there is no new cell to save.
        i = (int)saved->second.i;
        j = (int)saved->second.j;
        return false;
    }
    const int c = (int)(GridSize * 0.5);
    auto free = [&](int ti, int tj) { return City_Set_getIsCanPutDown(n, ti, tj); };
    if (ringSearch(c, c, 19, free, i, j))
        return true;
    i = j = -1;
    return false;
}

bool City_Set::City_Set_getEmptyPosCanBuild(int craftId, int n, int i0, int j0, int& i, int& j) const
{
    auto saved = m_savedPos.find(craftId);
    if (saved != m_savedPos.end()) {
        i = (int)saved->second.i;
        j = (int)saved->second.j;
        return false;
    }
    auto free = [&](int ti, int tj) { return City_Set_getIsCanPutDown(n, ti, tj); };
    // With no free cell within nine rings the starting cell is used even if occupied; markDragCell
    // then shows the building as not placeable.
    if (!ringSearch(i0, j0, 9, free, i, j)) {
        i = i0;
        j = j0;
    }
    return true;
}

// ---------------------------------------------------------------- drag and selection

// A dragged building stands on cell (i, j): shown as placeable or not, drawn
// in front by its cell when it is, and the cell kept for the confirm.
void City_Set::markDragCell(BuildingInfo& b, engine::Node* node, int i, int j)
{
    const bool legal = City_Set_bCanBulid(b.craftId, i, j);
    s_nodes->setCanBuild(node, legal);
    // An illegal building gets z 300, which a placed one reaches only on cell (0, 0), so it stays
    // visible above its neighbours.
    s_nodes->reorder(node, legal ? 300 - i - j : 300);
    b.dragI = i;
    b.dragJ = j;
    b.canBuild = legal;
}

void City_Set::City_Set_notifyNodeMove(engine::Node* node, CityPoint p)
{
    BuildingInfo* b = recordOfNode(node);
    if (!b || !s_nodes)
        return;
    const float w = s_nodes->boundingWidth(node);
    int i, j;
    cellOf(p.x + w / 2, p.y, i, j);
    const CityPoint q = pointOf(i, j, w);
    const CityPoint now = s_nodes->position(node);
    // The node snaps to whole cells, so movement inside one cell raises no event.
    if (q.x != now.x || q.y != now.y) {
        s_nodes->setPosition(node, q);
        GameEvents::raise(Space::CITY, EvMovesBuildings);
    }
    markDragCell(*b, node, i, j);
}

void City_Set::City_Set_notifyNodeMove2(engine::Node* node, CityPoint p, int n)
{
    BuildingInfo* b = recordOfNode(node);
    if (!b || !s_nodes)
        return;
    const float w = s_nodes->boundingWidth(node);
    int i0, j0, i, j;
    cellOf(p.x + w / 2, p.y, i0, j0);
    // Unlike a finger drag, this looks for a free cell near the point and raises no move event.
    City_Set_getEmptyPosCanBuild(b->craftId, n, i0, j0, i, j);
    s_nodes->setPosition(node, pointOf(i, j, w));
    markDragCell(*b, node, i, j);
}

void City_Set::City_Set_selectBuilding(engine::Node* node)
{
    if (m_creatingCraft != -1 || m_touchConsumed)
        return;
    if (BuildingInfo* b = recordOfNode(node))
        City_Set_gatherCraftFund(b->craftId);
}

void City_Set::City_Set_notifyCityTouch(bool dragging)
{
    if (m_touchConsumed || dragging)
        return;
    City_Set_setUnSelect();
}

float City_Set::City_Set_getCityScale()
{
    // Before a view is found the map is at its natural size.
    return m_view && s_nodes ? s_nodes->cityScale(m_view) : 1.0f;
}

void City_Set::queuePriority(const BuildingInfo& b)
{
    // Applied in the next update(), which looks the craft up again and so skips a building removed
    // meanwhile.
    m_priorityQueue.push_back(PriorityInfo{b.i + b.j, b.craftId});
}

void City_Set::placeAtCommittedCell(BuildingInfo& b)
{
    if (!s_nodes || !b.node)
        return;
    s_nodes->setPosition(b.node, pointOf(b.i, b.j, s_nodes->boundingWidth(b.node)));
    s_nodes->reorder(b.node, 300 - b.i - b.j);
}

void City_Set::City_Set_selectBuildingByCraftID(int craftId, bool force)
{
    // force passes both blocks; City_Set_gatherCraftFund needs that because it has already claimed
    // the touch.
    if (!force && (m_creatingCraft != -1 || m_touchConsumed))
        return;
    BuildingInfo* b = record(craftId);
    if (!b)
        return;
    if (m_selected == craftId) {
        City_Set_setUnSelect();
        return;
    }
    // Must run before m_selected changes, since it settles the drag of the building selected until
    // now.
    City_Set_setUnSelect();
    m_selected = craftId;
    if (s_nodes && b->node) {
        s_nodes->setSelected(b->node, true);
        s_nodes->setForceUpdatePriority(b->node);
    }
    City_Set_updateBuildingInfoCallout(*b, false);
    queuePriority(*b);
    m_lastCraft = craftId;
    GameEvents::raiseBool(Space::CITY, EvSelectBuildings, true);
}

void City_Set::City_Set_setUnSelect()
{
    // A pending creation stays selected. Otherwise there are three ends: a placeable drag cell is
    // committed, a building that has no committed cell is removed, and any other goes back to
    // where it stood.
    if (m_creatingCraft != -1 || m_selected == -1)
        return;
    const int craftId = m_selected;
    if (BuildingInfo* b = record(craftId)) {
        if (b->canBuild) {
            City_Set_needUpdatePosData();
            if (s_nodes && b->node) {
                s_nodes->setSelected(b->node, false);
                s_nodes->setForceUpdatePriority(b->node);
            }
            b->i = b->dragI;
            b->j = b->dragJ;
            queuePriority(*b);
        } else if (b->i < 0) {
            removeBuilding(craftId);
            b = nullptr;
        } else {
            if (s_nodes && b->node)
                s_nodes->setSelected(b->node, false);
            placeAtCommittedCell(*b);
        }
        m_lastCraft = craftId;
        GameEvents::raiseBool(Space::CITY, EvSelectBuildings, false);
        if (b)
            City_Set_updateBuildingInfoCallout(*b, true);
    }
    m_selected = -1;
}

int City_Set::City_Set_getCurBuildingLevel() const
{
    const BuildingInfo* b = building(m_selected);
    return b ? b->level : 0;
}

std::string City_Set::City_Set_getCraftName(int craftId) const
{
    auto* crafts = reader<CraftInfoReader>();
    auto* strings = reader<StringTableInfoReader>();
    auto craft = crafts ? crafts->getItem(craftId) : nullptr;
    if (!craft || !strings)
        return "";
    const char* name = strings->GetStringInfo((int)craft->name);
    return name ? name : "";
}

bool City_Set::City_Set_isBuildingHasType(int buildingId, int type) const
{
    // Unknown buildings have no type, and a negative type is refused before the unsigned cast
    // could turn it into a large number.
    auto* buildings = reader<BuildingInfoReader>();
    auto rec = buildings ? buildings->getItem(buildingId) : nullptr;
    return rec && type >= 0 && rec->hasType((uint32_t)type);
}

void City_Set::City_Set_setBuildingScreenCenter(int craftId)
{
    const BuildingInfo* b = building(craftId);
    if (!b || !s_nodes || !m_view || !m_origin)
        return;
    const CityPoint o = s_nodes->position(m_origin);
    // Uses the drag cell, so a pending building can be centred before it has a committed one.
    s_nodes->setScreenCenter(m_view, CityPoint{o.x + m_w * (b->dragI - b->dragJ), o.y + m_h * (b->dragI + b->dragJ)});
}

// ---------------------------------------------------------------- saved positions

void City_Set::City_Set_needUpdatePosData()
{
    // Changes during a running countdown do not restart it, so a burst of moves ends in one save
    // about 2 seconds after the first.
    if (m_saveCountdown <= 0)
        m_saveCountdown = 2.0f;
}

void City_Set::City_Set_updateAllCraftPos(const Tarvik::TinyBinary& blob)
{
    try {
        std::vector<Tarvik::TinyBinary> elements;
        blob >> elements;
        for (const auto& e : elements) {
            CraftPosInfo p;
            e >> p;
            // Merges into the known cells: the same craft is overwritten, others stay.
            m_savedPos[p.craftId] = p;
        }
    } catch (const Tarvik::Exception&) {
        // A damaged blob keeps the cells read before the damage.
    }
}

void City_Set::City_Set_saveCraftPos()
{
    // Buildings on the map overwrite their saved cell, or lose it when they have none. Crafts
    // without a building here keep theirs, and the whole list is sent each time.
    for (const auto& kv : m_buildings) {
        const BuildingInfo& b = kv.second;
        if (b.i >= 0 && b.j >= 0)
            m_savedPos[b.craftId] = CraftPosInfo{b.craftId, (float)b.i, (float)b.j};
        else
            m_savedPos.erase(b.craftId);
    }
    std::vector<Tarvik::TinyBinary> elements;
    for (const auto& kv : m_savedPos) {
        Tarvik::TinyBinary e;
        e << kv.second;
        elements.push_back(e);
    }
    Tarvik::TinyBinary blob;
    blob << elements;
    ClientCustoms_Set::getInstance()->ClientCustoms_Set_CA_UpdateClientCustomData_Req(1, blob);
}

// ---------------------------------------------------------------- events and frame

void City_Set::City_Set_processCityCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                               const std::map<std::string, Tarvik::TinyBinary>& params)
{
    m_customArgs = args;
    GameEvents::raiseCustom(Space::CITY, Ev::CityCustomEventId, number, params);
}

void City_Set::addTimedNode(engine::Node* node, float seconds)
{
    // Held until its time runs out, even when its building goes first.
    if (node && s_nodes) {
        s_nodes->retain(node);
        m_timedNodes.push_back(GatherValueInfo{seconds, node});
    }
}

void City_Set::update(float dt)
{
    // A touch claim lasts until this point, so the next frame's touches are handled normally.
    m_touchConsumed = false;
    for (const PriorityInfo& p : m_priorityQueue) {
        BuildingInfo* b = record(p.craftId);
        if (b && b->node && s_nodes)
            s_nodes->setAnswerPriority(b->node, p.priority);
    }
    m_priorityQueue.clear();

    std::vector<int> collected;
    for (auto it = m_stateRefresh.begin(); it != m_stateRefresh.end();) {
        it->secondsLeft -= dt;
        if (it->secondsLeft < 0) {
            if (const BuildingInfo* b = building(it->craftId))
                collected.push_back(b->sourceFund);
            it = m_stateRefresh.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the scan, when the expired entries are gone. force also reaches buildings of the
    // same funds that are still waiting.
    if (!collected.empty())
        City_Set_updateFund(collected, true);

    if (m_saveCountdown > 0) {
        m_saveCountdown -= dt;
        // The countdown is now at or below 0, so the check above fails until a new change starts
        // it again.
        if (m_saveCountdown <= 0)
            City_Set_saveCraftPos();
    }

    if (m_cancelCreation) {
        if (m_creatingCraft != -1)
            removeBuilding(m_creatingCraft);
        m_cancelCreation = false;
        m_creatingCraft = -1;
        m_selected = -1;
    }

    for (auto it = m_timedNodes.begin(); it != m_timedNodes.end();) {
        it->secondsLeft -= dt;
        if (it->secondsLeft < 0) {
            if (s_nodes) {
                // Taken from its parent before the hold from addTimedNode is released, because
                // that release may end the node's life.
                s_nodes->remove(it->node);
                s_nodes->release(it->node);
            }
            it = m_timedNodes.erase(it);
        } else {
            ++it;
        }
    }

    // Cooldown texts run down each frame. The selected building gets false, so its text is
    // refreshed but a hidden callout is not brought back.
    for (auto& kv : m_buildings)
        City_Set_updateBuildingInfoCallout(kv.second, kv.first != m_selected);
}
