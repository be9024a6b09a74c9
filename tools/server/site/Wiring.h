// Where the operator page's figures and previews come from: the one place to change them.
#pragma once

#include <memory>
#include <string>

#include "operator/Stores.h"
#include "server/Storage.h"
#include "site/Preview.h"

namespace site {

// The simulator's previews, in the background below the listeners' priority.
std::unique_ptr<oper::Previewer> MakePreviewer(const server::PreviewSettings& settings = {});
// The dashboards from the stored uploads, with each version's simulated return from the previewer (which
// must outlive them). With the database's target they read through a storage of their own, so a long
// read never holds up the writer's group commit; without it, through the one given.
std::unique_ptr<oper::Figures> MakeFigures(server::Storage& storage, const std::string& database,
                                           oper::Previewer& previewer);

}  // namespace site
