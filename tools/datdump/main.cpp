// datdump: prints a config table, one JSON line per record in file order.
//
//   datdump [--names] [--table NAME] FILE.dat
//
// Each line is an array of the record's field values in file order (numbers
// as numbers, texts as strings, vectors and nested records as arrays); with
// --names, objects keyed by field name. The table is named by the file name
// unless --table names it (as datgen's --table wrote it).
// A damaged table prints the records before the damage, then the loader's
// error on stderr, and exits with 1. Reals that JSON cannot hold (NaN and the
// infinities) print as texts: "inf", "-inf", and "nan:0xXXXXXXXX" giving the
// value's 32 bits in hexadecimal; datgen reads them back to the same bits.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "TableJson.h"
#include "TableName.h"
#include "config/catalogue.h"
#include "tools/common/ToolCommandLine.h"

int main(int argc, char** argv)
{
    CLI::App app("Prints a config table, one JSON line per record.", "datdump");
    bool names = false;
    std::string table, path;
    app.add_flag("--names", names, "print records as objects keyed by field name");
    app.add_option("--table", table, "the table's name (default: FILE's file name)")
        ->check(Config::Codec::TableName)
        ->type_name("NAME");
    app.add_option("FILE", path, "the table (.dat)")
        ->required()
        ->check(CLI::ExistingFile)
        ->type_name("FILE");
    if (auto status = tools::parseCommandLine(app, argc, argv)) return *status;
    const Config::TableCodec* codec = Config::findTableCodec(table.empty() ? path : table);
    if (!codec) {
        std::cerr << "datdump: FILE: unknown table \"" << path << "\" (name it with --table)\n";
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "datdump: \"" << path << "\": Can't open file: " << std::strerror(errno) << "\n";
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::cerr << "datdump: \"" << path << "\": read error\n";
        return 1;
    }
    std::vector<Config::Codec::Json> records;
    std::string error;
    bool ok = Config::Codec::dumpTable(*codec, bytes, names, records, error);
    for (const auto& r : records) std::cout << Config::Codec::dumpJson(r) << "\n";
    if (!ok) {
        std::cerr << "datdump: " << error << "\n";
        return 1;
    }
    return 0;
}
