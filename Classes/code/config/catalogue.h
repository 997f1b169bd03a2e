#pragma once
#include <functional>
#include <string>
#include <vector>

#include "config/codec/Json.h"

namespace Tarvik {
class ModuleCatalogue;
}

namespace Config {

// Puts every table reader into the module catalogue in the creation order
// the tables rely on: the string table, client show and default layer
// readers first (before the gateway session), the rest after the log.
void provideConfigReaders(Tarvik::ModuleCatalogue& catalogue);
// Creates the readers alone, in the same order (tools and tests).
void createConfigReaders();
// Reader class names in creation order.
std::vector<std::string> configReaderOrder();

// What the table tools need of one table: its file name and its records in
// and out of the readable JSON form, driven by the same field lists.
struct TableCodec {
    std::string fileName;
    // Decodes a whole table in file order (duplicates included); false with
    // the loader's error text on bad data.
    std::function<bool(const std::vector<char>& bytes, bool names, std::vector<Codec::Json>& out, std::string& error)>
        dump;
    // Encodes records; throws Codec::JsonError or Codec::WriteError on bad input.
    std::function<std::string(const std::vector<Codec::Json>& records)> generate;
    // The record's field forms in file order, e.g. "u32 str u32 vec<u32>".
    std::function<std::string()> signature;
};

const std::vector<TableCodec>& tableCodecs();
// By file name, with or without the ".dat" extension and any folder; null when unknown.
const TableCodec* findTableCodec(const std::string& name);

} // namespace Config
