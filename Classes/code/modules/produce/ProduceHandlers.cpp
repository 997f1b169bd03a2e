// Gateway answers of the production module, registered in the order the
// module lists them.
#include <string>

#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "framework/stream/StreamFields.h"
#include "modules/frame/ProtoIds.h"
#include "modules/tutorial/Novice_Set.h"
#include "modules/produce/Produce_Set.h"
#include "script/api/CommonLog.h"

namespace {

using Tarvik::Message;
using Tarvik::Session;

// The trace of an answer: its text and the code in decimal.
void trace(const char* text, uint16_t code)
{
    // p points into line, so line has to live until r_CommonLog returns. A code of 0 gives a trace
    // ending in "code=0".
    std::string line = std::string(text) + std::to_string(code);
    const char* p = line.c_str();
    r_CommonLog(nullptr, p);
}

Produce_Set* produce()
{
    return Produce_Set::getInstance();
}

bool onLineUpdated(Session*, Message& message)
{
    std::vector<Proto::ProduceLineStatus> lines;
    message >> lines;
    // The whole batch goes over in one call, so the city receives one combined report per message.
    produce()->Produce_Set_ZC_produceLineUpdated(lines);
    return true;
}

bool onLineRemoved(Session*, Message& message)
{
    std::vector<Proto::ProduceRulePair> pairs;
    message >> pairs;
    produce()->Produce_Set_ZC_produceLineRemoved(pairs);
    return true;
}

bool onLineComplete(Session*, Message& message)
{
    // Decoded but not passed on: the completion handler only sets flags, and the rule is learned
    // from the removal handled by onLineRemoved.
    Proto::ProduceRulePair unused;
    message >> unused;
    produce()->Produce_Set_ZC_produceLineComplete_Ntf();
    return true;
}

// Only a trace; the lines themselves enter the module through onLineUpdated.
bool onLoadProduceLine(Session*, Message&)
{
    const char* text = "P_ZC_LoadProduceLine_Ack over";
    r_CommonLog(nullptr, text);
    return true;
}

bool onCreate(Session*, Message& message)
{
    uint16_t code = 0;
    message >> code;
    trace("P_ZC_CreateProduceProcess_Ack,code=", code);
    // Only code 0 tells the tutorial that a line was made; a refusal ends with the trace.
    if (code == 0) Novice_Set::getInstance()->Novice_Set_createProduceLineSucceed();
    return true;
}

// For answers that need nothing beyond a trace. Text is a template argument, so the instances
// share this body yet each stays a plain function pointer for the table.
template <const char* Text> bool onCodeOnly(Session*, Message& message)
{
    uint16_t code = 0;
    message >> code;
    trace(Text, code);
    return true;
}

bool onComplete(Session*, Message& message)
{
    uint16_t code = 0;
    Proto::ProduceRulePair pair;
    message >> code >> pair;
    trace("P_ZC_CompleteProduceProcess_Ack,code=", code);
    // The code goes along with the pair because the module drops the pending completion only on
    // success.
    produce()->Produce_Set_ZC_CompleteProduceProcess_Ack(code, pair);
    return true;
}

bool onGoodsData(Session*, Message& message)
{
    uint16_t code = 0;
    Tarvik::String<129> goods;
    message >> code >> goods;
    trace("P_GC_GoodsData_Ack,code=", code);
    // goods is a local, so the pointer is good only during this call; a receiver that keeps the
    // text has to copy it.
    produce()->Produce_Set_GC_P_GC_GoodsData_Ack(code, goods.c_str());
    return true;
}

// Named arrays with static storage, because a string literal cannot itself be a template argument.
constexpr char CancelText[] = "P_ZC_CancelProduceProcess_Ack,code=";
constexpr char AccelerateText[] = "P_ZC_AccelerateProduceProcess_Ack,code=";

using namespace Proto;

const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {ZC_PRODUCELINEUPDATED_NTF, &onLineUpdated},
    {ZC_PRODUCELINEREMOVED_NTF, &onLineRemoved},
    {ZC_PRODUCELINECOMPLETE_NTF, &onLineComplete},
    {ZC_LOADPRODUCELINE_ACK, &onLoadProduceLine},
    {ZC_CREATEPRODUCEPROCESS_ACK, &onCreate},
    {ZC_CANCELPRODUCEPROCESS_ACK, &onCodeOnly<CancelText>},
    {ZC_ACCELERATEPRODUCEPROCESS_ACK, &onCodeOnly<AccelerateText>},
    {ZC_COMPLETEPRODUCEPROCESS_ACK, &onComplete},
    {GC_GOODSDATA_ACK, &onGoodsData},
};

} // namespace
