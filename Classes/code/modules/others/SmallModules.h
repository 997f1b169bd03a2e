#pragma once
// Modules whose login-road share is their place in the init and update lists.
#include <map>
#include <string>
#include <vector>

#include "framework/stream/TinyBinary.h"

#include "framework/service/Singleton.h"
#include "modules/battle/Competition_Set.h"
#include "modules/others/Ranking_Set.h"


// Chat_Set has its own source (Chat_Set.h).
