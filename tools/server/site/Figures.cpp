/*
 * Turns stored uploads, rounds and caught gold into one dashboard. Read loads the odds versions
 * first, asks the storage for its rows, then walks the uploads to give each a device, a version
 * and a day; rounds and gold join that walk by upload id, and the sums become returns, catches,
 * days, claims and problems. Versions and Simulated keep parsed tables and simulated returns in
 * m_versions from one call to the next, under m_mutex, which is not held while the storage or the
 * previewer works. Integer sums go through Add, so they saturate instead of overflowing.
 */
#include "site/Figures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <vector>

#include "Rules/OddsModel.h"
#include "sim/OddsInput.h"

namespace server {

namespace {

// Divides a device's claimed gold into claims; a remainder below 30 counts for nothing.
constexpr int64_t kGoldPerClaim = 30;
constexpr int64_t kLaunchEvent = 2;
constexpr int64_t kSecondsADay = 86400;

// Sums of numbers that came from outside: past the range they stay at its end.
void Add(int64_t& into, int64_t v) {
    // An overflow can only go the way v points, so the sign of v picks the end. The builtin has
    // already written the wrapped sum into the target, and the assignment replaces it.
    if (__builtin_add_overflow(into, v, &into)) into = v < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

// Rounds down, not toward zero, so times before 1970 get their own day: -1 / 86400 is 0 with
// remainder -1, which makes day -1.
int64_t DayOf(int64_t time) { return time / kSecondsADay - (time % kSecondsADay < 0 ? 1 : 0); }

// Takes a day number as DayOf gives it, counted from the epoch: 0 becomes 1970-01-01 and 31
// becomes 1970-02-01.
std::string DayText(int64_t day) {
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day}}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

// The lowest zone wins when two share a coin value; -1 means the version has no such zone, and the
// caller must test for it before indexing.
int ZoneOf(const rules::OddsTables& t, int64_t coinValue) {
    for (int zone = 0; zone < rules::kZoneCount; ++zone)
        if (rules::GetBeiquData(t, zone, 2) == coinValue) return zone;
    return -1;
}

// Kinds count from 1 while the table counts from 0, which leaves 0 free to mean that no kind has
// this gold.
int KindOf(const rules::OddsTables& t, int64_t gold) {
    for (int kind = 1; kind <= 6; ++kind)
        if (t.niqiuGold[kind - 1] == gold) return kind;
    return 0;
}

std::string Reason(const FigureProblem& p) {
    // A refusal returns at once, so the duplicate and parse texts below are for bodies with no
    // refusal status. Those two can both apply and are then joined by "; ".
    if (p.refusedStatus == 413) return "refused (413): a body of " + std::to_string(p.length) + " bytes, over the limit";
    if (p.refusedStatus == 400) return "refused (400): no \"text=\" first, " + std::to_string(p.length) + " bytes";
    if (p.refusedStatus != 0)
        return "refused (" + std::to_string(p.refusedStatus) + "), " + std::to_string(p.length) + " bytes";
    std::string reason = p.duplicate ? "duplicate: the same bytes within 10 minutes, kept out of the figures" : "";
    if (p.parseError) reason += (reason.empty() ? "" : "; ") + ("did not parse: " + *p.parseError);
    return reason;
}

// One zone and version: sums by device, and by round for when one device is all there is.
struct ReturnGroup {
    // Keyed by the device's index from Read, not its name, so the key stays small.
    std::unordered_map<size_t, std::pair<int64_t, int64_t>> byDevice;  // staked, won
    int64_t rounds = 0, staked = 0, won = 0;
    // Sums of squares and products let the one-device case find its spread without keeping each
    // round.
    double stakedSquares = 0, wonSquares = 0, products = 0;
};

// Half the 95 % interval of won / staked by the ratio estimator's delta method: devices are the
// independent units (a player's rounds share a gold that moves the odds); with one device, its rounds.
double HalfInterval(const ReturnGroup& g) {
    // No stake gives no ratio, and dividing by it would be undefined; the interval is then 0.
    if (g.staked <= 0) return 0;
    const double r = static_cast<double>(g.won) / static_cast<double>(g.staked);
    double sum = 0;
    double n = 0;
    size_t devices = 0;
    // Devices that staked nothing carry no information on the ratio. They are left out of this
    // count and of the sum below, and the two must agree or n would be wrong.
    for (const auto& [device, sw] : g.byDevice) devices += sw.first > 0;
    if (devices >= 2) {
        for (const auto& [device, sw] : g.byDevice) {
            if (sw.first <= 0) continue;
            // How far this device's winnings lie from what the common ratio predicts. With stakes
            // of 100 and 100 and winnings of 90 and 110, r is 1, the distances are -10 and 10 and
            // the sum is 200; n is 2 and the mean stake 100, so the result is 1.96 * 10 / 100 =
            // 0.196.
            const double d = static_cast<double>(sw.second) - r * static_cast<double>(sw.first);
            sum += d * d;
        }
        n = static_cast<double>(devices);
    } else if (g.rounds >= 2) {
        // The same sum of squared distances over single rounds, multiplied out so that the stored
        // totals are enough. Rounding can push it just below zero, which would make the square
        // root NaN, hence the floor at 0.
        sum = std::max(0.0, g.wonSquares - 2 * r * g.products + r * r * g.stakedSquares);
        n = static_cast<double>(g.rounds);
    } else {
        // A single round shows no spread, and n - 1 would be a division by zero.
        return 0;
    }
    const double mean = static_cast<double>(g.staked) / n;
    return 1.96 * std::sqrt(sum / (n - 1) / n) / mean;
}

}  // namespace

StorageFigures::StorageFigures(Storage& storage, oper::Previewer& previewer, FigureLimits limits)
    : m_storage(storage), m_previewer(previewer), m_limits(limits) {}

// Hands out pointers into m_versions that stay good after the lock is released: a std::map does
// not move its nodes, and nothing here erases one. The tables of an entry are not changed once it
// is in, so they can be read without the lock; simulated can change and needs it.
void StorageFigures::Versions(std::map<int64_t, const Version*>& out) const {
    const std::vector<OddsVersion> history = m_storage.OddsHistory();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const OddsVersion& v : history) {
        auto at = m_versions.find(v.version);
        if (at == m_versions.end()) {
            Version read;
            read.created = v.created;
            read.tables = rules::OddsTables::BuiltIn();
            // A published answer passed the server's checks; were one to fall short, what it holds still counts.
            (void)sim::ReadOddsAnswer(read.tables, v.answer);
            at = m_versions.emplace(v.version, std::move(read)).first;
        }
        out.emplace(v.version, &at->second);
    }
}

// Gives the kept returns or asks the previewer with the lock released, since a run can be long.
// Two callers may both ask for the same version; the later one then writes its answer over the
// earlier.
std::array<double, rules::kZoneCount> StorageFigures::Simulated(int64_t id, const Version& v) const {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (v.simulated) return *v.simulated;
    }
    std::array<double, rules::kZoneCount> zones;
    // Not kept when the simulator refused the tables: shown as no number, asked again next time.
    zones.fill(std::numeric_limits<double>::quiet_NaN());
    const std::optional<oper::PreviewReport> report = m_previewer.Preview(v.tables);
    if (!report) return zones;
    std::copy(std::begin(report->returnPerZone), std::end(report->returnPerZone), zones.begin());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_versions.at(id).simulated = zones;
    return zones;
}

oper::Dashboard StorageFigures::Read() const {
    oper::Dashboard d;
    FigureRows rows;
    std::string error;
    std::map<int64_t, const Version*> versions;
    // The versions first: the gold values they give kinds are the ones counted.
    Versions(versions);
    // The distinct, non-zero gold values of all versions together, since a row's version is not
    // known until its upload has been placed.
    std::vector<int64_t> golds;
    for (const auto& [id, v] : versions)
        for (int32_t g : v->tables.niqiuGold)
            if (g != 0 && std::find(golds.begin(), golds.end(), g) == golds.end()) golds.push_back(g);
    // With no version stored, sessions fall to kBuiltIn below, so its gold values are the ones to
    // ask for.
    if (versions.empty())
        for (int32_t g : rules::OddsTables::BuiltIn().niqiuGold) golds.push_back(g);
    if (!m_storage.ReadFigureRows(rows, golds, m_limits.problems, error)) {
        d.problems.push_back({0, "", "", "the figures could not be read: " + error});
        return d;
    }
    // Static because pointers to it are kept in places; its id 0 stands for no stored version.
    static const Version kBuiltIn{0, rules::OddsTables::BuiltIn(), std::nullopt};
    // The version of a session that began at `time`: the latest published by then, else the first.
    // published: (time, the highest version published by then), by time.
    std::vector<std::pair<int64_t, int64_t>> published;
    for (const auto& [id, v] : versions) published.emplace_back(v->created, id);
    std::sort(published.begin(), published.end());
    // Carries the highest id forward so that a later time never gives a lower version. With (100,
    // 1), (200, 3), (300, 2) the last becomes (300, 3), and a session begun at 350 plays by
    // version 3.
    for (size_t i = 1; i < published.size(); ++i) published[i].second = std::max(published[i].second, published[i - 1].second);
    auto versionAt = [&](int64_t time) -> std::pair<int64_t, const Version*> {
        if (versions.empty()) return {0, &kBuiltIn};
        // Pairing the time with the largest id puts the search past entries made at that very
        // second, so a version published at the session's start counts as published.
        auto after = std::upper_bound(published.begin(), published.end(), std::pair(time, std::numeric_limits<int64_t>::max()));
        const int64_t id = after == published.begin() ? versions.begin()->first : std::prev(after)->second;
        return {id, versions.at(id)};
    };

    struct DeviceState {
        size_t index = 0;
        std::optional<int64_t> sessionStart;
        int64_t lastGiftGold = 0, claimedGold = 0;
    };
    struct UploadPlace {
        size_t device = 0;
        int64_t version = 0;
        const Version* tables = nullptr;
        int64_t day = 0;
    };
    std::map<std::string, DeviceState> devices;
    std::unordered_map<int64_t, UploadPlace> places;
    // This walk needs a device's uploads in the order they were made: session starts and counter
    // rises are both measured against the upload before.
    for (const FigureUpload& u : rows.uploads) {
        auto [at, added] = devices.try_emplace(u.device);
        DeviceState& s = at->second;
        // Indexes run from 0 in order of first appearance; the new entry is already counted in
        // size().
        if (added) s.index = devices.size() - 1;
        // A launch opens a new session. A device whose first upload is no launch gets a session
        // from that upload, so sessionStart is set before it is read below.
        if (u.event == kLaunchEvent || !s.sessionStart) s.sessionStart = u.time;
        const auto [version, tables] = versionAt(*s.sessionStart);
        places[u.uploadId] = {s.index, version, tables, DayOf(u.time)};
        // The counter only rises; a fall is a counters file made anew, counting from zero again.
        const int64_t gift = std::max<int64_t>(0, u.giftGold);
        // A first upload is measured against 0, so its whole counter is taken. Readings of 60, 90
        // and 30 add 60, 30 and 30: 120 gold, or 4 claims.
        Add(s.claimedGold, gift >= s.lastGiftGold ? gift - s.lastGiftGold : gift);
        s.lastGiftGold = gift;
    }
    d.devices = static_cast<int64_t>(devices.size());
    d.identifiers = rows.identifiers;

    std::map<int64_t, int64_t> perDay;
    std::map<std::pair<int, int64_t>, ReturnGroup> groups;  // (zone, version)
    for (const FigureRounds& r : rows.rounds) {
        auto at = places.find(r.uploadId);
        if (at == places.end()) continue;
        const UploadPlace& p = at->second;
        // Counted before the zone is looked up, so rounds with a coin value of no zone still show
        // in the rounds per day.
        Add(perDay[p.day], r.rounds);
        const int zone = ZoneOf(p.tables->tables, r.coinValue);
        if (zone < 0) continue;
        // The map orders groups by zone and then version, and the returns come out in that order.
        ReturnGroup& g = groups[{zone, p.version}];
        auto& [staked, won] = g.byDevice[p.device];
        Add(staked, r.staked);
        Add(won, r.won);
        Add(g.rounds, r.rounds);
        Add(g.staked, r.staked);
        Add(g.won, r.won);
        g.stakedSquares += r.stakedSquares;
        g.wonSquares += r.wonSquares;
        g.products += r.products;
    }
    for (const auto& [key, g] : groups) {
        const auto [zone, version] = key;
        oper::ZoneReturn z;
        z.zone = zone;
        z.staked = g.staked;
        z.won = g.won;
        z.interval = HalfInterval(g);
        z.version = version;
        auto v = versions.find(version);
        // Built-in tables under id 0 are not among the versions and get NaN, as a refused
        // simulation does.
        z.simulated = v != versions.end() ? Simulated(version, *v->second)[zone] : std::numeric_limits<double>::quiet_NaN();
        d.returns.push_back(z);
    }

    std::map<int, oper::KindCatches> kinds;
    for (const FigureGold& g : rows.gold) {
        auto at = places.find(g.uploadId);
        if (at == places.end()) continue;
        const int kind = KindOf(at->second.tables->tables, g.gold);
        if (kind == 0) continue;
        oper::KindCatches& k = kinds[kind];
        k.kind = kind;
        Add(k.grabbed, g.caught);
        // Grabbed is caught plus missed: 3 caught and 2 missed make 5 grabbed.
        Add(k.grabbed, g.missed);
        Add(k.caught, g.caught);
    }
    for (const auto& [kind, k] : kinds) d.catches.push_back(k);

    if (!perDay.empty()) {
        const int64_t last = perDay.rbegin()->first;
        // Counts back from the last day with rounds, not from today, and not past the first one.
        // With 92 days and a last day of 100 it starts at day 9 or later; a limit below 1 still
        // shows the last day.
        const int64_t first = std::max(perDay.begin()->first, last - std::max(m_limits.days, 1) + 1);
        for (int64_t day = first; day <= last; ++day) {
            auto at = perDay.find(day);
            // Days without rounds between the two ends are listed with 0, so the series has no
            // gaps.
            d.roundsPerDay.push_back({DayText(day), at == perDay.end() ? 0 : at->second});
        }
    }

    for (const auto& [device, s] : devices)
        if (s.claimedGold >= kGoldPerClaim) d.freeGold.push_back({device, s.claimedGold / kGoldPerClaim});
    // Devices arrive in name order from the map, and the stable sort keeps that order among equal
    // claims. The cut to the limit must come after it, or high counts could be lost.
    std::stable_sort(d.freeGold.begin(), d.freeGold.end(),
                     [](const oper::FreeGoldClaims& a, const oper::FreeGoldClaims& b) { return a.claims > b.claims; });
    if (d.freeGold.size() > m_limits.freeGoldDevices) d.freeGold.resize(m_limits.freeGoldDevices);

    // Each source comes newest first; merged by time, the stored ones first on a tie.
    std::stable_sort(rows.problems.begin(), rows.problems.end(),
                     [](const FigureProblem& a, const FigureProblem& b) { return a.time > b.time; });
    for (const FigureProblem& p : rows.problems) {
        if (d.problems.size() >= m_limits.problems) break;
        d.problems.push_back({p.time, p.device.value_or(""), p.peer, Reason(p)});
    }
    return d;
}

}  // namespace server
