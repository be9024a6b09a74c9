// Where the operator page's figures and previews come from: the one place to change them.
#pragma once

#include <memory>

#include "operator/Stores.h"
#include "server/Storage.h"

namespace site {

std::unique_ptr<oper::Figures> MakeFigures(server::Storage& storage);
std::unique_ptr<oper::Previewer> MakePreviewer();

}  // namespace site
