/*
 * Checks how skeleton files become cached armatures, animations and key frames. Text is parsed
 * into the shared cache, then the tests look records up by name and compare the values, including
 * the signs and defaults the reader applies. Failures are seen through message boxes and gaps
 * through the log, while isLoaded tells whether a file is parsed again. The fixture has already
 * loaded "hero", and the repeated-name test depends on that.
 */
#include <fstream>

#include "ArmatureFixture.h"
#include "engine/FileUtils.h"

using namespace armaturetest;

namespace {

class ConnectionDataTest : public ArmatureTest {
protected:
    ConnectionData* cache() { return ConnectionData::sharedConnectionData(); }
    // Walks from animation to movement to bone to key frame and gives null at the first step that
    // is missing, so tests assert the result before reading it.
    const FrameNode* keyFrame(const char* animation, const char* movement, const char* bone, int i)
    {
        auto data = cache()->getAnimationData(animation);
        BoneAniData* mov = data ? data->getAnimation(movement) : nullptr;
        const FrameNodeList* list = mov ? mov->getAnimation(bone) : nullptr;
        return list ? list->getFrame(i) : nullptr;
    }
};

// The first key frame gives kX ahead of rotation, to show that the order of attributes does not
// decide which wins. The second "b" repeats the bone name to show that it is ignored.
const char* kFramesXml = R"(<s><animations><animation name="frames">
 <mov name="m" dr="10" to="1" drTW="10" lp="0" twE="2">
  <b name="a" sc="2" dl="0.5">
   <f kX="30" rotation="10" y="12.5" kY="5" dr="3" alpha="0.5"/>
   <f rotation="10" dr="2" hide="0"/>
   <f dr="5" hide="1" cX="1.5" cY="2"/>
  </b>
  <b name="a"><f dr="99"/></b>
 </mov></animation></animations></s>)";

TEST_F(ConnectionDataTest, SkeletonBonesTakeTheirPoseAndPicture)
{
    auto bones = cache()->getArmatureData("hero");
    ASSERT_TRUE(bones);
    ASSERT_EQ(bones->size(), 2u);
    const ArmatureData& body = (*bones)[0];
    EXPECT_EQ(body.name, "body");
    EXPECT_FLOAT_EQ(body.y, -5);        // skeleton y negated
    EXPECT_FLOAT_EQ(body.skewY, -90);   // skeleton kY negated
    EXPECT_FLOAT_EQ(body.rotation, 90); // kX is the rotation
    EXPECT_FLOAT_EQ(body.pivotX, 50);
    EXPECT_FLOAT_EQ(body.height, 60);
    EXPECT_EQ((*bones)[1].parentName, "body");
    EXPECT_EQ(body.parentName, "");
    // An unknown name gives an empty result and is not added to the cache's answers.
    EXPECT_FALSE(cache()->getArmatureData("nobody"));
}

TEST_F(ConnectionDataTest, KeyFramesReadTheirAttributes)
{
    cache()->addDataFromText("frames.xml", kFramesXml);
    const FrameNode* f0 = keyFrame("frames", "m", "a", 0);
    const FrameNode* f1 = keyFrame("frames", "m", "a", 1);
    const FrameNode* f2 = keyFrame("frames", "m", "a", 2);
    ASSERT_TRUE(f0 && f1 && f2);
    EXPECT_FLOAT_EQ(f0->rotation, 30); // kX replaces rotation
    EXPECT_FLOAT_EQ(f0->y, -12.5f);
    EXPECT_FLOAT_EQ(f0->skewY, 5); // not negated in key frames
    // File alphas run from 0 to 1 and are stored times 255: 0.5 gives 127.5. A key frame without
    // one is opaque, 255.
    EXPECT_FLOAT_EQ(f0->alpha, 127.5f);
    EXPECT_FLOAT_EQ(f1->alpha, 255);
    EXPECT_FLOAT_EQ(f1->rotation, 10);
    EXPECT_TRUE(f1->visible);
    // The file says "hide" and the record says visible, so "1" becomes false and "0" true.
    EXPECT_FALSE(f2->visible);
    EXPECT_FLOAT_EQ(f2->scaleX, 1.5f);
    EXPECT_FLOAT_EQ(f1->scaleX, 1.0f);

    BoneAniData* mov = cache()->getAnimationData("frames")->getAnimation("m");
    const FrameNodeList* list = mov->getAnimation("a");
    // getFrame() without an index is the summed length, 3 + 2 + 5 = 10, whereas getLength() is the
    // number of key frames, 3.
    EXPECT_EQ(list->getFrame(), 10); // the second "b" for the bone is skipped
    EXPECT_EQ(list->getLength(), 3);
    EXPECT_FLOAT_EQ(list->getScale(), 2);
    EXPECT_FLOAT_EQ(list->getDelay(), 0.5f);
    EXPECT_EQ(mov->getDuration(), 10);
    EXPECT_FALSE(mov->getLoop());
    EXPECT_FLOAT_EQ(mov->getTweenEasing(), 2);
}

TEST_F(ConnectionDataTest, AFileIsParsedOnceAndAFailedOneIsTriedAgain)
{
    char dir[] = "/tmp/kelm-armature-XXXXXX";
    // mkdtemp writes the final name over the X's, so dir has to be a writable array and not a
    // pointer to a literal.
    ASSERT_TRUE(mkdtemp(dir));
    std::string path = std::string(dir) + "/a.xml";
    // The root element is left open, which makes the parse fail. The temporary stream closes at
    // the end of the statement, so the text is on disk before it is read.
    std::ofstream(path) << "<s><animations><animation name=\"one\"/></animations>";
    cache()->addData(path.c_str());
    ASSERT_EQ(engine::MessageBox::shown().size(), 1u);
    EXPECT_EQ(engine::MessageBox::shown()[0].title, "Con_DocError");
    EXPECT_EQ(engine::MessageBox::shown()[0].text.rfind("Target \"" + path + "\" :", 0), 0u);
    EXPECT_FALSE(cache()->isLoaded(path));

    std::ofstream(path) << "<s><animations><animation name=\"one\"/></animations></s>";
    // The failed file was not marked as loaded, so the same path is read again and now succeeds.
    cache()->addData(path.c_str());
    EXPECT_TRUE(cache()->isLoaded(path));
    EXPECT_TRUE(cache()->getAnimationData("one"));

    std::ofstream(path) << "<s><animations><animation name=\"two\"/></animations></s>";
    cache()->addData(path.c_str());
    // The path counts as loaded, so the rewritten file is not read and "two" stays unknown.
    EXPECT_FALSE(cache()->getAnimationData("two"));
    std::remove(path.c_str());
    // rmdir removes empty folders alone, so the file has to go first.
    rmdir(dir);
}

TEST_F(ConnectionDataTest, ADocumentWithoutElementsIsReported)
{
    cache()->addDataFromText("empty.xml", "<?xml version=\"1.0\"?>");
    ASSERT_FALSE(engine::MessageBox::shown().empty());
    const auto& box = engine::MessageBox::shown().back();
    // TinyXML refuses a document without elements as a parse error.
    EXPECT_TRUE((box.title == "Con_AddData" && box.text == "Target Error Or Empty:empty.xml") ||
                box.title == "Con_DocError");
    EXPECT_FALSE(cache()->isLoaded("empty.xml"));
}

// "hero" is in the cache from the fixture. Reading stops at it: "fresh" before it stays, "later"
// after it is not read, and the file still counts as loaded.
TEST_F(ConnectionDataTest, ARepeatedAnimationEndsTheSection)
{
    cache()->addDataFromText("more.xml", R"(<s><animations>
      <animation name="fresh"/><animation name="hero"/><animation name="later"/>
    </animations></s>)");
    EXPECT_TRUE(cache()->getAnimationData("fresh"));
    EXPECT_FALSE(cache()->getAnimationData("later"));
    EXPECT_EQ(logged("ArmatureAniData (hero) is already exit"), 1);
    EXPECT_TRUE(cache()->isLoaded("more.xml"));
}

TEST_F(ConnectionDataTest, MissingPiecesTakeZeroAndAreLogged)
{
    cache()->addDataFromText("gaps.xml", R"(<s>
      <armatures><armature name="bare"><b name="b" bi="none"/></armature></armatures>
      <animations><animation name="gaps"><mov name="m" dr="2"/></animation></animations></s>)");
    // The bone names a picture that no atlas lists, so its size and pivot stay 0 and one line is
    // logged.
    const ArmatureData& b = (*cache()->getArmatureData("bare"))[0];
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.pivotX, 0);
    BoneAniData* mov = cache()->getAnimationData("gaps")->getAnimation("m");
    EXPECT_EQ(mov->getDuration(), 2);
    EXPECT_EQ(mov->getDurationTo(), 0);
    EXPECT_FALSE(mov->getLoop());
    EXPECT_EQ(logged("lacks \"to\""), 1);
    EXPECT_EQ(logged("lacks \"drTW\""), 1);
    EXPECT_EQ(logged("lacks \"lp\""), 1);
    // "dr" is present in the movement, so no line may be logged for it.
    EXPECT_EQ(logged("lacks \"dr\""), 0);
    EXPECT_EQ(logged("names no sub-texture none"), 1);
}

TEST_F(ConnectionDataTest, RepeatedMovementNamesAreListedTwice)
{
    cache()->addDataFromText("twice.xml", R"(<s><animations><animation name="twice">
      <mov name="m" dr="1" to="1" drTW="1" lp="0"/><mov name="m" dr="7" to="1" drTW="1" lp="0"/>
    </animation></animations></s>)");
    auto data = cache()->getAnimationData("twice");
    EXPECT_EQ(data->getAnimationNames(), (std::vector<std::string>{"m", "m"}));
    // The names list keeps both entries, but a lookup finds the later movement, with 7 frames and
    // not 1. This is the reverse of a repeated bone within a movement, where the first one stays.
    EXPECT_EQ(data->getAnimation("m")->getDuration(), 7);
}

} // namespace
