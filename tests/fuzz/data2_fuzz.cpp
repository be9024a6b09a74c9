// The collection file "data2", in either layout, over a small book layout.
#include "Data/RewardInfo.h"
#include "support/Harness.h"

namespace {

// Two lines of five positions; tag 35 stands in both.
const char* kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<reward><Public>
<i tag="1" namelv="a1.png" line="0" pos="0"/><i tag="2" namelv="a2.png" line="0" pos="1"/>
<i tag="3" namelv="a3.png" line="0" pos="2"/><i tag="4" namelv="a4.png" line="0" pos="3"/>
<i tag="35" namelv="a35.png" line="0" pos="4"/>
<i tag="11" namelv="b1.png" line="1" pos="0"/><i tag="35" namelv="b35.png" line="1" pos="1"/>
</Public><Duihuan>
<r type="1" line="0" number="100" imgnamenormal="n" imgnameselect="s" imgnameenable="e" imgnamegot="g"/>
</Duihuan></reward>
)";

std::string path, layout;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz::scratch().file("data2");
    // The layout is written once and stays the same for the whole run; only data2 is rewritten for
    // each input.
    layout = fuzz::scratch().file("RewardResInfo.xml");
    test::writeFile(layout, kLayout);
    RewardInfo::SetFileNameFullPath(path.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::writeFile(path, fuzz::text(data, size));
    RewardInfo info(layout);
    // The result is not looked at: the reads below must hold up whether or not the file was
    // accepted.
    info.Load();
    for (const auto& [line, record] : info.GetRecords()) {
        info.GetIsGot(line);
        info.GetIsFinish(line);
        info.GetLineData(line);
        // The layout's positions run from 0 to 4, so -1 and 5 ask just outside each end.
        for (int pos = -1; pos <= 5; ++pos) info.GetNiqiuData(line, pos);
    }
    // Tag 0 is not in the layout and 35 stands in both lines. Adding comes after the loop over the
    // records, so it cannot disturb that iteration.
    for (int tag : {0, 1, 4, 11, 35}) {
        info.GetImgNameByTag(tag);
        info.AddNiqiu(tag);
    }
    return 0;
}
