// datgen: writes a config table (.dat) from its readable description.
//
//   datgen [--table NAME] INPUT OUTPUT.dat
//
// INPUT holds one record per line as JSON, either an array of the record's
// field values in file order or an object keyed by field name (what datdump
// prints). Empty lines and lines starting with '#' are skipped. The table is
// named by the output file name unless --table names it. "-" reads stdin.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "TableJson.h"
#include "TableSamples.h"
#include "config/catalogue.h"
#include "config/codec/WriteArchive.h"

namespace {

int usage()
{
    std::cerr << "usage: datgen [--table NAME] INPUT OUTPUT.dat\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string table, input, output;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--table" && i + 1 < argc) table = argv[++i];
        else if (input.empty()) input = a;
        else if (output.empty()) output = a;
        else return usage();
    }
    if (input.empty() || output.empty()) return usage();
    if (table.empty()) table = output;
    const Config::TableCodec* codec = Config::findTableCodec(table);
    if (!codec) {
        std::cerr << "datgen: unknown table \"" << table << "\"\n";
        return 1;
    }

    std::ifstream file;
    std::istream* in = &std::cin;
    if (input != "-") {
        file.open(input);
        if (!file) {
            std::cerr << "datgen: cannot read " << input << "\n";
            return 1;
        }
        in = &file;
    }

    std::vector<Config::Codec::Json> records;
    std::string error;
    if (!Config::Codec::readTableRows(*in, records, error)) {
        std::cerr << "datgen: " << input << ":" << error << "\n";
        return 1;
    }

    std::string bytes;
    try {
        bytes = Config::Codec::generateTable(*codec, records);
    } catch (const std::exception& e) {
        std::cerr << "datgen: " << codec->fileName << ": " << e.what() << "\n";
        return 1;
    }
    std::ofstream out(output, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        std::cerr << "datgen: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
