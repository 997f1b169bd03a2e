// The table from server result codes to the text keys the scripts show.
#include "modules/frame/ResultCodes.h"

#include <map>

namespace {

// Turns a result code into a text key by searching a table built once; a code without an entry
// gets a key made from its number, so the caller receives a non-empty text either way. The table
// mixes plain negative codes with named constants in one int key space.
const std::map<int, const char*>& nameTable()
{
    // Filled on the first call and then shared. Keys are unique in a map, so two constants with
    // the same value would silently leave one entry.
    static const std::map<int, const char*> table = {
        {Proto::ERROR_OK, "result_success"},
        {-2, "error_tarvik_remote"},
        {-9, "error_tarvik_remote"},
        {-16, "error_tarvik_host"},
        {-17, "error_tarvik_timeout"},
        {-15, "error_tarvik_netblock"},
        {Proto::ERROR_CONFIG, "error_proto_config"},
        {Proto::ERROR_USERORPASS, "error_proto_userpass"},
        {Proto::ERROR_CLOSED, "error_proto_closed"},
        {Proto::ERROR_FULL, "error_proto_full"},
        {Proto::ERROR_ZONE, "error_proto_zone"},
        {Proto::ERROR_DUPLICATE, "error_proto_duplicate"},
        {Proto::ERROR_REPEAT, "error_proto_repeat"},
        {Proto::ERROR_ALREADY, "error_proto_already"},
        {Proto::ERROR_INSUFFICIENCY, "error_proto_insufficiency"},
        {Proto::ERROR_IDENTIFY, "error_proto_identify"},
        {Proto::ERROR_MATCHING, "error_proto_matching"},
        {Proto::ERROR_ONLINE, "error_proto_online"},
        {Proto::ERROR_TOWN, "error_proto_town"},
        {Proto::ERROR_FORMAT, "error_proto_format"},
        {Proto::ERROR_EXPIRED, "error_proto_expired"},
        {RESULT_SYSTEM_RELEASE_CHANGED, "error_custom_system_release"},
    };
    return table;
}

} // namespace

std::string resultCodeKey(int code)
{
    auto it = nameTable().find(code);
    if (it != nameTable().end())
        return it->second;
    // The sign is kept: an unlisted -500 gives "unknown_error_-500".
    return "unknown_error_" + std::to_string(code);
}
