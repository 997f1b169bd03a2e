#pragma once
// The stub frame shared by every script function: read the arguments in order, run the
// implementation, push its result. An argument error (or any exception the implementation
// lets out) becomes the script error "[Name] text", raised only after every C++ local of
// the call is gone.
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "script/task/DelayTaskGroupManage.h"
#include "scriptapi/binding/QuiraArgs.h"

namespace quira {

template <class F> struct StubTraits;
template <class R, class... A> struct StubTraits<R (*)(lua_State*, const A&...)> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
};

template <class Tuple> void readAll(QuiraInputStack& in, Tuple& args)
{
    std::apply([&in](auto&... a) { (void)(in >> ... >> a); }, args);
}

template <auto Fn> int callStub(lua_State* L, const char* name)
{
    using Traits = StubTraits<decltype(Fn)>;
    return quiraGuardedCall(L, name, [L]() -> int {
        typename Traits::Args args;
        QuiraInputStack in(L);
        readAll(in, args);
        if constexpr (std::is_void<typename Traits::Result>::value) {
            std::apply([L](const auto&... a) { Fn(L, a...); }, args);
            return 0;
        } else {
            quira_push(L, std::apply([L](const auto&... a) { return Fn(L, a...); }, args));
            return 1;
        }
    });
}

// The script form an owned task field is read in: texts as the script's own text.
template <class T> struct ScriptForm {
    using type = T;
};
template <> struct ScriptForm<std::string> {
    using type = const char*;
};
template <> struct ScriptForm<std::vector<std::string>> {
    using type = std::vector<const char*>;
};

// A deferred command: owned copies of its arguments, applied when the delay has passed.
template <auto Op> class CommandTask;
template <class... A, void (*Op)(const A&...)> class CommandTask<Op> : public FDelayTask {
public:
    CommandTask(float delay, std::tuple<std::decay_t<A>...> args) : FDelayTask(delay, nullptr), m_args(std::move(args))
    {
    }
    void InitDelayTask(float now) override
    {
        (void)now;
        std::apply([](const auto&... a) { Op(a...); }, m_args);
        SetTaskStatus(FINISHED);
    }
    const std::tuple<std::decay_t<A>...>& args() const { return m_args; }

private:
    std::tuple<std::decay_t<A>...> m_args;
};

template <class Owned, class Read> Owned toOwned(const Read& r) { return Owned(r); }
template <> inline std::string toOwned<std::string, const char*>(const char* const& r) { return r ? r : ""; }
template <>
inline std::vector<std::string> toOwned<std::vector<std::string>, std::vector<const char*>>(
    const std::vector<const char*>& r)
{
    return std::vector<std::string>(r.begin(), r.end());
}

template <auto Op> struct DeferTraits;
template <class... A, void (*Op)(const A&...)> struct DeferTraits<Op> {
    using Read = std::tuple<int, typename ScriptForm<std::decay_t<A>>::type...>;
    using Owned = std::tuple<std::decay_t<A>...>;
    template <size_t... I> static Owned own(const Read& r, std::index_sequence<I...>)
    {
        return Owned(toOwned<std::tuple_element_t<I, Owned>>(std::get<I + 1>(r))...);
    }
};

// Makes the task of a deferred command: delay in ms first, then the operation's arguments.
template <auto Op> int deferStub(lua_State* L, const char* name)
{
    using Traits = DeferTraits<Op>;
    return quiraGuardedCall(L, name, [L]() -> int {
        typename Traits::Read read;
        QuiraInputStack in(L);
        readAll(in, read);
        auto owned = Traits::own(read, std::make_index_sequence<std::tuple_size<typename Traits::Owned>::value>());
        float delay = static_cast<float>(std::get<0>(read)) / KDTIME_PRECISION;
        DelayTaskGroupManage::getInstance()->queueTask(new CommandTask<Op>(delay, std::move(owned)));
        return 0;
    });
}

} // namespace quira

// `int l_Name(lua_State*)` over `r_Name`; the Lua name is the literal, so no upvalues.
#define QUIRA_API(Name)                                                                                           \
    int l_##Name(lua_State* L) { return quira::callStub<&r_##Name>(L, #Name); }
// `int l_Name(lua_State*)` queueing a task that runs `op_Name`.
#define QUIRA_DEFERRED(Name)                                                                                      \
    using Name##DelayTask = quira::CommandTask<&op_##Name>;                                                      \
    int l_##Name(lua_State* L) { return quira::deferStub<&op_##Name>(L, #Name); }
