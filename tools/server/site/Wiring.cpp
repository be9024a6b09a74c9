#include "site/Wiring.h"

#include "operator/MemoryStores.h"

namespace site {

// Stand-ins until the figures over the storage and the simulator's previews join this library: empty
// dashboards, and the page's quick formula for a preview.
std::unique_ptr<oper::Figures> MakeFigures(server::Storage&) { return std::make_unique<oper::FixedFigures>(); }

std::unique_ptr<oper::Previewer> MakePreviewer() { return std::make_unique<oper::FormulaPreviewer>(); }

}  // namespace site
