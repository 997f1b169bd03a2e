/*
 * Gives the send functions one shared signature, so direct calls and delayed tasks can treat a
 * target as an interchangeable value.
 */
#pragma once
// The six targets of cross-space messages.
#include <map>
#include <string>
#include <vector>

#include "framework/stream/TinyBinary.h"

// Parameters keyed by name: a name occurs once, and iteration runs in name order.
typedef std::map<std::string, Tarvik::TinyBinary> QuiraParamMap;
// Serves as a template parameter type, so a new target must match it exactly.
typedef void (*QuiraMessageTarget)(int eventId, const std::vector<Tarvik::TinyBinary>& values,
                                   const QuiraParamMap& params);

void quiraSendToUI(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params);
void quiraSendToCard(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params);
void quiraSendToCity(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params);
void quiraSendToLogin(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params);
void quiraSendToScrambleChallenge(int eventId, const std::vector<Tarvik::TinyBinary>& values,
                                  const QuiraParamMap& params);
void quiraSendToCompetitionEffect(int eventId, const std::vector<Tarvik::TinyBinary>& values,
                                  const QuiraParamMap& params);

