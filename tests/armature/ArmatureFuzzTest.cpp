// Random and cut skeleton files: the reader takes a file silently or refuses it with
// one box naming it, and a played armature never fails beyond that.
#include <random>

#include "ArmatureFixture.h"

using namespace armaturetest;

namespace {

std::string mutate(const std::string& text, std::mt19937& rng)
{
    // Half the files are cut short (the XML reader refuses a document whose
    // elements are left open), half keep their end and differ by edits alone.
    std::string s = rng() % 2 ? text : text.substr(0, rng() % (text.size() + 1));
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
    int refused = 0, taken = 0;
    for (int round = 0; round < 400; ++round) {
        ConnectionData::sharedConnectionData()->removeAll(true);
        engine::MessageBox::clear();
        ConnectionData::sharedConnectionData()->addDataFromText("f.xml", mutate(base, rng));
        // A file is either taken without a word, or refused with one box naming it.
        const std::vector<engine::MessageBoxRecord> boxes = engine::MessageBox::shown();
        if (ConnectionData::sharedConnectionData()->isLoaded("f.xml")) {
            ++taken;
            EXPECT_TRUE(boxes.empty()) << round << ": " << boxes.front().title;
        } else {
            ++refused;
            ASSERT_EQ(boxes.size(), 1u) << round;
            EXPECT_TRUE(boxes[0].title == "Con_DocError" || boxes[0].title == "Con_AddData") << boxes[0].title;
            EXPECT_NE(boxes[0].text.find("f.xml"), std::string::npos) << boxes[0].text;
        }
        engine::MessageBox::clear();
        Armature* a = Armature::create("hero", "hero", scene, 0, false, nullptr);
        if (a != nullptr) {
            const char* movements[] = {"walk", "hit", "sway", "still"};
            a->getAnimation()->playToByCount(movements[rng() % 4], -1, -1, rng() % 2, 2, true, (int)(rng() % 5) - 2);
            for (int i = 0; i < 20; ++i)
                a->update(1.0f / 30);
            a->removeFromParent();
            engine::AutoreleasePool::instance().drain();
        }
        // Making and playing an armature from whatever was read shows no box but
        // the one for a bone whose picture is missing (an edited bi attribute).
        for (const engine::MessageBoxRecord& box : engine::MessageBox::shown())
            EXPECT_EQ(box.text.rfind("Invalid spriteFrameName: ", 0), 0u) << round << ": " << box.title << " " << box.text;
    }
    // The mutations reach both outcomes, so both branches above were checked.
    EXPECT_GT(refused, 0);
    EXPECT_GT(taken, 0);
}

} // namespace
