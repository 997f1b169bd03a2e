#pragma once
// Script API tests over the modules: card tables written by the table writer,
// the recording seams the module handlers are fed through, and the table
// services of the kind the test names, set for the run and cleared after it.
#include <memory>

#include "ApiTest.h"
#include "config/ConfigHost.h"
#include "modules/support/CardTables.h"
#include "modules/support/ModuleFixture.h"

template <class Services> class ModuleApiTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        tables.reset(new modtest::CardTableFolder());
        seams.reset(new modtest::RecordingFixture());
        Config::setServices(&services);
    }
    void TearDown() override
    {
        Config::setServices(nullptr);
        seams.reset();
        tables.reset();
        ApiTest::TearDown();
    }

    std::unique_ptr<modtest::CardTableFolder> tables;
    std::unique_ptr<modtest::RecordingFixture> seams;
    Services services;
};
