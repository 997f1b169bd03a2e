// datdump: prints a config table, one JSON line per record in file order.
//
//   datdump [--names] FILE.dat
//
// Each line is an array of the record's field values in file order (numbers
// as numbers, texts as strings, vectors and nested records as arrays); with
// --names, objects keyed by field name. The table is named by the file name.
// A damaged table prints the records before the damage, then the loader's
// error on stderr, and exits with 1.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "TableJson.h"
#include "config/catalogue.h"

int main(int argc, char** argv)
{
    bool names = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--names") names = true;
        else if (path.empty()) path = a;
        else path.clear(), i = argc;
    }
    if (path.empty()) {
        std::cerr << "usage: datdump [--names] FILE.dat\n";
        return 2;
    }
    const Config::TableCodec* codec = Config::findTableCodec(path);
    if (!codec) {
        std::cerr << "datdump: unknown table \"" << path << "\"\n";
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "datdump: \"" << path << "\": Can't open file\n";
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
