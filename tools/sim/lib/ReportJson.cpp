// The report as JSON: the run's inputs, then each zone's figures.
#include <cmath>
#include <cstdio>
#include <string>

#include "sim/Simulator.h"

namespace sim {
namespace {

// Writes a run's settings and results as one JSON object, appended to a single string in call
// order. The writer keeps one flag that says whether the next item needs a comma before it, so
// callers only name keys, values and brackets. It does not check nesting: each open needs its
// matching close, and inside an object each value needs a key first. The report function walks the
// settings, the totals and then the zones through it, and takes the text at the end.
class Json {
public:
    // Appends the text unquoted and unescaped, so it must already be valid JSON.
    void raw(const std::string& s) {
        comma();
        m_out += s;
    }
    void key(const char* k) {
        comma();
        m_out += '"';
        m_out += k;
        m_out += "\":";
        // The value after the colon must not get a comma.
        m_fresh = true;
    }
    void open(char c) {
        comma();
        m_out += c;
        m_fresh = true;
    }
    void close(char c) {
        m_out += c;
        // Needed for an empty list too: open left the flag set, and the item after the bracket
        // needs its comma.
        m_fresh = false;
    }
    void num(int64_t v) {
        comma();
        m_out += std::to_string(v);
    }
    void num(double v) {
        comma();
        // JSON has no NaN or infinity.
        if (!std::isfinite(v)) {
            m_out += "null";
            return;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", v);
        m_out += text;
    }
    void boolean(bool v) {
        comma();
        m_out += v ? "true" : "false";
    }
    void null() {
        comma();
        m_out += "null";
    }
    template <class T>
    void field(const char* k, T v) {
        key(k);
        // bool is tested first, or it would be written as 1 or 0. The casts pick one num overload,
        // since a plain int would be ambiguous between int64_t and double.
        if constexpr (std::is_same_v<T, bool>) boolean(v);
        else if constexpr (std::is_floating_point_v<T>) num(static_cast<double>(v));
        else num(static_cast<int64_t>(v));
    }
    // Moves the text out, so it is the last call on a writer.
    std::string take() { return std::move(m_out); }

private:
    void comma() {
        // After an open brace, fields a=1 and b=2 give {"a":1,"b":2}: the brace and the colon set
        // the flag, each value clears it, and so only key b gets a comma.
        if (!m_fresh && !m_out.empty()) m_out += ',';
        m_fresh = false;
    }
    std::string m_out;
    bool m_fresh = true;
};

// Weights are written as configured, not scaled to a sum of 1; an empty distribution gives [].
void Weights(Json& j, const char* k, const std::vector<Weighted>& dist) {
    j.key(k);
    j.open('[');
    for (const Weighted& w : dist) {
        j.open('{');
        j.field("value", w.value);
        j.field("weight", w.weight);
        j.close('}');
    }
    j.close(']');
}

double PerThousand(int64_t n, int64_t plays) { return plays > 0 ? 1000.0 * static_cast<double>(n) / static_cast<double>(plays) : 0; }

}  // namespace

std::string ReportJson(const SimConfig& c, const SimReport& r) {
    Json j;
    j.open('{');
    j.key("config");
    j.open('{');
    j.field("players", c.players);
    j.field("plays", c.plays);
    j.key("untilBroke");
    // Zero plays means that players go on until broke, with maxPlays as the limit.
    j.boolean(c.plays == 0);
    j.field("maxPlays", c.maxPlays);
    // field() would cast the seed to int64_t, and a seed of 2^63 or more would come out negative.
    j.key("seed");
    j.raw(std::to_string(c.seed));  // full 64 bits, as text of digits
    j.field("startGold", c.startGold);
    j.field("startLevel", c.startLevel);
    j.field("startPlayCount", c.startPlayCount);
    Weights(j, "coins", c.habits.coins);
    Weights(j, "pats", c.habits.pats);
    j.field("hand", c.habits.hand);
    j.field("glove", c.habits.glove);
    j.field("whackHit", c.habits.whackHit);
    j.field("whackMistake", c.habits.whackMistake);
    j.field("secondsPerPlay", c.habits.secondsPerPlay);
    // Only the sizes of the item and book tables are reported, not their entries.
    j.field("chestItems", static_cast<int64_t>(c.chestItems.size()));
    j.field("bookLines", static_cast<int64_t>(c.book.size()));
    j.close('}');
    j.field("plays", r.plays);
    j.field("judged", r.judged);
    j.field("seconds", r.seconds);
    j.field("playsPerSecond", r.seconds > 0 ? static_cast<double>(r.plays) / r.seconds : 0.0);
    j.field("threads", r.threads);
    j.field("stopped", r.stopped);
    j.key("zones");
    j.open('[');
    for (const ZoneReport& z : r.zones) {
        j.open('{');
        j.field("zone", z.zone);
        j.field("coinValue", z.coinValue);
        j.field("players", z.players);
        j.field("plays", z.plays);
        j.field("judged", z.judged);
        j.field("staked", z.staked);
        j.field("paid", z.paid);
        j.key("returnToPlayer");
        j.open('{');
        j.field("ratio", z.rtp);
        // With a single staking player there is no spread to measure, and both bounds equal the
        // ratio.
        j.field("low95", z.rtpLow);
        j.field("high95", z.rtpHigh);
        // Adds the gold from chests, whack games and book lines to what the machine paid, but not
        // the free-gold timer's.
        j.field("withBonusGames", z.rtpWithBonus);
        j.close('}');
        j.key("catchByKind");
        j.open('[');
        for (int k = 0; k < kKinds; ++k) {
            j.open('{');
            j.field("kind", k + 1);
            j.field("shown", z.shownByKind[k]);
            j.field("caught", z.caughtByKind[k]);
            // A rate of 0 can also mean the kind was not shown; the shown count tells the two
            // apart.
            j.field("rate", z.shownByKind[k] > 0 ? static_cast<double>(z.caughtByKind[k]) / static_cast<double>(z.shownByKind[k]) : 0.0);
            j.close('}');
        }
        j.close(']');
        j.key("specialRules");
        j.open('{');
        j.field("sureCatch", z.sureCatch);
        j.field("luckyPlay", z.lucky);
        j.field("rescue", z.rescue);
        // Boss plays are counted whether judged or not; the other four counts come from judged
        // plays.
        j.field("boss", z.boss);
        j.field("beginnerPlan", z.plan);
        j.close('}');
        j.key("untilBroke");
        j.open('{');
        const char* names[3] = {"q1", "median", "q3"};
        for (int i = 0; i < 3; ++i) {
            j.key(names[i]);
            // Players who did not go broke rank last. With 3 of 10 broke, q1 is the third value
            // and is known, while the median is the fifth and becomes null.
            if (z.untilBroke.known[i]) j.num(z.untilBroke.value[i]);
            else j.null();
        }
        j.field("broke", z.broke);
        // These shares are cumulative and over all the zone's players: one broke at play 80 counts
        // in all three.
        j.field("after100", z.brokeAfter[0]);
        j.field("after500", z.brokeAfter[1]);
        j.field("after1000", z.brokeAfter[2]);
        j.close('}');
        j.key("levels");
        j.open('{');
        j.field("gained", z.levelsGained);
        j.field("per100Plays", z.levelsPer100);
        j.close('}');
        j.key("chests");
        j.open('{');
        j.field("count", z.chests);
        j.field("per1000Plays", PerThousand(z.chests, z.plays));
        j.field("gold", z.chestGold);
        j.field("gloves", z.chestGloves);
        j.field("tickets", z.chestTickets);
        j.field("cards", z.chestCards);
        // Chests whose drawn tag is 0 or has no item; they are part of count as well.
        j.field("empty", z.chestEmpty);
        j.close('}');
        j.key("whack");
        j.open('{');
        j.field("count", z.whacks);
        j.field("per1000Plays", PerThousand(z.whacks, z.plays));
        // Net gold change, hits on the wrong loach included; hits counts those too.
        j.field("gold", z.whackGold);
        j.field("hits", z.whackHits);
        j.close('}');
        j.key("collection");
        j.open('{');
        j.field("linesClaimed", z.linesClaimed);
        j.field("gold", z.lineGold);
        j.field("gloves", z.lineGloves);
        j.field("tickets", z.lineTickets);
        j.close('}');
        j.field("freeGold", z.freeGold);
        j.close('}');
    }
    j.close(']');
    j.close('}');
    std::string out = j.take();
    out += '\n';
    return out;
}

}  // namespace sim
