// The packing functions: script values to serialised values and back, each failure
// reported to the calling space.
#include "scriptapi/packing/QuiraPacking.h"

#include <cstdio>
#include <string>

#include "framework/stream/Exceptions.h"
#include "framework/text/Md5.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraLog.h"
#include "script/space/QuiraSpaceBank.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"

using Tarvik::TinyBinary;

namespace Tarvik {
// Writes the id first and then generate. The reading operator below must keep the same order, or
// the two fields would be swapped or misread.
BufferStream& operator<<(BufferStream& s, const AbsorbedCapsule& v) { return s << v.id << v.generate; }
BufferStream& operator>>(BufferStream& s, AbsorbedCapsule& v) { return s >> v.id >> v.generate; }
} // namespace Tarvik

namespace {

// Names the script function with its r_ prefix, for instance "client error r_BoolToEncryptData".
// The text of the exception is not part of this message.
void report(const char* name)
{
    std::string text = std::string("client error r_") + name;
    QuiraSpaceBank::getInstance()->printError(text.c_str());
}

// Packs one value; on failure reports and gives the empty value.
template <class T> TinyBinary pack(const char* name, const T& value)
{
    TinyBinary out;
    try {
        out << value;
    } catch (const std::exception&) {
        report(name);
        // A failed write may have left some bytes in out, so a new empty value is returned in its
        // place.
        return TinyBinary();
    }
    return out;
}

// Reads one value; on failure reports and keeps what the leading bytes gave.
template <class T> T unpack(const char* name, const TinyBinary& bytes)
{
    // Value-initialised, so a number reads as 0 when the exception comes before anything was
    // assigned. For a capsule, fields read before the failure keep their new values.
    T value{};
    try {
        bytes >> value;
    } catch (const std::exception&) {
        report(name);
    }
    return value;
}

// The pointer leads into the bytes of v and is good only while v lives unchanged, so the text
// readers copy from it at once.
const char* textOf(const TinyBinary& v) { return v.getData(); }

} // namespace

// ---- packing ----
#define QUIRA_PACKER(Name, ArgType, Cast)                                                                          \
    TinyBinary r_##Name(lua_State* L, const ArgType& value)                                                      \
    {                                                                                                            \
        (void)L;                                                                                                 \
        return pack(#Name, static_cast<Cast>(value));                                                            \
    }                                                                                                            \
    QUIRA_API(Name)

// The third argument is the type that goes into the stream. BoolToEncryptData takes a bool but
// writes an int, so true is packed as 1, and EncryptDataToBool accordingly unpacks an int.
QUIRA_PACKER(IntDataToEncrypt, int, int)
QUIRA_PACKER(FieldObjectHandleToEncryptdata, int, int)
QUIRA_PACKER(BoolToEncryptData, bool, int)
QUIRA_PACKER(StatusToEncryptdata, unsigned, unsigned)
QUIRA_PACKER(BoneToEncryptdata, unsigned, unsigned)
QUIRA_PACKER(ActionPointToEncryptdata, unsigned, unsigned)
QUIRA_PACKER(ActionToEncryptdata, unsigned, unsigned)
QUIRA_PACKER(FundTypeToEncryptdata, unsigned, unsigned)
QUIRA_PACKER(FundToEncryptdata, unsigned, unsigned)
QUIRA_PACKER(EffectIdToEncryptdata, unsigned, unsigned)
QUIRA_PACKER(CompetitionModelIdToEncryptdata, unsigned, unsigned)
QUIRA_PACKER(CompetitionModelImplementIdToEncryptdata, unsigned, unsigned)
#undef QUIRA_PACKER

TinyBinary r_StringToEncrypt(lua_State* L, const char* const& value)
{
    (void)L;
    return pack("StringToEncrypt", value);
}
QUIRA_API(StringToEncrypt)

TinyBinary r_UIColorToEncryptdata(lua_State* L, const char* const& value)
{
    (void)L;
    return pack("UIColorToEncryptdata", value);
}
QUIRA_API(UIColorToEncryptdata)

TinyBinary r_AbsorbedCapsuleToEncryptdata(lua_State* L, const AbsorbedCapsule& value)
{
    (void)L;
    return pack("AbsorbedCapsuleToEncryptdata", value);
}
QUIRA_API(AbsorbedCapsuleToEncryptdata)

TinyBinary r_EncryptdatalistToEncryptdata(lua_State* L, const std::vector<TinyBinary>& list)
{
    (void)L;
    // The stream's own operator for vectors writes the list. EncryptdataToEncryptdataList is the
    // counterpart and takes it apart by hand: one count byte, then the entries.
    return pack("EncryptdatalistToEncryptdata", list);
}
QUIRA_API(EncryptdatalistToEncryptdata)

// ---- reading back ----
int r_EncryptDataToInt(lua_State* L, const TinyBinary& value)
{
    // Does the same as unpack<int>, written out so that a failure can also log which space and
    // which place in the script made the call. The result is 0 if nothing was read.
    int out = 0;
    try {
        value >> out;
    } catch (const std::exception&) {
        report("EncryptDataToInt");
        // There may be no current space. In that case the error printed by report is the only
        // trace, and the value is returned all the same.
        if (GQuiraSpace != nullptr) {
            const char* name = GQuiraSpace->getName().c_str();
            const int slot = GQuiraSpace->getHandle().slot;
            if (L != nullptr) {
                // The call site can only be worked out from a Lua state, so a null L takes the
                // shorter message. The string is held in a local to keep its c_str() alive during
                // the log call.
                std::string where = QuiraInputArgumentException::create_tail_call_info(L);
                quiraLog(" ( client error r_EncryptDataToInt   Handle:%d\"%s\" %s )", slot, name, where.c_str());
            } else {
                quiraLog(" ( client error r_EncryptDataToInt   Handle:%d\"%s\" )", slot, name);
            }
        }
    }
    return out;
}
QUIRA_API(EncryptDataToInt)

#define QUIRA_READER(Name, Result, Layout)                                                                         \
    Result r_##Name(lua_State* L, const TinyBinary& value)                                                       \
    {                                                                                                            \
        (void)L;                                                                                                 \
        return static_cast<Result>(unpack<Layout>(#Name, value));                                                \
    }                                                                                                            \
    QUIRA_API(Name)

QUIRA_READER(EncryptdataToFieldObjectHandle, int, int)
QUIRA_READER(EncryptdataToStatus, unsigned, int)
QUIRA_READER(EncryptdataToBone, unsigned, int)
QUIRA_READER(EncryptdataToActionPoint, unsigned, int)
QUIRA_READER(EncryptdataToAction, unsigned, unsigned)
QUIRA_READER(EncryptdataToFundType, unsigned, unsigned)
QUIRA_READER(EncryptdataToFund, unsigned, unsigned)
QUIRA_READER(EncryptdataToEffectId, unsigned, unsigned)
QUIRA_READER(EncryptdataToCompetitionModelId, unsigned, unsigned)
QUIRA_READER(EncryptdataToCompetitionModelImplementId, unsigned, unsigned)
QUIRA_READER(EncryptdataToAbsorbedCapsule, AbsorbedCapsule, AbsorbedCapsule)
#undef QUIRA_READER

bool r_EncryptDataToBool(lua_State* L, const TinyBinary& value)
{
    (void)L;
    // Any number other than zero counts as true, so 2 gives true as well as 1. When the read fails
    // before a number is set, the answer is false.
    return unpack<int>("EncryptDataToBool", value) != 0;
}
QUIRA_API(EncryptDataToBool)

std::vector<TinyBinary> r_EncryptdataToEncryptdataList(lua_State* L, const TinyBinary& value)
{
    (void)L;
    // Declared outside the try block so that entries read before a failure survive. If three are
    // announced and the third can't be read, the script gets the first two and an error is
    // reported.
    std::vector<TinyBinary> out;
    try {
        Tarvik::BufferStream s;
        s.resetForReadOnly(value.getData(), value.getData() + value.getSize());
        // The count is a single byte, which limits a list to 255 entries. A count of 0 skips the
        // loop and leaves only the check for leftover bytes.
        uint8_t count = 0;
        s >> count;
        for (unsigned i = 0; i < count; ++i) {
            // A fresh value for each round, since the previous one has been moved into the list.
            TinyBinary entry;
            s >> entry;
            out.push_back(std::move(entry));
        }
        // Checks that the entries used up the whole value. It runs after the loop, so when it
        // throws, the error is reported but the complete list is still returned.
        Tarvik::TinyBinaryImpl::checkConsumed(s, value, __PRETTY_FUNCTION__);
    } catch (const std::exception&) {
        report("EncryptdataToEncryptdataList");
    }
    return out;
}
QUIRA_API(EncryptdataToEncryptdataList)

// The text readers hand back the bytes up to the first zero byte and never fail.
const char* r_EncryptToString(lua_State* L, const TinyBinary& value)
{
    (void)L;
    // Static so that the returned pointer outlives the call. The next call overwrites the text, so
    // a caller has to copy it before calling again.
    static std::string text;
    text = textOf(value);
    return text.c_str();
}
QUIRA_API(EncryptToString)

const char* r_EncryptdataToUIColor(lua_State* L, const TinyBinary& value)
{
    (void)L;
    // A separate buffer from the one in EncryptToString, so reading a colour does not disturb a
    // string read just before.
    static std::string text;
    text = textOf(value);
    return text.c_str();
}
QUIRA_API(EncryptdataToUIColor)

// No implementation of its own: the stub pushes the bytes as text.
int l_EncryptdataToReplayCode(lua_State* L)
{
    // Only the l_ function exists, and the entry in kPacking needs no more than that. The guarded
    // call receives the script name for its own handling.
    return quiraGuardedCall(L, "EncryptdataToReplayCode", [L]() -> int {
        TinyBinary value;
        QuiraInputStack in(L);
        in >> value;
        // Lua makes its own copy of the text, so the local value may be destroyed when the lambda
        // ends. The 1 returned next tells Lua that one result is on the stack.
        lua_pushstring(L, value.getData());
        return 1;
    });
}

// ---- tagged values ----
template <QuiraNetTag T> TinyBinary r_common_serialize(const typename QuiraTagType<T>::type& value)
{
    // The counterpart of pack for tagged values. The tag can't be deduced from the argument,
    // because several tags may share one type, so callers must always name it.
    TinyBinary out;
    try {
        out << value;
    } catch (const std::exception& e) {
        char buffer[2048];
        // __PRETTY_FUNCTION__ spells out the template argument, so the message shows which tag
        // failed along with the exception text. snprintf keeps the result within the buffer and
        // ends it with a zero byte.
        std::snprintf(buffer, sizeof(buffer), "Quira %s Serialize:%s.", __PRETTY_FUNCTION__, e.what());
        QuiraSpaceBank::getInstance()->printError(buffer);
        return TinyBinary();
    }
    return out;
}

// Reads an int whatever the tag is; the tag only shows up in the error report. Text such as a
// replay code therefore can't be read through this function.
template <QuiraNetTag T> int r_common_unSerialize(const TinyBinary& value)
{
    int out = 0;
    try {
        value >> out;
    } catch (const std::exception& e) {
        // snprintf cuts a long hex text at the report size.
        std::string hex = Wrap::convertDataToHexStringWithSpace(value.bytes());
        char buffer[2048];
        std::snprintf(buffer, sizeof(buffer), "Quira %s UnSerialize \"%s\":%s.", __PRETTY_FUNCTION__, hex.c_str(),
                      e.what());
        QuiraSpaceBank::getInstance()->printError(buffer);
        // Unlike unpack, this drops whatever was read and gives -1. A packed -1 reads back the
        // same way, so only the printed error tells the two cases apart.
        return -1;
    }
    return out;
}

// Emits these versions for use from other source files, as the template bodies stand in this one.
// Replay codes are only written here, since the reading template yields an int.
template TinyBinary r_common_serialize<QNT_PLAYERID>(const int&);
template TinyBinary r_common_serialize<QNT_REPLAYCODE>(const char* const&);
template int r_common_unSerialize<QNT_PLAYERID>(const TinyBinary&);

// Makes the writing and the reading function from one tag, so the two sides of a pair can't end up
// with different tags. Both work on int, which is why the replay code, a text, is written
// separately below.
#define QUIRA_TAGGED(PackName, ReadName, Tag)                                                                      \
    TinyBinary r_##PackName(lua_State* L, const int& value)                                                      \
    {                                                                                                            \
        (void)L;                                                                                                 \
        return r_common_serialize<Tag>(value);                                                                   \
    }                                                                                                            \
    QUIRA_API(PackName)                                                                                          \
    int r_##ReadName(lua_State* L, const TinyBinary& value)                                                      \
    {                                                                                                            \
        (void)L;                                                                                                 \
        return r_common_unSerialize<Tag>(value);                                                                 \
    }                                                                                                            \
    QUIRA_API(ReadName)

// A player id of 7 packed by the first function comes back as 7 from the second. On failure the
// packer gives an empty value and the reader gives -1.
QUIRA_TAGGED(PlayerIDToEncryptdata, EncryptdataToPlayerID, QNT_PLAYERID)
QUIRA_TAGGED(FacultyTrainTypeToEncryptdata, EncryptdataToFacultyTrainType, QNT_FACULTY_TRAIN_TYPE)
QUIRA_TAGGED(FacultyCategoryToEncryptdata, EncryptdataToFacultyCategory, QNT_FACULTY_CATEGORY)
QUIRA_TAGGED(ScrambleRecordToEncryptdata, EncryptdataToScrambleRecord, QNT_SCRAMBLERECORDID)
#undef QUIRA_TAGGED

TinyBinary r_ReplayCodeToEncryptdata(lua_State* L, const char* const& value)
{
    (void)L;
    // Goes through the tagged path, so a failure names the tag and the cause. The way back is
    // l_EncryptdataToReplayCode, which pushes the text directly.
    return r_common_serialize<QNT_REPLAYCODE>(value);
}
QUIRA_API(ReplayCodeToEncryptdata)

namespace {
// Every packing entry gets QS_ALL, so the mask is fixed in the macro. A function meant for some
// spaces only would need an entry written by hand.
#define E(Name) {#Name, QS_ALL, &l_##Name}
// Packers come first and readers after them. A new kind of value needs an entry on both sides if
// scripts are to store it and get it back.
const QuiraApiEntry kPacking[] = {
    E(IntDataToEncrypt), E(FieldObjectHandleToEncryptdata), E(BoolToEncryptData), E(StringToEncrypt),
    E(UIColorToEncryptdata), E(StatusToEncryptdata), E(BoneToEncryptdata), E(ActionPointToEncryptdata),
    E(ActionToEncryptdata), E(FundTypeToEncryptdata), E(FundToEncryptdata), E(EffectIdToEncryptdata),
    E(CompetitionModelIdToEncryptdata), E(CompetitionModelImplementIdToEncryptdata), E(AbsorbedCapsuleToEncryptdata),
    E(EncryptdatalistToEncryptdata), E(PlayerIDToEncryptdata), E(FacultyTrainTypeToEncryptdata),
    E(FacultyCategoryToEncryptdata), E(ScrambleRecordToEncryptdata), E(ReplayCodeToEncryptdata),
    E(EncryptDataToInt), E(EncryptdataToFieldObjectHandle), E(EncryptDataToBool), E(EncryptdataToStatus),
    E(EncryptdataToBone), E(EncryptdataToActionPoint), E(EncryptdataToAction), E(EncryptdataToFundType),
    E(EncryptdataToFund), E(EncryptdataToEffectId), E(EncryptdataToCompetitionModelId),
    E(EncryptdataToCompetitionModelImplementId), E(EncryptToString), E(EncryptdataToUIColor),
    E(EncryptdataToReplayCode), E(EncryptdataToAbsorbedCapsule), E(EncryptdataToEncryptdataList),
    E(EncryptdataToPlayerID), E(EncryptdataToFacultyTrainType), E(EncryptdataToFacultyCategory),
    E(EncryptdataToScrambleRecord),
};
#undef E
} // namespace

const QuiraApiTable& packingApiTable()
{
    // Created on the first request and shared by all later ones; callers hold a reference and must
    // not free it.
    static const QuiraApiTable table = QUIRA_API_TABLE("packing", kPacking);
    return table;
}
