#pragma once
#include <cstdint>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"
#include "config/reader/NameIndex.h"

// Tables that map the resource tags of scripts and UI code to pictures,
// colours, fonts, animations, effects, audio and the scene's root layers.
namespace Config {

struct UIStyle {
    uint32_t id = 0;
    ClientString name;
    ClientString image; // frame name inside the atlas, or a file under "ui/"
    ClientString atlas; // empty, or "ui/" + atlas + ".plist"
    uint8_t additive = 0;
    template <class A> void fields(A& a) { a("id", id)("name", name)("image", image)("atlas", atlas)("additive", additive); }
};

struct UIColor {
    uint32_t id = 0;
    ClientString name;
    uint16_t red = 0, green = 0, blue = 0, alpha = 0;
    template <class A> void fields(A& a)
    {
        a("id", id)("name", name)("red", red)("green", green)("blue", blue)("alpha", alpha);
    }
};

struct UIFont {
    uint32_t id = 0;
    ClientString name;
    ClientString font;
    template <class A> void fields(A& a) { a("id", id)("name", name)("font", font); }
};

struct UIListFrame {
    uint32_t id = 0;
    ClientString name;
    ClientString atlas;
    uint8_t additive = 0;
    std::vector<ClientString> frames; // play order; the first is the initial frame
    template <class A> void fields(A& a) { a("id", id)("name", name)("atlas", atlas)("additive", additive)("frames", frames); }
};

struct ParticlesInfo {
    uint32_t id = 0;
    ClientString name;
    ClientString file; // "Particles/" + file + ".plist"
    template <class A> void fields(A& a) { a("id", id)("name", name)("file", file); }
};

struct PictureFontInfo {
    uint32_t id = 0;
    ClientString name;
    ClientString file; // "font/" + file
    uint8_t flag = 0;  // loaded, never read
    template <class A> void fields(A& a) { a("id", id)("name", name)("file", file)("flag", flag); }
};

struct MusicInfo {
    uint32_t id = 0;
    ClientString name;
    ClientString file; // "music/" + file
    template <class A> void fields(A& a) { a("id", id)("name", name)("file", file); }
};

struct SoundEffectInfo {
    uint32_t id = 0;
    ClientString name;
    ClientString file; // also under "music/"
    template <class A> void fields(A& a) { a("id", id)("name", name)("file", file); }
};

struct defaultLayer {
    uint32_t id = 0; // also the layer's z order under the root world
    ClientString name;
    uint32_t kind = 0; // 1: drag-and-drop container layer; else a plain node
    template <class A> void fields(A& a) { a("id", id)("name", name)("kind", kind); }
};

} // namespace Config

// A reader whose name index is rebuilt after every load, partial ones included.
template <class T, class R> class NamedInfoReader : public DataReaderEx<T, R>, public NameIndex<T> {
public:
    using DataReaderEx<T, R>::DataReaderEx;

    int initial() override
    {
        DataReaderEx<T, R>::initial();
        this->rebuildNameIndex(this->records());
        return 0;
    }

protected:
    void clearIndexes() override { this->clearNameIndex(); }
};

#define KELM_NAMED_READER(Reader, Record, File)                                                                      \
    class Reader : public NamedInfoReader<Config::Record, Reader> {                                                 \
    public:                                                                                                          \
        static constexpr const char* FileName = File;                                                                \
        Reader() : NamedInfoReader(FileName) {}                                                                      \
    };

KELM_NAMED_READER(UIStyleInfoReader, UIStyle, "UIStyle.dat")
KELM_NAMED_READER(UIColorInfoReader, UIColor, "UIColor.dat")
KELM_NAMED_READER(UIFontInfoReader, UIFont, "UIFont.dat")
KELM_NAMED_READER(UIListFrameInfoReader, UIListFrame, "UIListFrame.dat")
KELM_NAMED_READER(ParticlesInfoReader, ParticlesInfo, "ParticlesInfo.dat")
KELM_NAMED_READER(PictureFontInfoReader, PictureFontInfo, "PictureFontInfo.dat")
KELM_NAMED_READER(MusicInfoReader, MusicInfo, "MusicInfo.dat")
KELM_NAMED_READER(SoundEffectInfoReader, SoundEffectInfo, "SoundEffectInfo.dat")
KELM_NAMED_READER(DefaultLayerInfoReader, defaultLayer, "defaultLayer.dat")

#undef KELM_NAMED_READER
