// The treasure-box table: the items of "BoxItem.xml" and the current zone's odds entries.
#include <tinyxml.h>

#include "Common/InputParse.h"
#include "Data/PublicTool.h"
#include "Data/XmlAttributes.h"
#include "engine/platform/FileUtils.h"

using inputparse::AttributeInt;
using inputparse::AttributeText;

// Fills the box table from an XML file and answers lookups by tag, while the odds queries read a
// separate map kept per zone. Those queries use the zone in nowBeiqu, so one key can give another
// answer once the zone changes. A lookup that misses returns default values instead of failing.
void PublicTool::LoadBoxData() { LoadBoxDataFrom(eng::FileUtils::getInstance()->getWritablePath() + "BoxItem.xml"); }

void PublicTool::LoadBoxDataFrom(const std::string& path) {
    // Emptied before the file is read, so an unreadable file leaves no items rather than the
    // previous ones.
    boxData.clear();
    TiXmlDocument doc;
    if (!inputparse::LoadXmlFile(doc, path)) return;
    const TiXmlElement* root = doc.FirstChildElement("BoxData");
    const TiXmlElement* items = root ? root->FirstChildElement("Public") : nullptr;
    if (!items) return;
    for (const TiXmlElement* e = items->FirstChildElement(); e; e = e->NextSiblingElement()) {
        BOX_DATA_XML item;
        item.tag = AttributeInt(e, "tag");
        item.index = AttributeInt(e, "index");
        item.type = AttributeInt(e, "type");
        item.number = AttributeInt(e, "number");
        item.imgname = AttributeText(e, "imgname");
        boxData.emplace(item.tag, std::move(item));  // the first item of a tag stays
    }
}

BOX_DATA_XML PublicTool::GetBoxDataChildByKey(int tag) {
    auto it = boxData.find(tag);
    // An unknown tag comes back as tag -1 with the other fields empty.
    if (it == boxData.end()) return BOX_DATA_XML{-1, 0, 0, 0, std::string()};
    return it->second;
}

int PublicTool::GetBoxGailvCount() {
    // Uses find, because operator[] would add an empty zone just by asking.
    auto zone = boxGailv.find(nowBeiqu);
    return zone == boxGailv.end() ? 0 : static_cast<int>(zone->second.size());
}

int PublicTool::GetBoxTag(int key) {
    auto zone = boxGailv.find(nowBeiqu);
    // An unknown zone and an unknown key both give 0.
    if (zone == boxGailv.end()) return 0;
    auto entry = zone->second.find(key);
    return entry == zone->second.end() ? 0 : entry->second.tag;
}

int PublicTool::GetBoxGailv(int key) {
    auto zone = boxGailv.find(nowBeiqu);
    if (zone == boxGailv.end()) return 0;
    auto entry = zone->second.find(key);
    return entry == zone->second.end() ? 0 : entry->second.gailv;
}
