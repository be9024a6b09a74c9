// The dashboards' figures over a database filled by the server's own ingest, on both backends: two devices
// over four days and two odds versions, a duplicate, a body that does not parse, refusals and odds
// requests; every figure checked against its value worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Rules/OddsCodec.h"
#include "operator/Stores.h"
#include "server/Ingest.h"
#include "server/Odds.h"
#include "server/Storage.h"
#include "server/support/Backends.h"
#include "site/Figures.h"

namespace {

using test::Backend;

constexpr int64_t kDay = 86400;
constexpr int64_t kT0 = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr size_t kGiftGold = 22;     // the counter of gold from free-gold claims

struct Round {
    int stake, coins, won, coinValue;
    std::array<int, 5> caught, missed;
};

// An upload as the game writes it: the event, the device, the gift-gold counter, then the rounds.
std::string Body(int event, const std::string& device, int giftGold, const std::vector<Round>& rounds) {
    std::string text = "text=|Android8|English|" + std::to_string(event) + "|" + device;
    for (size_t i = 0; i < 31; ++i) text += "|" + std::to_string(i == kGiftGold ? giftGold : 0);
    text += "|";
    int no = 0;
    for (const Round& r : rounds) {
        int caught = 0;
        for (int g : r.caught) caught += g != 0;
        text += "@" + std::to_string(++no) + "," + std::to_string(1000) + "," + std::to_string(r.stake) + "," +
                std::to_string(r.coins) + "," + std::to_string(caught) + "," + std::to_string(r.won) + "," +
                std::to_string(r.coinValue) + ",";
        for (int g : r.caught) text += std::to_string(g) + "#";
        text += ",";
        for (int g : r.missed) text += std::to_string(g) + "#";
    }
    return text;
}

// Stands in for the simulator: each zone's "return" is its coin value in thousandths, so a figure shows
// which version's tables it came from; counts the versions asked for.
class CoinValuePreviewer : public oper::Previewer {
public:
    std::optional<oper::PreviewReport> Preview(const rules::OddsTables& t) override {
        ++calls;
        oper::PreviewReport r;
        for (int z = 0; z < rules::kZoneCount; ++z) r.returnPerZone[z] = t.beiquData[z][2] / 1000.0;
        return r;
    }
    int calls = 0;
};

std::string AnswerOf(const rules::OddsTables& t) {
    const std::vector<uint8_t> bytes = rules::WriteOddsBytes(t);
    return server::AnswerFromOddsFile(std::string(bytes.begin(), bytes.end()));
}

class FiguresTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string error;
        storage = server::Storage::Open(db.target(), error);
        ASSERT_TRUE(storage) << error;
        ASSERT_TRUE(storage->Migrate().ok);
    }
    test::TestDatabase db{GetParam()};
    std::unique_ptr<server::Storage> storage;
};

TEST_P(FiguresTest, FiguresOfStoredUploadsMatchTheirHandWorkedValues) {
    // Version 2 moves zone 1 to coin value 12 and kind 2 to 3 gold, from day 4 on.
    rules::OddsTables v2 = rules::OddsTables::BuiltIn();
    v2.beiquData[1][2] = 12;
    v2.niqiuGold[1] = 3;
    ASSERT_EQ(storage->Publish(0, "package", "", AnswerOf(rules::OddsTables::BuiltIn()), kT0).status,
              server::PublishResult::Status::Published);
    ASSERT_EQ(storage->Publish(1, "ann", "", AnswerOf(v2), kT0 + 3 * kDay).status,
              server::PublishResult::Status::Published);

    const std::string a = "dev|A@1+%";  // read from the right: its "|" and "@" move nothing
    const std::string a2 = Body(1, a, 30,
                                {{2, 2, 1, 1, {1, 0, 0, 0, 0}, {0, 5, 0, 0, 0}},
                                 {30, 3, 30, 10, {2, 1, 0, 0, 0}, {0, 0, 50, 0, 0}}});
    server::WriteBatch batch;
    auto upload = [&](int64_t time, const std::string& body) { batch.uploads.push_back({time, "10.0.0.1", body}); };
    upload(kT0 + 100, Body(2, a, 0, {}));
    upload(kT0 + 200, a2);
    upload(kT0 + 300, a2);  // the same bytes again: a duplicate
    std::string bad = Body(1, "devC", 0, {});
    bad.replace(bad.size() - 2, 1, "x");  // its last counter is no number: stored, flagged
    upload(kT0 + 400, bad);
    // Device B's first upload is no launch: its session began then. Its counters file was made again
    // between its two uploads: 90 then 30 gold claimed.
    upload(kT0 + kDay + 50, Body(1, "devB", 90, {{50, 5, 0, 10, {}, {1, 1, 2, 5, 10}}}));
    upload(kT0 + kDay + 60, Body(1, "devB", 30, {{5, 5, 2, 1, {1, 1, 0, 0, 0}, {0, 0, 2, 0, 0}}}));
    // Still A's first session, begun under version 1, though version 2 is out by now.
    upload(kT0 + 3 * kDay + 50, Body(1, a, 30, {{10, 1, 0, 10, {}, {1, 0, 0, 0, 0}}}));
    // A's next session, under version 2: coin value 10 and gold 2 are no zone and no kind there.
    upload(kT0 + 3 * kDay + 100, Body(2, a, 60, {}));
    upload(kT0 + 3 * kDay + 200, Body(1, a, 60,
                                      {{12, 1, 36, 12, {3, 0, 0, 0, 0}, {}},
                                       {24, 2, 0, 12, {}, {3, 1, 0, 0, 0}},
                                       {10, 1, 20, 10, {2, 0, 0, 0, 0}, {}}}));
    const std::string id1(32, 'a'), id2(32, 'b');
    for (const auto& macimei : {std::optional(id1), std::optional(id2), std::optional(id1), std::optional<std::string>()})
        batch.oddsRequests.push_back({kT0, "10.0.0.2", "8", "3.0", macimei, 1, 200});
    batch.refusals.push_back({kT0 + 450, "10.0.0.3", 400, 12});
    batch.refusals.push_back({kT0 + 500, "10.0.0.4", 413, 5000000});
    {
        server::Ingest ingest(*storage, db.dir() + "/spool");
        ingest.Write(std::move(batch), {});
    }

    CoinValuePreviewer previewer;
    server::StorageFigures figures(*storage, previewer);
    const oper::Dashboard d = figures.Read();

    EXPECT_EQ(d.devices, 2);      // A and B; C's body did not parse
    EXPECT_EQ(d.identifiers, 2);  // two identifiers over three counted requests

    std::vector<std::pair<std::string, int64_t>> days;
    for (const oper::DayRounds& r : d.roundsPerDay) days.emplace_back(r.day, r.rounds);
    const std::vector<std::pair<std::string, int64_t>> wantDays = {
        {"2026-01-01", 2}, {"2026-01-02", 2}, {"2026-01-03", 0}, {"2026-01-04", 4}};
    EXPECT_EQ(days, wantDays);

    // zone, version, staked, won, half interval, simulated. Zones 0 and 1 of version 1 have two devices:
    // the interval is over devices (zone 1: A 40 staked 30 won, B 50 and 0, each 50/3 off the ratio 1/3);
    // zone 1 of version 2 has one, and the interval is over its two rounds.
    struct Want {
        int zone;
        int64_t version, staked, won;
        double interval, simulated;
    };
    const std::vector<Want> want = {
        {0, 1, 7, 3, 1.96 * 2 / 49, 0.001}, {1, 1, 90, 30, 1.96 * 10 / 27, 0.010}, {1, 2, 36, 36, 1.96 * 24 / 18, 0.012}};
    ASSERT_EQ(d.returns.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const oper::ZoneReturn& z = d.returns[i];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(z.zone, want[i].zone);
        EXPECT_EQ(z.version, want[i].version);
        EXPECT_EQ(z.staked, want[i].staked);
        EXPECT_EQ(z.won, want[i].won);
        EXPECT_NEAR(z.interval, want[i].interval, 1e-9);
        EXPECT_DOUBLE_EQ(z.simulated, want[i].simulated);
    }

    std::map<int, std::pair<int64_t, int64_t>> catches;  // kind: grabbed, caught
    for (const oper::KindCatches& k : d.catches) catches[k.kind] = {k.grabbed, k.caught};
    const std::map<int, std::pair<int64_t, int64_t>> wantCatches = {{1, {8, 4}}, {2, {5, 2}}, {3, {2, 0}}, {4, {1, 0}}, {6, {1, 0}}};
    EXPECT_EQ(catches, wantCatches);

    // B: 90 gold, then a new file's 30; A: 30 then 60.
    ASSERT_EQ(d.freeGold.size(), 2u);
    EXPECT_EQ(d.freeGold[0].device, "devB");
    EXPECT_EQ(d.freeGold[0].claims, 4);
    EXPECT_EQ(d.freeGold[1].device, a);
    EXPECT_EQ(d.freeGold[1].claims, 2);

    // Newest first.
    ASSERT_EQ(d.problems.size(), 4u);
    EXPECT_EQ(d.problems[0].time, kT0 + 500);
    EXPECT_NE(d.problems[0].reason.find("413"), std::string::npos);
    EXPECT_EQ(d.problems[0].peer, "10.0.0.4");
    EXPECT_NE(d.problems[1].reason.find("400"), std::string::npos);
    EXPECT_EQ(d.problems[2].device, "devC");
    EXPECT_NE(d.problems[2].reason.find("did not parse"), std::string::npos);
    EXPECT_EQ(d.problems[3].device, a);
    EXPECT_NE(d.problems[3].reason.find("duplicate"), std::string::npos);

    // Each version is simulated once, however often the dashboards are read.
    EXPECT_EQ(previewer.calls, 2);
    figures.Read();
    EXPECT_EQ(previewer.calls, 2);
}

TEST_P(FiguresTest, AnEmptyDatabaseHasNoFiguresAndAnUnreadableOneSaysWhy) {
    CoinValuePreviewer previewer;
    const oper::Dashboard empty = server::StorageFigures(*storage, previewer).Read();
    EXPECT_EQ(empty.devices, 0);
    EXPECT_TRUE(empty.roundsPerDay.empty());
    EXPECT_TRUE(empty.returns.empty());
    EXPECT_TRUE(empty.problems.empty());

    ASSERT_TRUE(storage->Exec("DROP TABLE round_sums").ok);
    const oper::Dashboard broken = server::StorageFigures(*storage, previewer).Read();
    ASSERT_EQ(broken.problems.size(), 1u);
    EXPECT_NE(broken.problems[0].reason.find("could not be read"), std::string::npos);
    // The storage is usable after the failed read.
    EXPECT_TRUE(storage->LatestOdds() == std::nullopt);
    EXPECT_TRUE(storage->Exec("SELECT COUNT(*) FROM uploads").ok);
}

INSTANTIATE_TEST_SUITE_P(Backends, FiguresTest, testing::Values(Backend::Sqlite, Backend::Postgres), test::BackendName);

}  // namespace
