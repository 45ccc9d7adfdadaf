/*
 * Hands openHistory an opener whose job fails and checks that the caller still gets a successful
 * job holding an in-memory store, while the error text ends up in a captured log line.
 */
#include "startup/platform_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/job_wait.h"
#include "data/memory_history_store.h"

namespace pelu {
namespace {

TEST(OpenHistoryTest, AnUnopenableStoreFallsBackToMemoryWithALogLine) {
  ErrorCapture capture;
  auto job = openHistory([] { return Job<std::shared_ptr<HistoryStore>>::fromError("disk gone"); });
  ASSERT_TRUE(waitForJob(job));
  ASSERT_TRUE(job.isOk());
  EXPECT_NE(dynamic_cast<MemoryHistoryStore*>(job.value().get()), nullptr);
  EXPECT_THAT(capture.lines(), ::testing::Contains("History store unavailable, using memory: disk gone"));
}

}  // namespace
}  // namespace pelu
