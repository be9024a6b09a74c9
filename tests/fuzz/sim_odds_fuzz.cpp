// The simulator's odds inputs: the first byte picks the reader (odds file or answer text), the rest is
// the input; whatever they accept must give tables a short run can play.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sim/OddsInput.h"
#include "sim/Simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    sim::SimConfig c;
    const bool answer = (data[0] & 1) != 0;
    const std::string error = answer ? sim::ReadOddsAnswer(c.tables, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1))
                                     : sim::ReadOddsFile(c.tables, data + 1, size - 1);
    if (!error.empty()) return 0;
    c.zones = {0, 1, 2, 3};
    c.players = 1;
    c.plays = 20;
    c.threads = 1;
    c.samplePlayers = 1;
    (void)sim::Simulate(c);
    return 0;
}
