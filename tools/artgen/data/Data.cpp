// Writes the package's data files: the level titles, the collection book, the treasure-box items,
// the local odds file and the configuration defaults.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "tools/artgen/Generators.h"
#include "tools/artgen/data/CollectionBook.h"
#include "tools/artgen/data/LevelTitles.h"
#include "tools/artgen/data/PackageTables.h"
#include "tools/artgen/data/XmlText.h"

namespace artgen {
namespace {

using namespace data;

bool fail(const std::string& message) {
    std::fprintf(stderr, "artgen: %s\n", message.c_str());
    return false;
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return out ? true : fail("cannot write " + path);
}

std::string str(int v) { return std::to_string(v); }

bool writeLevelNames(const std::string& outDir) {
    const std::vector<LevelTitle> titles = levelTitles();
    if (static_cast<int>(titles.size()) != kLevelCount) return fail("LevName.xml: not 99 levels");
    XmlText xml;
    xml.open("LvData");
    xml.open("Public");
    int expected = 1;
    for (const LevelTitle& t : titles) {
        if (t.level != expected++) return fail("LevName.xml: levels out of order at " + str(t.level));
        if (t.text.empty() || t.text.size() >= 64) return fail("LevName.xml: title of level " + str(t.level) + " does not fit 63 bytes");
        xml.element("Lv", {{"lv", str(t.level)}, {"namelv", str(t.picture)}}, t.text);
    }
    xml.close("Public");
    xml.close("LvData");
    return writeText(outDir + "/LevName.xml", xml.str());
}

bool writeCollectionBook(const std::string& outDir) {
    std::set<int> tags;
    XmlText xml;
    xml.open("reward");
    xml.open("Public");
    for (const BookLine& line : bookLines())
        for (int pos = 0; pos < kBookPositions; ++pos) {
            const int tag = line.tags[pos];
            if (!tags.insert(tag).second) return fail("RewardResInfo.xml: tag " + str(tag) + " twice");
            xml.element("Niqiu", {{"tag", str(tag)}, {"namelv", cardFrame(tag)}, {"line", str(line.line)}, {"pos", str(pos)}});
        }
    xml.close("Public");
    if (tags.size() != static_cast<size_t>(kPictures) || *tags.begin() != 1 || *tags.rbegin() != kPictures)
        return fail("RewardResInfo.xml: the book does not hold the tags 1..35");
    xml.open("Duihuan");
    for (const BookLine& line : bookLines())
        xml.element("Line", {{"type", str(static_cast<int>(line.type))},
                             {"line", str(line.line)},
                             {"number", str(line.number)},
                             {"imgnamenormal", line.buttonNormal},
                             {"imgnameselect", line.buttonPressed},
                             {"imgnameenable", line.buttonLocked},
                             {"imgnamegot", line.buttonClaimed}});
    xml.close("Duihuan");
    xml.close("reward");
    return writeText(outDir + "/RewardResInfo.xml", xml.str());
}

bool writeBoxItems(const std::string& outDir) {
    std::set<int> tags, types;
    XmlText xml;
    xml.open("BoxData");
    xml.open("Public");
    for (const BoxItem& item : boxItems()) {
        if (!tags.insert(item.tag).second) return fail("BoxItem.xml: tag " + str(item.tag) + " twice");
        types.insert(static_cast<int>(item.type));
        xml.element("Item", {{"tag", str(item.tag)},
                             {"index", str(item.index)},
                             {"type", str(static_cast<int>(item.type))},
                             {"number", str(item.number)},
                             {"imgname", item.frame}});
    }
    xml.close("Public");
    xml.close("BoxData");
    if (types.size() != 4) return fail("BoxItem.xml: not every item type is present");
    for (int zone = 0; zone < kZones; ++zone) {
        int total = 0;
        for (const BoxOdds& o : boxOdds()[static_cast<size_t>(zone)]) {
            if (!tags.count(o.tag)) return fail("box odds of zone " + str(zone) + " name the unknown item " + str(o.tag));
            total += o.odds;
        }
        if (total != kBoxOddsTotal) return fail("box odds of zone " + str(zone) + " add up to " + str(total));
    }
    return writeText(outDir + "/BoxItem.xml", xml.str());
}

}  // namespace

bool generateData(const std::string& outDir) {
    return writeLevelNames(outDir) && writeCollectionBook(outDir) && writeBoxItems(outDir);
}

}  // namespace artgen
