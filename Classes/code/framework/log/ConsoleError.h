#pragma once
// A failure the library writes on the standard error stream by itself (a bind
// refused, a script error): there while the log echoes, as the host asked at
// its start (or while there is no log to take it); with the echo off, in the
// log instead, so that a host that asked for no echo gets nothing of the
// library on its stderr.
namespace Tarvik {

// `line` is the whole text, its cause included (nothing is added to it).
// `logged`: the line is in the log already, so with the echo off nothing more is written.
void consoleError(const char* line, bool logged = false);

}  // namespace Tarvik
