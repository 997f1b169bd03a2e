/*
 * Checks particle emission and the lookup of particle effects by name, using a plist written by
 * the fixture. The first test steps a particle system by hand and compares start and drawn
 * positions while the emitter moves and is scaled. The second goes through the particles table to
 * a holder node and looks at the quad system and batch inside it.
 */
#include "UITables.h"

#include "ui/widgets/JXParticleSystem.h"

using namespace uitest;
using engine::Point;

namespace {
// Ten particles with a life of one second give ten emissions a second. With speed and gravity at
// zero a particle stays where it was born, so its position tells where the emitter was at that
// time.
const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>maxParticles</key><integer>10</integer>
 <key>particleLifespan</key><real>1.0</real>
 <key>duration</key><real>-1</real>
 <key>emitterType</key><integer>0</integer>
 <key>angle</key><real>90</real>
 <key>speed</key><real>0</real>
 <key>gravityx</key><real>0</real><key>gravityy</key><real>0</real>
 <key>startParticleSize</key><real>8</real>
 <key>startColorAlpha</key><real>1</real>
 <key>textureFileName</key><string>spark.png</string>
</dict></plist>)";

class Particles : public UITablesTest {
protected:
    void SetUp() override
    {
        UITablesTest::SetUp();
        tmp.write("Particles/fire01.plist", kPlist);
        // The plist names its texture without a folder, so the picture is put both beside the
        // plist and at the top.
        tmp.write("Particles/spark.png", pngHeader(8, 8));
        tmp.write("spark.png", pngHeader(8, 8));
    }
};
} // namespace

TEST_F(Particles, AMovingEmitterLeavesAnEvenTrailFromTheSecondUpdateOn)
{
    JXParticleSystemQuad* p = JXParticleSystemQuad::create("Particles/fire01.plist");
    ASSERT_NE(p, nullptr);
    p->update(0.5f);
    EXPECT_TRUE(p->isStarted());
    EXPECT_EQ(p->getParticleCount(), 0u); // the first update only starts
    p->setPosition(Point(100, 0));
    // 0.51 s at one particle per 0.1 s gives five; the extra 0.01 keeps rounding from losing the
    // last one. The move from 0 to 100 is spread over them, so particle k starts at 100 x k / 5:
    // 0, 20, 40, 60, 80.
    p->update(0.51f);
    ASSERT_EQ(p->getParticleCount(), 5u);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(p->particles()[k].startPos.x, 20.0f * k, 1e-3) << k;
    // Drawn where they were emitted, relative to the node, divided by its total scale.
    ASSERT_EQ(p->drawnPositions().size(), 5u);
    EXPECT_NEAR(p->drawnPositions()[0].x, 0.0f, 1e-3);
    EXPECT_NEAR(p->drawnPositions()[4].x, 80.0f, 1e-3);
    p->setScale(2);
    // A step of zero time recomputes the drawn positions without emitting or ageing anything: 80 /
    // 2 = 40.
    p->update(0.0f);
    EXPECT_NEAR(p->drawnPositions()[4].x, 40.0f, 1e-3);

    EXPECT_EQ(JXParticleSystemQuad::create("Particles/none.plist"), nullptr);
}

TEST_F(Particles, TheHolderComesFromTheParticlesTable)
{
    // The table maps a name to a plist file given without folder or extension. A file value that
    // climbs out with "../" gives no holder, just like an unknown name.
    table("ParticlesInfo.dat", R"(
{"id":1,"name":"fire","file":"fire01"}
{"id":2,"name":"bad","file":"../fire01"}
)");
    JXParticleSystemNode* n = CreateTempParticleSystem("fire");
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->getJXParticleSystemQuad(), nullptr);
    EXPECT_EQ(n->getJXParticleSystemQuad()->getParent(), n);
    // With automatic removal on, a finished system would take itself out of the holder, which
    // still hands it out through its getter.
    EXPECT_FALSE(n->getJXParticleSystemQuad()->isAutoRemoveOnFinish());
    ASSERT_NE(n->getBatch(), nullptr);
    EXPECT_EQ(n->getBatch()->getCapacity(), 500u);
    EXPECT_EQ(CreateTempParticleSystem("bad"), nullptr);
    EXPECT_EQ(CreateTempParticleSystem("none"), nullptr);
}
