// A fixture for the host bridge's tests: each starts and ends with no host registered and the bridge's flags reset.
#pragma once

#include <gtest/gtest.h>

#include "Common/HostBridge.h"

namespace test {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostRegistry::instance().clear();
        resetAdBannerFlag();
        setShareDone(false);
    }
    void TearDown() override { HostRegistry::instance().clear(); }
};

}  // namespace test
