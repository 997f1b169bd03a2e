// Random and cut skeleton files: the reader and a played armature answer
// with their errors and boxes only.
#include <random>

#include "ArmatureFixture.h"

using namespace armaturetest;

namespace {

std::string mutate(const std::string& text, std::mt19937& rng)
{
    std::string s = text.substr(0, rng() % (text.size() + 1));
    const char* noise[] = {"<", ">", "\"", "=", "-1", "999999999", "nan", "1e39", "0", "/>", "<f dr=\"0\"/>", " "};
    int edits = rng() % 6;
    for (int i = 0; i < edits && !s.empty(); ++i) {
        size_t at = rng() % s.size();
        if (rng() % 2)
            s.insert(at, noise[rng() % (sizeof noise / sizeof noise[0])]);
        else
            s.erase(at, 1 + rng() % 4);
    }
    return s;
}

TEST_F(ArmatureTest, RandomSkeletonFilesOnlyFailAsReported)
{
    std::mt19937 rng(20261227);
    std::string base = kHeroXml;
    for (int round = 0; round < 400; ++round) {
        ConnectionData::sharedConnectionData()->removeAll(true);
        ConnectionData::sharedConnectionData()->addDataFromText("f.xml", mutate(base, rng));
        Armature* a = Armature::create("hero", "hero", scene, 0, false, nullptr);
        if (a == nullptr)
            continue;
        const char* movements[] = {"walk", "hit", "sway", "still"};
        a->getAnimation()->playToByCount(movements[rng() % 4], -1, -1, rng() % 2, 2, true, (int)(rng() % 5) - 2);
        for (int i = 0; i < 20; ++i)
            a->update(1.0f / 30);
        a->removeFromParent();
        engine::AutoreleasePool::instance().drain();
    }
    SUCCEED();
}

} // namespace
