// The frame registry: sheets keyed by name, frames unique across the whole package.
#include "Catalog.h"

namespace artgen {

void Catalog::add(const std::string& sheet, const std::string& name, double w, double h, Painter paint) {
    auto known = where_.find(name);
    if (known != where_.end()) {
        fail("frame \"" + name + "\" is drawn twice (sheets \"" + sheets_[known->second.first].name +
             "\" and \"" + sheet + "\")");
        return;
    }
    auto it = sheetIndex_.find(sheet);
    if (it == sheetIndex_.end()) {
        it = sheetIndex_.emplace(sheet, sheets_.size()).first;
        sheets_.push_back(SheetSpec{sheet, {}});
    }
    SheetSpec& s = sheets_[it->second];
    where_[name] = {it->second, s.frames.size()};
    s.frames.push_back(FrameSpec{name, w, h, std::move(paint)});
}

const FrameSpec* Catalog::find(const std::string& name, std::string* sheet) const {
    auto it = where_.find(name);
    if (it == where_.end()) return nullptr;
    if (sheet) *sheet = sheets_[it->second.first].name;
    return &sheets_[it->second.first].frames[it->second.second];
}

}  // namespace artgen
