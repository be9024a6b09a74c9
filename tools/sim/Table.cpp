// One column per zone, one row per figure; the summary line closes it.
#include "Table.h"

#include <string>
#include <vector>

namespace simtool {
namespace {

// Prints a finished report as an aligned text table. Each figure becomes a row whose small
// function is called once per zone to give a text cell, and the rows are kept in memory because
// the column widths are known only when all cells exist. Then the widths are measured, the grid is
// printed and a speed line ends the output. Rates are a count scaled by plays, so 5 events in 2000
// plays at scale 1000 give 2.5, and a zone without plays gives 0 instead of a division by zero.
double Per(int64_t n, int64_t plays, double scale) {
    return plays > 0 ? scale * static_cast<double>(n) / static_cast<double>(plays) : 0;
}

// The format must take exactly one double; text beyond 63 characters is cut.
std::string Fmt(const char* f, double v) {
    char text[64];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

std::string Int(int64_t v) { return std::to_string(v); }

}  // namespace

void PrintTable(std::FILE* out, const sim::SimConfig& c, const sim::SimReport& r, const char* tables) {
    // The temporary strings behind c_str() live until the call ends, so they may be built inside
    // the argument list.
    std::fprintf(out, "tables: %s; %d players a zone, %s, seed %llu%s\n", tables, c.players,
                 c.plays > 0 ? (std::to_string(c.plays) + " plays each").c_str()
                             : ("until broke (at most " + std::to_string(c.maxPlays) + " plays)").c_str(),
                 static_cast<unsigned long long>(c.seed), c.chestItems.empty() ? "; no package: chests and book pay nothing" : "");
    struct Row {
        std::string name;
        std::vector<std::string> cells;
    };
    std::vector<Row> rows;
    // Calls cell for the zones in report order, so each row holds exactly one cell per zone; the
    // width arrays below rely on that.
    auto row = [&](std::string name, auto cell) {
        Row rw{std::move(name), {}};
        for (const sim::ZoneReport& z : r.zones) rw.cells.push_back(cell(z));
        rows.push_back(std::move(rw));
    };
    using Z = const sim::ZoneReport&;
    row("zone (coin value)", [](Z z) { return Int(z.zone) + " (" + Int(z.coinValue) + ")"; });
    row("plays", [](Z z) { return Int(z.plays); });
    row("return to player", [](Z z) { return Fmt("%.4f", z.rtp); });
    row("  95% interval", [](Z z) { return Fmt("%.4f", z.rtpLow) + Fmt("..%.4f", z.rtpHigh); });
    row("  with bonus games", [](Z z) { return Fmt("%.4f", z.rtpWithBonus); });
    for (int k = 0; k < sim::kKinds; ++k) {
        row("catch rate kind " + Int(k + 1), [k](Z z) {
            // A kind that was not shown has no rate, so it prints a dash rather than 0.
            return z.shownByKind[k] > 0 ? Fmt("%.4f", static_cast<double>(z.caughtByKind[k]) / static_cast<double>(z.shownByKind[k]))
                                        : std::string("-");
        });
    }
    row("sure catch /1000 plays", [](Z z) { return Fmt("%.2f", Per(z.sureCatch, z.plays, 1000)); });
    row("lucky play /1000", [](Z z) { return Fmt("%.2f", Per(z.lucky, z.plays, 1000)); });
    row("rescue /1000", [](Z z) { return Fmt("%.2f", Per(z.rescue, z.plays, 1000)); });
    row("boss /1000", [](Z z) { return Fmt("%.2f", Per(z.boss, z.plays, 1000)); });
    row("beginner plan /1000", [](Z z) { return Fmt("%.2f", Per(z.plan, z.plays, 1000)); });
    const char* quartile[3] = {"until broke q1", "until broke median", "until broke q3"};
    // The value counts only when known is set; a quartile that falls on a player who did not go
    // broke is unknown and prints as never.
    for (int i = 0; i < 3; ++i)
        row(quartile[i], [i](Z z) { return z.untilBroke.known[i] ? Fmt("%.0f", z.untilBroke.value[i]) : std::string("never"); });
    const char* after[3] = {"broke after 100", "broke after 500", "broke after 1000"};
    // The shares are fractions of the zone's players, so 0.25 prints as 25.0%.
    for (int i = 0; i < 3; ++i) row(after[i], [i](Z z) { return Fmt("%.1f%%", 100 * z.brokeAfter[i]); });
    row("levels /100 plays", [](Z z) { return Fmt("%.3f", z.levelsPer100); });
    row("chests /1000 plays", [](Z z) { return Fmt("%.2f", Per(z.chests, z.plays, 1000)); });
    row("  gold/gloves/tickets", [](Z z) { return Int(z.chestGold) + "/" + Int(z.chestGloves) + "/" + Int(z.chestTickets); });
    row("whack games /1000", [](Z z) { return Fmt("%.2f", Per(z.whacks, z.plays, 1000)); });
    row("  gold a game", [](Z z) { return z.whacks > 0 ? Fmt("%.1f", static_cast<double>(z.whackGold) / static_cast<double>(z.whacks)) : "-"; });
    row("book lines claimed", [](Z z) { return Int(z.linesClaimed); });
    row("  gold/gloves/tickets", [](Z z) { return Int(z.lineGold) + "/" + Int(z.lineGloves) + "/" + Int(z.lineTickets); });
    row("free-gold timer gold", [](Z z) { return Int(z.freeGold); });

    size_t nameWidth = 0;
    std::vector<size_t> widths(r.zones.size(), 0);
    for (const Row& rw : rows) {
        nameWidth = std::max(nameWidth, rw.name.size());
        for (size_t i = 0; i < rw.cells.size(); ++i) widths[i] = std::max(widths[i], rw.cells[i].size());
    }
    for (const Row& rw : rows) {
        std::fprintf(out, "%-*s", static_cast<int>(nameWidth), rw.name.c_str());
        // Cells are right-aligned after two spaces while names are left-aligned; the casts are
        // needed because the * width takes an int.
        for (size_t i = 0; i < rw.cells.size(); ++i) std::fprintf(out, "  %*s", static_cast<int>(widths[i]), rw.cells[i].c_str());
        std::fprintf(out, "\n");
    }
    // 8,000,000 plays in 2 s on 4 threads print as 4.00 M plays/s and 1.00 M a thread.
    const double perSecond = r.seconds > 0 ? static_cast<double>(r.plays) / r.seconds : 0;
    std::fprintf(out, "%s%lld plays (%lld judged) in %.2f s on %d threads: %.2f M plays/s, %.2f M a thread\n",
                 r.stopped ? "stopped: " : "", static_cast<long long>(r.plays), static_cast<long long>(r.judged), r.seconds,
                 r.threads, perSecond / 1e6, perSecond / 1e6 / std::max(1, r.threads));
}

}  // namespace simtool
