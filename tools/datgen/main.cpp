// datgen: writes a config table (.dat) from its readable description.
//
//   datgen [--table NAME] INPUT OUTPUT.dat
//
// INPUT holds one record per line as JSON, either an array of the record's
// field values in file order or an object keyed by field name (what datdump
// prints). Empty lines and lines starting with '#' are skipped. The table is
// named by the output file name unless --table names it. "-" reads stdin.
// OUTPUT is replaced only by a whole table: on any failure, or when stopped by
// SIGINT or SIGTERM, it is left as it was and no temporary file remains. An
// OUTPUT that exists must be a regular file (or a link to one): a FIFO or a
// device is refused, not replaced.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "TableJson.h"
#include "TableName.h"
#include "TableSamples.h"
#include "config/catalogue.h"
#include "config/codec/WriteArchive.h"
#include "tools/common/ToolCommandLine.h"
#include "tools/common/WholeFile.h"

int main(int argc, char** argv)
{
    CLI::App app("Writes a config table (.dat) from its readable rows.", "datgen");
    std::string table, input, output;
    app.add_option("--table", table, "the table's name (default: OUTPUT's file name)")
        ->check(Config::Codec::TableName)
        ->type_name("NAME");
    app.add_option("INPUT", input, "the rows, one JSON value per line (- reads stdin)")
        ->required()
        ->check(CLI::Validator(
            [](std::string& path) { return path == "-" ? std::string() : CLI::ExistingFile(path); }, ""))
        ->type_name("FILE");
    app.add_option("OUTPUT", output, "the table file to write")->required()->check(tools::WritableFilePath)->type_name("FILE");
    if (auto status = tools::parseCommandLine(app, argc, argv)) return *status;
    if (table.empty()) table = output;
    const Config::TableCodec* codec = Config::findTableCodec(table);
    if (!codec) {
        std::cerr << "datgen: OUTPUT: unknown table \"" << table << "\" (name it with --table)\n";
        return 2;
    }

    std::ifstream file;
    std::istream* in = &std::cin;
    if (input != "-") {
        file.open(input);
        if (!file) {
            std::cerr << "datgen: " << input << ": " << std::strerror(errno) << "\n";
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
    if (int failed = tools::writeWholeFile(output, bytes.data(), bytes.size(), tools::userFileMode(),
                                           tools::ExistingFile::Replace)) {
        std::cerr << "datgen: cannot write " << output << ": " << std::strerror(failed) << "\n";
        return 1;
    }
    return 0;
}
