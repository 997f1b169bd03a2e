#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/items.h"

namespace Config {

struct CompetitionBinaryContent;
class FormulaSpace;

// What the tables need of the engine's file utilities and message box. The
// shell installs an adapter over the engine at start-up; tests install fakes.
class ConfigHost {
public:
    virtual ~ConfigHost() = default;
    // Full path of a resource-relative name through the search paths; the
    // name itself when no search path holds it.
    virtual std::string fullPathForFilename(const std::string& relative) = 0;
    // Whole content of a resource-relative name, packaged resources included;
    // false when there is nothing to read.
    virtual bool getFileData(const std::string& relative, std::vector<char>& out) = 0;
    // Whether a full path names a resource inside the application package
    // (before the install, the tables are there), which only getFileData
    // reads, rather than a file on disk.
    virtual bool isPackaged(const std::string& /*fullPath*/) { return false; }
    virtual void messageBox(const std::string& text, const std::string& title) = 0;
};

// The installed host; a plain-file fallback (names used as given, boxes
// logged) until one is installed. Passing nullptr restores the fallback.
ConfigHost& configHost();
void setConfigHost(ConfigHost* host);

// What the tables need of the layers above them (script formulas, game
// modules). Each entry's base form is the answer when nothing is wired: the
// formula fails, the rob writes nothing, no card appearance can be computed,
// and the player checks answer as for a player holding nothing.
// StartupWiring installs the real ones; tests install fakes.
class Services {
public:
    virtual ~Services() = default;
    // The fund exchange formula: out = 0 and out2 = d first, then the
    // formula's two results; false when it cannot run.
    virtual bool fundExchange(int a, int b, int c, int value, int d, int& out, int& out2);
    // The reputation that robbing the current raid target in a phase wins.
    virtual void robReputation(uint32_t phase, int& amount, int& second);
    // The appearance id of a card at a phase; -1 when it cannot be computed.
    virtual int cardGenerationUnitAppearance(int card, int phase);
    // The demands that do not hold now, in input order. Unwired: every demand.
    virtual std::vector<DemandItem> Property_Set_checkFailedDemands(const std::vector<DemandItem>& demands);
    // Costs summed per key (kinds 0 and 1), then those that cannot be paid now,
    // in key order. Unwired: every summed cost.
    virtual std::vector<ConsumeItem> Property_Set_checkFailedConsumes(const std::vector<ConsumeItem>& costs);
    // The amount of that fund the role holds now. Unwired: 0.
    virtual int Property_Set_getRoleFund(int fund);
    // The formula space as it stands now (looked up at each call); null when
    // there is none. Unwired: none.
    virtual FormulaSpace* formulaSpace();
    // The battle module's server parameter of a skill at a level: true with
    // a copy of the picked level's first content. Unwired: false.
    virtual bool skillServerParamContent(int skill, int param, int level, CompetitionBinaryContent& out);
};

// The formula space's "evaluate__value" over one chunk of Lua statements.
// Both forms answer the space's own codes: 0 success, 2 a Lua error, 3 a
// result of the wrong type.
class FormulaSpace {
public:
    // A simple result: nil, a number (booleans as 0 or 1) or a copied text.
    struct Value {
        enum Type { NIL = 0, NUMBER = 2, TEXT = 3 };
        int type = NIL;
        double number = 0;
        std::string text;
    };
    virtual ~FormulaSpace() = default;
    virtual int evaluateNumber(const std::string& chunk, double& out) = 0;
    virtual int evaluateSimple(const std::string& chunk, Value& out) = 0;
};

// The installed services; the not-wired answers until one is installed.
// Passing nullptr restores them.
Services& services();
void setServices(Services* services);

} // namespace Config
