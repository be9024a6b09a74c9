// The XML tables through the guarded loader: the same bytes as the level titles ("LevName.xml"), the collection
// book ("RewardResInfo.xml") and the chest items ("BoxItem.xml"). TinyXML is built without sanitizers, so every
// block allocated while a table loads ends at an inaccessible page: a read past it faults.
#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserLevData.h"
#include "support/GuardPages.h"
#include "support/Harness.h"

namespace {
PublicTool* hub = nullptr;
std::string path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz::scratch().file("table.xml");
    hub = PublicTool::sharedPublicTool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::writeFile(path, fuzz::text(data, size));
    {
        test::GuardPages guard;
        {
            const UserLevData levels(path);
            for (int level = 0; level <= UserLevData::kLevels; ++level) levels.GetLevDataForIndex(level);
        }
        {
            const RewardInfo book(path);
            for (const auto& [line, layout] : book.GetLayout()) {
                book.GetLineData(line);
                for (const REWARD_IMGDAGA& position : layout.data) book.GetImgNameByTag(position.tag);
            }
        }
        hub->LoadBoxDataFrom(path);
        for (const auto& [tag, item] : hub->boxData) hub->GetBoxDataChildByKey(tag);
        hub->boxData.clear();
    }
    // Every guarded block is freed by now; one kept would mean the table keeps memory from a load.
    FUZZ_CHECK(test::guardpages::span().live == 0);
    return 0;
}
