// Reading a table's one-record-a-line JSON rows, and writing every catalogue table that
// has sample rows into one table set.
#include "TableSamples.h"

#include <fstream>
#include <stdexcept>

namespace Config {
namespace Codec {

bool readTableRows(std::istream& in, std::vector<Json>& rows, std::string& error)
{
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        try {
            rows.push_back(parseJson(line));
        } catch (const std::exception& e) {
            error = std::to_string(lineNo) + ": " + e.what();
            return false;
        }
    }
    // A read that failed part way must not pass for the end of the rows.
    if (in.bad()) {
        error = " read error";
        return false;
    }
    return true;
}

size_t TableSet::bytes() const
{
    size_t n = 0;
    for (const auto& t : tables) n += t.second.size();
    return n;
}

TableSet sampleTableSet(const std::string& samplesDir)
{
    TableSet set;
    for (const TableCodec& codec : tableCodecs()) {
        std::string base = codec.fileName.substr(0, codec.fileName.size() - 4);
        std::ifstream in(samplesDir + "/" + base + ".txt");
        if (!in) {
            set.withoutSamples.push_back(codec.fileName);
            continue;
        }
        std::vector<Json> rows;
        std::string error;
        if (!readTableRows(in, rows, error)) throw std::runtime_error(base + ".txt:" + error);
        set.tables.emplace_back(&codec, generateTable(codec, rows));
    }
    return set;
}

} // namespace Codec
} // namespace Config
