// The installed world links the root world reads.
#include "shell/world/WorldLinks.h"

namespace {
WorldLinks g_defaultLinks;
WorldLinks* g_links = &g_defaultLinks;
}  // namespace

void setWorldLinks(WorldLinks* links) { g_links = links ? links : &g_defaultLinks; }
WorldLinks& worldLinks() { return *g_links; }
