// The frame registry: sheets keyed by name, frames unique across the whole package.
#include "Catalog.h"

#include "art/Paint.h"

#include <cstdio>
#include <set>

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

void Catalog::addInside(const std::string& sheet, const std::string& name, double w, double h, Painter paint) {
    add(sheet, name, w, h, [paint = std::move(paint)](cairo_t* cr, double w, double h) {
        paintInside(cr, w, h, kInkMargin, w / 2, h / 2, [&](cairo_t* rc) { paint(rc, w, h); });
    });
}

bool reachesEdge(const std::string& frame) {
    static const std::set<std::string> names = [] {
        std::set<std::string> n = {
            // Full-screen backgrounds.
            "zhujiemian_5.png", "ui_beijing.png", "mingdan_1.png", "changjing_shenglihuamian_0.png",
            "changjing_shenglihuamian_1.png", "changjing_shenglihuamian_2.png",
            // The bubbles' band runs across the screen's width.
            "changjing_qipao_01.png", "changjing_qipao_02.png", "changjing_qipao_03.png", "changjing_qipao_04.png",
            // The pat button stands on the screen's bottom edge.
            "niqiu_youxi_22.png", "niqiu_youxi_23.png",
            // The countdown and gold panels join into one plate.
            "niqiu_youxi_19.png", "niqiu_youxi_24.png",
            // The book's rows stack into one column.
            "niqiu_jihuan_4.png",
            // The experience fill is cut to its share of the bar it fills.
            "ui_jinyantiao_02.png",
            // Arms come in from the screen's bottom edge.
            "shou_shoutao_U_1.png", "shou_shoutao_U_2.png", "shou_aonao_r_1.png", "shou_aonao_r_2.png"};
        // The scenery strips stack edge to edge across the screen.
        for (const char* s : {"chitang", "haidi", "shamo", "shuichi", "zhaoze", "gongchang", "haidifeixu", "tianye"})
            for (int i = 1; i <= 4; ++i) {
                char b[64];
                std::snprintf(b, sizeof b, "background_%s0%d.png", s, i);
                n.insert(b);
            }
        for (const char* who : {"normal", "laoren", "nvren"})
            for (const char* part : {"shou_zhua", "shou_aonao"})
                for (int k = 1; k <= 2; ++k) {
                    char b[64];
                    std::snprintf(b, sizeof b, "%s_%s_%d.png", who, part, k);
                    n.insert(b);
                }
        return n;
    }();
    return names.count(frame) != 0;
}

const FrameSpec* Catalog::find(const std::string& name, std::string* sheet) const {
    auto it = where_.find(name);
    if (it == where_.end()) return nullptr;
    if (sheet) *sheet = sheets_[it->second.first].name;
    return &sheets_[it->second.first].frames[it->second.second];
}

}  // namespace artgen
