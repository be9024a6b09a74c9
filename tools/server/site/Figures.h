// The dashboards' figures from the stored uploads and odds requests. Duplicates and bodies that did not
// parse have no counters or rounds, so they count only among the ingest problems.
//
// Each upload plays by the odds version that was the latest when its device's session began (the
// device's last launch upload at or before it: the game asks for its odds once, at launch). That version
// maps its rounds' coin values to zones and its positions' gold to kinds (first match; values no zone or
// kind of the version has stay out of those figures), and its simulated return stands beside the observed
// one. Devices and identifiers are counted apart: the server holds no identifier salt to match them.
// Free-gold claims are the rises of a device's counter of claimed gold, 30 a claim; a fall (the counters
// file made again) starts from zero.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>

#include "operator/Stores.h"
#include "server/Storage.h"

namespace server {

struct FigureLimits {
    size_t problems = 100;        // newest first
    size_t freeGoldDevices = 100;  // most claims first
    int days = 92;                 // rounds per day: up to the last day with rounds
};

class StorageFigures final : public oper::Figures {
public:
    // storage is best a Storage of its own on the server's database: a read holds it for its length, and
    // the writer's then never waits on the figures. The previewer gives each version's simulated return,
    // asked once per version and kept.
    StorageFigures(Storage& storage, oper::Previewer& previewer, FigureLimits limits = {});

    // A storage failure gives empty figures with the reason as the one ingest problem.
    oper::Dashboard Read() const override;

private:
    struct Version {
        int64_t created = 0;
        rules::OddsTables tables;
        std::optional<std::array<double, rules::kZoneCount>> simulated;
    };
    // The versions by id, each read once (versions never change); none when the storage has none.
    void Versions(std::map<int64_t, const Version*>& out) const;
    std::array<double, rules::kZoneCount> Simulated(int64_t id, const Version& v) const;

    Storage& m_storage;
    oper::Previewer& m_previewer;
    const FigureLimits m_limits;
    mutable std::mutex m_mutex;
    mutable std::map<int64_t, Version> m_versions;
};

}  // namespace server
