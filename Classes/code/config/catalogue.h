#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Config {
namespace Codec {
class FieldSink;
class FieldSource;
} // namespace Codec
} // namespace Config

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

// What the table tools need of one table: its file name and its records as
// field streams, driven by the same field lists. The readable JSON form is
// the tools' own (tools/tablejson).
struct TableCodec {
    std::string fileName;
    // Decodes a whole table in file order (duplicates included) into the
    // sink; false with the loader's error text on bad data, after the records
    // before the damage.
    std::function<bool(const std::vector<char>& bytes, Codec::FieldSink& sink, std::string& error)> dump;
    // Encodes every record of the source; throws what the source throws on
    // bad input, or Codec::WriteError.
    std::function<std::string(Codec::FieldSource& source)> generate;
    // The record's field forms in file order, e.g. "u32 str u32 vec<u32>".
    std::function<std::string()> signature;
    // The records the table's reader holds now, in its order, into the sink
    // (none before the reader exists).
    std::function<void(Codec::FieldSink& sink)> dumpLoaded;
};

const std::vector<TableCodec>& tableCodecs();
// By file name, with or without the ".dat" extension and any folder; null when unknown.
const TableCodec* findTableCodec(const std::string& name);

} // namespace Config
