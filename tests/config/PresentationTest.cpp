/*
 * Checks the name lookup that sits on top of the id-keyed tables for styles, colours, fonts,
 * sounds and layers. A test writes records to a .dat file, loads them through the shared module
 * reader, by initial or by ReaderManager, and then asks for them by name. The index has to follow
 * the records through reloads and partial loads, so stale names count as failures as much as
 * missing ones.
 */
#include "ConfigTestSupport.h"
#include "config/presentation.h"

using namespace configtest;

namespace {

class Presentation : public ConfigFixture {};

Config::UIStyle style(uint32_t id, const char* name, const char* image, const char* atlas = "", uint8_t add = 0)
{
    Config::UIStyle s;
    s.id = id;
    s.name.setString(name);
    s.image.setString(image);
    s.atlas.setString(atlas);
    s.additive = add;
    return s;
}

} // namespace

TEST_F(Presentation, NameIndexKeepsTheHighestIdAndIsCaseSensitive)
{
    // Ids 9 and 5 share the name "btn", and 9 is written first, so a rule of "last row in the file
    // wins" would give 5 and fail. Both records stay reachable by id.
    writeTable<Config::UIStyle>("UIStyle.dat", {style(9, "btn", "b9.png"), style(5, "btn", "b5.png"),
                                                style(7, "icon", "gold", "common", 1)});
    auto* styles = Tarvik::Module<UIStyleInfoReader>::m_instance;
    ASSERT_EQ(0, styles->initial());
    EXPECT_EQ(9u, styles->getItemFromName("btn")->id);
    EXPECT_EQ("b5.png", styles->getItem(5)->image.str());
    EXPECT_FALSE(styles->getItemFromName("BTN"));
    auto icon = styles->getItemFromName("icon");
    EXPECT_EQ("common", icon->atlas.str());
    EXPECT_EQ(1, icon->additive);

    // A reload that renames a record moves it in the index.
    writeTable<Config::UIStyle>("UIStyle.dat", {style(7, "coin", "gold", "common", 1)});
    // The new file holds just record 7 under a new name, so "icon" and "btn" must both leave the
    // index.
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("UIStyle.dat"));
    EXPECT_FALSE(styles->getItemFromName("icon"));
    EXPECT_TRUE(styles->getItemFromName("coin"));
    EXPECT_FALSE(styles->getItemFromName("btn"));
}

TEST_F(Presentation, PartialLoadIsIndexed)
{
    Config::UIColor red{1, ClientString("red"), 255, 0, 0, 255};
    std::string t = Config::Codec::writeTable(std::vector<Config::UIColor>{red, red});
    // The count takes 4 bytes and a whole record 16, so 26 bytes leave 6 of the second record.
    t.resize(4 + (4 + 4 + 8) + 6); // the second record is cut short
    writeDat("UIColor.dat", t);
    auto* colours = Tarvik::Module<UIColorInfoReader>::m_instance;
    // The result is not checked, as the load is meant to break off. The record read before the cut
    // must still get into the name index.
    colours->initial();
    auto c = colours->getItemFromName("red");
    ASSERT_TRUE(c);
    EXPECT_EQ(255, c->red);
    EXPECT_EQ(255, c->alpha);
}

TEST_F(Presentation, EveryTableRoundTripsThroughItsReader)
{
    Config::UIListFrame frames{3, ClientString("walk"), ClientString("hero"), 1,
                               {ClientString("w1"), ClientString("w2")}};
    writeTable<Config::UIListFrame>("UIListFrame.dat", {frames});
    writeTable<Config::UIFont>("UIFont.dat", {{1, ClientString("title"), ClientString("Arial")}});
    writeTable<Config::ParticlesInfo>("ParticlesInfo.dat", {{1, ClientString("fire"), ClientString("fire01")}});
    writeTable<Config::PictureFontInfo>("PictureFontInfo.dat", {{1, ClientString("num"), ClientString("n.fnt"), 2}});
    writeTable<Config::MusicInfo>("MusicInfo.dat", {{1, ClientString("bgm"), ClientString("main.mp3")}});
    writeTable<Config::SoundEffectInfo>("SoundEffectInfo.dat", {{1, ClientString("click"), ClientString("c.wav")}});
    // Layer 20 is written before layer 10, so the order checked below comes from the reader and
    // not from the file.
    writeTable<Config::defaultLayer>("defaultLayer.dat", {{20, ClientString("ui"), 0}, {10, ClientString("city"), 1}});
    for (const char* f : {"UIListFrame.dat", "UIFont.dat", "ParticlesInfo.dat", "PictureFontInfo.dat", "MusicInfo.dat",
                          "SoundEffectInfo.dat", "defaultLayer.dat"})
        EXPECT_EQ(0, ReaderManager::instance().reloadOneDat(f)) << f;
    EXPECT_TRUE(host.boxes.empty());

    auto lf = Tarvik::Module<UIListFrameInfoReader>::m_instance->getItemFromName("walk");
    // Stops here on a missing record, because the next line dereferences it.
    ASSERT_TRUE(lf);
    EXPECT_EQ("w2", lf->frames[1].str());
    EXPECT_EQ("Arial", Tarvik::Module<UIFontInfoReader>::m_instance->getItemFromName("title")->font.str());
    EXPECT_EQ("fire01", Tarvik::Module<ParticlesInfoReader>::m_instance->getItemFromName("fire")->file.str());
    EXPECT_EQ(2, Tarvik::Module<PictureFontInfoReader>::m_instance->getItemFromName("num")->flag);
    EXPECT_EQ("main.mp3", Tarvik::Module<MusicInfoReader>::m_instance->getItemFromName("bgm")->file.str());
    EXPECT_EQ("c.wav", Tarvik::Module<SoundEffectInfoReader>::m_instance->getItemFromName("click")->file.str());
    // The root world walks the layers in id order.
    std::vector<std::string> layers;
    for (const auto& l : Tarvik::Module<DefaultLayerInfoReader>::m_instance->records()) layers.push_back(l.name.str());
    EXPECT_EQ((std::vector<std::string>{"city", "ui"}), layers);
    EXPECT_EQ(1u, Tarvik::Module<DefaultLayerInfoReader>::m_instance->getItemFromName("city")->kind);
}
