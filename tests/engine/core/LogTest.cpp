/*
 * Drives the process-wide log from both ends: lines go in through Log::Write and are observed by
 * lambdas registered with AddSink or by a LogCapture, which gathers lines for as long as it lives.
 * The sink list and the stderr switch outlive a single test, so each test takes its sinks out
 * again and the fixture restores stderr output afterwards.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace lb {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetStderr(false); }
    void TearDown() override { Log::SetStderr(true); }
};

TEST_F(LogTest, LinesReachEverySinkAsWritten) {
    std::vector<std::string> a, b;
    // The lambda refers to a local vector, so the sink has to be gone before the test returns; a
    // later write would otherwise touch a dead object.
    const int ia = Log::AddSink([&](const std::string& l) { a.push_back(l); });
    const int ib = Log::AddSink([&](const std::string& l) { b.push_back(l); });
    EXPECT_NE(ia, ib);
    Log::Write("door: locked");
    Log::Write("");
    Log::RemoveSink(ia);
    Log::RemoveSink(ib);
    EXPECT_EQ(a, (std::vector<std::string>{"door: locked", ""}));
    EXPECT_EQ(b, a);
}

TEST_F(LogTest, RemovedSinkHearsNothingMore) {
    std::vector<std::string> kept, removed;
    const int ik = Log::AddSink([&](const std::string& l) { kept.push_back(l); });
    const int ir = Log::AddSink([&](const std::string& l) { removed.push_back(l); });
    Log::Write("one");
    Log::RemoveSink(ir);
    Log::RemoveSink(ir);      // twice is harmless
    Log::RemoveSink(-12345);  // so is an id never given
    Log::Write("two");
    Log::RemoveSink(ik);
    EXPECT_EQ(kept, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(removed, (std::vector<std::string>{"one"}));
}

TEST_F(LogTest, SinkMayRemoveItselfOrAddAnotherWhileWriting) {
    int selfCalls = 0, addedCalls = 0, addedId = 0;
    int selfId = 0;
    // selfId is captured by reference because AddSink returns the id only after the lambda has
    // been made; by the first Write it holds the real value. "first" then leaves selfCalls at 1
    // and addedCalls at 0, and "second" reaches only the new sink.
    selfId = Log::AddSink([&](const std::string&) {
        ++selfCalls;
        Log::RemoveSink(selfId);
        addedId = Log::AddSink([&](const std::string&) { ++addedCalls; });
    });
    Log::Write("first");
    Log::Write("second");
    Log::RemoveSink(addedId);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(addedCalls, 1) << "a sink added during a write hears the next line";
}

TEST_F(LogTest, CaptureCountsWholeLinesAndFindsParts) {
    LogCapture cap;
    Log::Write("bell: ring");
    Log::Write("bell: ring");
    Log::Write("bell: ring twice");
    EXPECT_EQ(cap.Lines().size(), 3u);
    EXPECT_EQ(cap.Count("bell: ring"), 2u);
    EXPECT_EQ(cap.Count("bell"), 0u) << "Count matches whole lines only";
    EXPECT_TRUE(cap.Contains("twice"));
    EXPECT_TRUE(cap.Contains("bell: ring"));
    EXPECT_FALSE(cap.Contains("knock"));
    cap.Clear();
    EXPECT_TRUE(cap.Lines().empty());
    EXPECT_FALSE(cap.Contains("bell"));
    Log::Write("after");
    EXPECT_EQ(cap.Count("after"), 1u);
}

TEST_F(LogTest, CaptureStopsWhenItEnds) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Write("both");
        EXPECT_EQ(inner.Count("both"), 1u);
    }
    Log::Write("outer only");  // must not reach the destroyed capture
    EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"both", "outer only"}));
}

TEST_F(LogTest, StderrSinkCanBeSwitched) {
    // SetUp has switched stderr off, so it must come back on before there is output to capture.
    Log::SetStderr(true);
    testing::internal::CaptureStderr();
    Log::Write("to stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");

    Log::SetStderr(false);
    testing::internal::CaptureStderr();
    LogCapture cap;
    Log::Write("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(cap.Count("quiet"), 1u) << "other sinks still hear it";
}

TEST_F(LogTest, WritesFromManyThreadsAllArrive) {
    // Atomic because the sink can run on several writing threads at once.
    std::atomic<int> calls{0};
    const int id = Log::AddSink([&](const std::string&) { calls.fetch_add(1); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) Log::Write("t" + std::to_string(t));
        });
    }
    // Joining comes before RemoveSink, or late lines would be missing from the total of 4 threads
    // times 500 lines.
    for (auto& th : threads) th.join();
    Log::RemoveSink(id);
    EXPECT_EQ(calls.load(), 2000);
}

}  // namespace
}  // namespace lb
