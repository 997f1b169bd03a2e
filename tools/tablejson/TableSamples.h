#pragma once
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "TableJson.h"

// Tables written from readable rows: one JSON record a line, empty lines and
// lines starting with '#' skipped (the form datgen reads).
namespace Config {
namespace Codec {

// False with "LINE: what" in error at the first line that is no JSON.
bool readTableRows(std::istream& in, std::vector<Json>& rows, std::string& error);

// Every table of the catalogue, written from its sample rows
// (<samplesDir>/<Table>.txt), in catalogue order; the table files that have no
// sample rows are named in withoutSamples. Throws what the codecs and the JSON
// reader throw on bad rows.
struct TableSet {
    std::vector<std::pair<const TableCodec*, std::string>> tables; // codec, file bytes
    std::vector<std::string> withoutSamples;
    size_t bytes() const;
};
TableSet sampleTableSet(const std::string& samplesDir);

} // namespace Codec
} // namespace Config
