#pragma once
#include <cstdint>

#include "config/ResourceData.h"
#include "ui/UINodeInfo.h"
#include "ui/actions/UIActionQuiraData.h"

// Records that scripts pass as tables; field order is the order they are read and pushed in.

// Point2D (x, y in pixels) and UIActionQuiraData are the UI manager's.

struct AbsorbedCapsule {
    int32_t id = 0;
    int32_t generate = 0;
};

// ResourceData is the config layer's (config/ResourceData.h).

struct UnlockBuildingInfo {
    int32_t buildingId = 0;
    int32_t count = 0;
    int32_t bNewBuilding = 0;
};

