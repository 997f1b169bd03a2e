// Reading script arguments as records, lists and serialised values, and pushing records
// back as Lua tables.
#include "scriptapi/binding/QuiraArgs.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

namespace {

// The reasons begin with a space because the field name or list position is put in front of them
// as the exception travels up.
[[noreturn]] void refuse(lua_State* L, const char* reason) { throw QuiraInputArgumentException(L, reason); }

void checkTable(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        refuse(L, " is not a table.");
}

// Reads one numeric field of the table at `index` (metamethods apply), prefixing a
// failure with the field name.
lua_Number fieldNumber(lua_State* L, int index, const char* key)
{
    lua_pushstring(L, key);
    // Pushing the key moved everything one slot further from the top, so a relative index of -1
    // must become -2. A positive index counts from the bottom and stays as it is.
    lua_gettable(L, index < 0 ? index - 1 : index);
    try {
        QuiraCheckType<int>::validateCheck(L, -1);
    } catch (QuiraInputArgumentException& e) {
        // The bare throw below passes on the same exception object, so the caller can add its own
        // prefix, such as the list position, to this one. The field value is still on the Lua
        // stack at that point.
        e.appendPrefix(key, false);
        throw;
    }
    lua_Number n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return n;
}

int fieldInt(lua_State* L, int index, const char* key) { return quiraNumberToInt(fieldNumber(L, index, key)); }

void readRecord(lua_State* L, int index, Point2D& out)
{
    checkTable(L, index);
    // Fields are read in order and written straight to the output, so when a later one is refused
    // the earlier ones have already been changed. The other record readers behave the same way.
    out.x = static_cast<float>(fieldNumber(L, index, "x"));
    out.y = static_cast<float>(fieldNumber(L, index, "y"));
}

void readRecord(lua_State* L, int index, AbsorbedCapsule& out)
{
    checkTable(L, index);
    out.id = fieldInt(L, index, "id");
    out.generate = fieldInt(L, index, "generate");
}

void readRecord(lua_State* L, int index, ResourceData& out)
{
    checkTable(L, index);
    out.type = fieldInt(L, index, "type");
    out.key1 = fieldInt(L, index, "key1");
    out.key2 = fieldInt(L, index, "key2");
    out.value = fieldInt(L, index, "value");
}

void readRecord(lua_State* L, int index, UnlockBuildingInfo& out)
{
    checkTable(L, index);
    out.buildingId = fieldInt(L, index, "buildingId");
    out.count = fieldInt(L, index, "count");
    // Read as a number like its neighbours, and pushed back as a number by the matching
    // quira_push.
    out.bNewBuilding = fieldInt(L, index, "bNewBuilding");
}

void readRecord(lua_State* L, int index, UIActionQuiraData& out)
{
    checkTable(L, index);
    // All seven fields go through the number check, whichever type of action is described.
    out.type = fieldInt(L, index, "type");
    out.time = fieldInt(L, index, "time");
    out.targetType = fieldInt(L, index, "targetType");
    out.p1 = fieldInt(L, index, "p1");
    out.p2 = fieldInt(L, index, "p2");
    out.p3 = fieldInt(L, index, "p3");
    out.reverse = fieldInt(L, index, "reverse");
}

void readTinyBinary(lua_State* L, int index, Tarvik::TinyBinary& out)
{
    // The check comes first because lua_tolstring returns null for a value that is neither a
    // string nor a number.
    QuiraCheckType<const char*>::validateCheck(L, index);
    size_t n = 0;
    const char* bytes = lua_tolstring(L, index, &n);
    // A u16 length would silently wrap; refuse instead.
    if (n > Tarvik::TINY_BINARY_MAX)
        refuse(L, " is too long.");
    // The length is passed along with the bytes, so zero bytes inside a Lua string do not cut it
    // short.
    out.setData(static_cast<uint16_t>(n), bytes);
}

void readElement(lua_State* L, int index, int& out)
{
    QuiraCheckType<int>::validateCheck(L, index);
    out = quiraNumberToInt(lua_tonumber(L, index));
}
void readElement(lua_State* L, int index, const char*& out)
{
    QuiraCheckType<const char*>::validateCheck(L, index);
    // For a number, Lua converts the stack slot itself to a string, and the pointer refers to that
    // new string. The list's table still holds the number, so nothing but the slot keeps the text
    // alive.
    out = lua_tostring(L, index);
}
// These overloads let readList handle each element type through one call, chosen by the type of
// the output.
void readElement(lua_State* L, int index, Tarvik::TinyBinary& out) { readTinyBinary(L, index, out); }
void readElement(lua_State* L, int index, Point2D& out) { readRecord(L, index, out); }
void readElement(lua_State* L, int index, UIActionQuiraData& out) { readRecord(L, index, out); }

// Moves the converted text on top of the stack into the list's holder table, made
// below it on first use, so the text outlives its stack slot until the stub returns.
void keepConvertedText(lua_State* L, int& holder, int& kept)
{
    // A holder of 0 means no table has been made yet, as Lua stack positions start at 1.
    if (holder == 0) {
        lua_newtable(L);
        // Puts the new table under the text. With the text in slot 5, the table takes slot 5 and
        // the text moves to 6, so the holder becomes 6 - 1 = 5.
        lua_insert(L, -2);
        holder = lua_gettop(L) - 1;
    }
    // Storing the text also pops it, which leaves the holder on top and the stack no higher for
    // the next element.
    lua_rawseti(L, holder, ++kept);
}

// Elements 1.. up to the first nil; a failing element gets its "[i]" prefix. String
// elements stay valid because the list table is an argument that outlives the call;
// numbers converted to text are kept in one holder table, not one stack slot each.
template <class T>
void readList(lua_State* L, int index, std::vector<T>& out)
{
    out.clear();
    checkTable(L, index);
    // Elements are pushed during the loop, so a relative index would drift. With 4 values on the
    // stack, -1 becomes 4 + -1 + 1 = 4.
    if (index < 0)
        index = lua_gettop(L) + index + 1;
    int holder = 0, kept = 0;
    // Elements beyond QUIRA_LIST_MAX are left unread without an error.
    for (int i = 1; i <= QUIRA_LIST_MAX; ++i) {
        // Raw access ignores metamethods, unlike the record fields, which are read with
        // lua_gettable.
        lua_rawgeti(L, index, i);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        // Noted before the read, because converting to text turns the slot into a string and the
        // original type can no longer be seen.
        bool wasNumber = lua_type(L, -1) == LUA_TNUMBER;
        out.emplace_back();
        try {
            readElement(L, lua_gettop(L), out.back());
        } catch (QuiraInputArgumentException& e) {
            char prefix[24];
            // A bad third element gives "[3]". Even the longest int with its brackets fits in 24
            // characters.
            std::snprintf(prefix, sizeof(prefix), "[%d]", i);
            e.appendPrefix(prefix, true);
            throw;
        }
        // Only lists of const char* keep pointers into Lua's memory and need the holder; for other
        // element types the slot is simply popped.
        if (std::is_same<T, const char*>::value && wasNumber)
            keepConvertedText(L, holder, kept);
        else
            lua_pop(L, 1);
    }
}

template <class T, class Read>
QuiraInputStack& readArgument(QuiraInputStack& in, T& out, Read read)
{
    try {
        read(in.m_state, in.m_index, out);
    } catch (QuiraInputArgumentException& e) {
        in.rethrowWithArgument(e);
    }
    // Moves to the next argument only after a successful read, so chained >> calls take the
    // arguments from left to right.
    ++in.m_index;
    return in;
}

} // namespace

unsigned quiraNumberToUnsigned(lua_Number n)
{
    // The NaN test is needed because comparisons with NaN are false, so it would slip past both
    // range checks and reach the cast.
    if (std::isnan(n) || n <= 0)
        return 0;
    double t = std::trunc(n);
    // Converting a double that is too large for unsigned is undefined in C++, so it is capped
    // first: 5000000000 gives 4294967295, while 3.9 was already cut to 3.
    if (t >= 4294967295.0)
        return 4294967295u;
    return static_cast<unsigned>(t);
}

QuiraInputStack& operator>>(QuiraInputStack& in, unsigned& out)
{
    // Uses the same number check as int, but the conversion clamps: -5 arrives as 0.
    return readArgument(in, out, [](lua_State* L, int i, unsigned& o) {
        QuiraCheckType<int>::validateCheck(L, i);
        o = quiraNumberToUnsigned(lua_tonumber(L, i));
    });
}

QuiraInputStack& operator>>(QuiraInputStack& in, Tarvik::TinyBinary& out)
{
    return readArgument(in, out, [](lua_State* L, int i, Tarvik::TinyBinary& o) { readTinyBinary(L, i, o); });
}

// T selects the readRecord overload, so a new record type needs such an overload above before it
// is listed here. A list of records also needs a readElement overload.
#define QUIRA_RECORD_READER(T)                                                                                     \
    QuiraInputStack& operator>>(QuiraInputStack& in, T& out)                                                     \
    {                                                                                                            \
        return readArgument(in, out, [](lua_State* L, int i, T& o) { readRecord(L, i, o); });                    \
    }
QUIRA_RECORD_READER(Point2D)
QUIRA_RECORD_READER(AbsorbedCapsule)
QUIRA_RECORD_READER(ResourceData)
QUIRA_RECORD_READER(UnlockBuildingInfo)
QUIRA_RECORD_READER(UIActionQuiraData)
#undef QUIRA_RECORD_READER

#define QUIRA_LIST_READER(T)                                                                                       \
    QuiraInputStack& operator>>(QuiraInputStack& in, std::vector<T>& out)                                        \
    {                                                                                                            \
        return readArgument(in, out, [](lua_State* L, int i, std::vector<T>& o) { readList(L, i, o); });         \
    }
QUIRA_LIST_READER(int)
QUIRA_LIST_READER(const char*)
QUIRA_LIST_READER(Tarvik::TinyBinary)
QUIRA_LIST_READER(Point2D)
QUIRA_LIST_READER(UIActionQuiraData)
#undef QUIRA_LIST_READER

namespace {
// Expects the table on top of the stack. The pushed number moves it to -2, and lua_setfield pops
// the number, so the table is on top again for the next field.
void setField(lua_State* L, const char* key, lua_Number v)
{
    lua_pushnumber(L, v);
    lua_setfield(L, -2, key);
}
} // namespace

void quira_push(lua_State* L, const Point2D& v)
{
    // The 2 is the number of named fields to reserve room for, a size hint and not a limit. The
    // finished table stays on the stack as the result.
    lua_createtable(L, 0, 2);
    setField(L, "x", v.x);
    setField(L, "y", v.y);
}

void quira_push(lua_State* L, const AbsorbedCapsule& v)
{
    lua_createtable(L, 0, 2);
    setField(L, "id", v.id);
    setField(L, "generate", v.generate);
}

void quira_push(lua_State* L, const ResourceData& v)
{
    lua_createtable(L, 0, 4);
    setField(L, "type", v.type);
    setField(L, "key1", v.key1);
    setField(L, "key2", v.key2);
    setField(L, "value", v.value);
}

void quira_push(lua_State* L, const UnlockBuildingInfo& v)
{
    lua_createtable(L, 0, 3);
    setField(L, "buildingId", v.buildingId);
    setField(L, "count", v.count);
    setField(L, "bNewBuilding", v.bNewBuilding);
}

void quira_push(lua_State* L, const UIActionQuiraData& v)
{
    lua_createtable(L, 0, 7);
    // The keys have to match those in readRecord, so that a script can pass a table it received
    // back in as an argument.
    setField(L, "type", v.type);
    setField(L, "time", v.time);
    setField(L, "targetType", v.targetType);
    setField(L, "p1", v.p1);
    setField(L, "p2", v.p2);
    setField(L, "p3", v.p3);
    setField(L, "reverse", v.reverse);
}
