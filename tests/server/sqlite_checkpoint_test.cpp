// The SQLite writer leaves the checkpoints of large commits to a thread of its own: the log still reaches the
// file while the writer goes on, every row stays readable throughout, and a close leaves no log behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "server/SqliteCheckpointer.h"
#include "server/Storage.h"
#include "support/TempDir.h"

namespace {

std::string Body(int n) {
    std::string text = "text=|Android8|English|1|dev" + std::to_string(n);
    for (int i = 1; i <= 31; ++i) text += "|" + std::to_string(i);
    text += "|";
    for (int r = 1; r <= 300; ++r) text += "@" + std::to_string(r) + ",50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#";
    return text;
}

int64_t Count(server::Storage& s) { return std::stoll(*s.Exec("SELECT count(*) FROM uploads").rows.at(0).at(0)); }

TEST(SqliteCheckpointTest, TheLogReachesTheFileWhileTheWriterGoesOn) {
    test::TempDir dir;
    const std::string path = dir.file("server.db");
    std::string error;
    std::unique_ptr<server::Storage> writer = server::Storage::Open(path, error);
    ASSERT_TRUE(writer) << error;
    ASSERT_TRUE(writer->Migrate().ok);
    const uintmax_t empty = std::filesystem::file_size(path);

    // Each body fills three pages or more: commits large enough to leave checkpoints to the thread, and
    // past the mark in all.
    const int perCommit = server::SqliteCheckpointer::kLargeCommitFrames / 2;
    const int batches = 3 * server::SqliteCheckpointer::kFrames / perCommit;
    int n = 0;
    for (int b = 0; b < batches; ++b) {
        server::WriteBatch batch;
        for (int i = 0; i < perCommit; ++i, ++n) batch.uploads.push_back({1000 + n, "10.0.0.1", Body(n)});
        ASSERT_TRUE(writer->Commit(batch, nullptr, error)) << error;
    }
    // Copied back by the other thread, not by a close: the writer is still open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::file_size(path) < empty + 1000000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(std::filesystem::file_size(path), empty + 1000000);

    std::unique_ptr<server::Storage> reader = server::Storage::Open(path, error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(Count(*reader), n);
    EXPECT_EQ(reader->Upload(n)->body, Body(n - 1));
    reader.reset();
    writer.reset();
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));

    writer = server::Storage::Open(path, error);
    ASSERT_TRUE(writer) << error;
    EXPECT_EQ(Count(*writer), n);
}

}  // namespace
