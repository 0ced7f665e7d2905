// The test programs' server: started once before the first test and stopped after the last.
#include <gtest/gtest.h>

#include "mariadb_server.h"

namespace lumtrex_test {

namespace {

MariaDbServer gServer;

class MariaDbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(gServer.Start()) << gServer.Error(); }
  void TearDown() override { gServer.Stop(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MariaDbEnvironment);

}  // namespace

MariaDbServer& Server() {
  return gServer;
}

}  // namespace lumtrex_test
