#include "modules/others/SmallModules.h"

#include "config/texts.h"
#include "framework/service/Module.h"
#include "modules/frame/GameEvents.h"

void Competition_Set::Competition_Set_processCompetitionEffectCustomEvent(
    int id, const std::vector<Tarvik::TinyBinary>& args, const std::map<std::string, Tarvik::TinyBinary>& params)
{
    m_effectCustomArgs = args;
    GameEvents::raiseCustomInGroup({Space::EFFECT_A, Space::EFFECT_B}, Ev::CompetitionEffectCustomMessage, id, params,
                                   "EvCompetitionEffectCustomMessageMsg");
}

namespace {
// Calls fn on every non-empty mask word, rows in ascending id order.
template <class Fn> void forEachMaskWord(Fn fn)
{
    MaskWordInfoReader* r = Tarvik::Module<MaskWordInfoReader>::m_instance;
    if (r == nullptr)
        return;
    for (const auto& row : r->records())
        for (const auto& group : row.groups)
            for (const auto& w : group.words)
                if (!w.word.str().empty())
                    fn(w.word.str());
}
} // namespace

bool Chat_Set::Chat_Set_IsHaveMaskWord(const std::string& text) const
{
    bool found = false;
    forEachMaskWord([&](const std::string& word) { found = found || text.find(word) != std::string::npos; });
    return found;
}

bool Chat_Set::Chat_Set_MaskWord(const std::string& text, std::string& out) const
{
    out = text;
    bool replaced = false;
    forEachMaskWord([&](const std::string& word) {
        size_t at = out.find(word);
        if (at == std::string::npos)
            return;
        out.replace(at, word.size(), "***");
        replaced = true;
    });
    return replaced;
}
