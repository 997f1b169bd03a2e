#pragma once
// The --table option of the table tools: a table's file name (with or without
// ".dat"; a folder before it is ignored), for a file not named as its table.
#include <string>

#include <CLI/CLI.hpp>

#include "config/catalogue.h"

namespace Config {
namespace Codec {

inline const CLI::Validator TableName(
    [](std::string& name) -> std::string {
        return findTableCodec(name) ? std::string() : "unknown table \"" + name + "\"";
    },
    "");

} // namespace Codec
} // namespace Config
