/*
 * Asks for the production lines and holds the black-market goods as an undecoded blob, which each
 * new blob replaces and init empties.
 */
#pragma once
// Production lines and the black-market goods.
#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"

class Produce_Set : public Tarvik::Singleton<Produce_Set> {
public:
    void init() { m_blackMarketGoods.clear(); }
    void update(float) {}

    void Produce_Set_CZ_loadProduceLine_Req();
    void Produce_Set_SetBlackMarketGoods(const Tarvik::TinyBinary& blob) { m_blackMarketGoods = blob; }
    const Tarvik::TinyBinary& getBlackMarketGoods() const { return m_blackMarketGoods; }

private:
    Tarvik::TinyBinary m_blackMarketGoods;
};
