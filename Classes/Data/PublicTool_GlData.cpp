// The odds configuration: the local odds file, the odds request, its answer handler and the answer's import.
#include <cmath>
#include <cstring>
#include <vector>

#include "App/ConfigDefaults.h"
#include "Common/InputParse.h"
#include "Data/PublicTool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"

namespace {

// Far beyond any real odds file (2,104 bytes plus 8 a box entry); bytes past it are not read.
constexpr size_t kMaxGlDataBytes = 4u << 20;
constexpr const char* kOddsPath = "/Mirefin/chance!getConfig.action";
constexpr const char* kOddsTag = "GET-Gailvdata";

// Little-endian 32-bit values from a byte buffer; a value is taken only when all four bytes are there.
class ByteReader {
public:
    ByteReader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
    bool Int(int32_t& out) {
        if (m_size - m_at < 4) return false;
        std::memcpy(&out, m_data + m_at, 4);
        m_at += 4;
        return true;
    }
    bool Float(float& out) {
        float v;
        if (m_size - m_at < 4) return false;
        std::memcpy(&v, m_data + m_at, 4);
        m_at += 4;
        out = std::isfinite(v) ? v : 0.0f;  // no infinities or NaNs reach the odds
        return true;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace

void PublicTool::LoadGlData() {
    std::vector<unsigned char> file;
    if (!inputparse::ReadFilePrefix(eng::FileUtils::getInstance()->getWritablePath() + "GLData.data", kMaxGlDataBytes,
                                    file)) {
        return;
    }
    ReadGlData(file.data(), file.size());
}

void PublicTool::ReadGlData(const unsigned char* data, size_t size) {
    ByteReader in(data, size);
    // Each step stops at the end of the file; what lies beyond keeps its value.
    auto fixedPart = [&]() -> bool {
        for (auto& row : gailvTable)
            for (int32_t& v : row)
                if (!in.Int(v)) return false;
        for (PUTONG_RANGE& r : putongRange)
            if (!in.Int(r.minMoney) || !in.Int(r.maxMoney)) return false;
        for (TESHU_RANGE& r : teshuRange)
            if (!in.Int(r.minPlay) || !in.Int(r.maxPlay) || !in.Int(r.minMoney)) return false;
        for (auto& table : betData)
            for (BET_DATA& row : table)
                if (!in.Float(row.beilv) || !in.Int(row.minMoney) || !in.Int(row.maxMoney)) return false;
        for (int32_t& v : shoutaoGailv)
            if (!in.Int(v)) return false;
        for (int32_t& v : paidaGailv)
            if (!in.Int(v)) return false;
        for (int32_t& v : coinBase)
            if (!in.Int(v)) return false;
        for (float& v : coinJiaCheng)
            if (!in.Float(v)) return false;
        for (auto& zone : niqiuTable)
            for (NIQIU_DATA& e : zone)
                if (!in.Int(e.picture) || !in.Int(e.threshold)) return false;
        for (int32_t& v : niqiuGold)
            if (!in.Int(v)) return false;
        for (int32_t& v : niqiuGoldGailv)
            if (!in.Int(v)) return false;
        for (auto& zone : beiquData)
            for (int32_t& v : zone)
                if (!in.Int(v)) return false;
        for (auto& zone : beiquMoney)
            for (int32_t& v : zone)
                if (!in.Int(v)) return false;
        for (int32_t& v : spareTable)
            if (!in.Int(v)) return false;
        return in.Int(nvrenBoxBonus);
    };
    auto boxPart = [&]() -> bool {
        for (int zone = 0; zone < 4; ++zone) {
            int32_t count = 0;
            if (!in.Int(count)) return false;
            std::map<int32_t, BOX_DATA_GAILV>& table = boxGailv[zone];
            table.clear();
            // The entries are bounded by the bytes left, whatever the count says.
            for (int32_t key = 1; key <= count; ++key) {
                BOX_DATA_GAILV entry{};
                if (!in.Int(entry.tag) || !in.Int(entry.gailv)) return false;
                table[key] = entry;
            }
        }
        return true;
    };
    auto tailPart = [&]() -> bool {
        for (int32_t& v : niqiuCD)
            if (!in.Int(v)) return false;
        for (NEWPLAYERGAILVCONFIG_DATA& e : newPlayerConfig)
            if (!in.Int(e.niqiuId) || !in.Int(e.showMax) || !in.Int(e.catchMax)) return false;
        return true;
    };
    if (fixedPart() && boxPart()) tailPart();
}

void PublicTool::ImportData(std::string text) {
    inputparse::TokenCursor in(text);
    auto fixedGroups = [&]() -> bool {
        for (auto& row : gailvTable)
            for (int32_t& v : row)
                if (!in.NextInt(v)) return false;
        for (PUTONG_RANGE& r : putongRange)
            if (!in.NextInt(r.minMoney) || !in.NextInt(r.maxMoney)) return false;
        for (TESHU_RANGE& r : teshuRange)
            if (!in.NextInt(r.minPlay) || !in.NextInt(r.maxPlay) || !in.NextInt(r.minMoney)) return false;
        // Here the factor comes after the two gold bounds.
        for (auto& table : betData)
            for (BET_DATA& row : table)
                if (!in.NextInt(row.minMoney) || !in.NextInt(row.maxMoney) || !in.NextFloat(row.beilv)) return false;
        for (int32_t& v : shoutaoGailv)
            if (!in.NextInt(v)) return false;
        for (int32_t& v : paidaGailv)
            if (!in.NextInt(v)) return false;
        for (int32_t& v : coinBase)
            if (!in.NextInt(v)) return false;
        for (float& v : coinJiaCheng)
            if (!in.NextFloat(v)) return false;
        for (auto& zone : niqiuTable)
            for (NIQIU_DATA& e : zone)
                if (!in.NextInt(e.picture) || !in.NextInt(e.threshold)) return false;
        for (int32_t& v : niqiuGold)
            if (!in.NextInt(v)) return false;
        for (int32_t& v : niqiuGoldGailv)
            if (!in.NextInt(v)) return false;
        // Here the whack-the-loach values come before the zone data.
        for (auto& zone : beiquMoney)
            for (int32_t& v : zone)
                if (!in.NextInt(v)) return false;
        for (auto& zone : beiquData)
            for (int32_t& v : zone)
                if (!in.NextInt(v)) return false;
        for (int32_t& v : spareTable)
            if (!in.NextInt(v)) return false;
        return in.NextInt(nvrenBoxBonus);
    };
    fixedGroups();

    // The box tables are rebuilt (or emptied) even when the tokens ran out before them.
    for (int zone = 0; zone < 4; ++zone) {
        std::map<int32_t, BOX_DATA_GAILV>& table = boxGailv[zone];
        table.clear();
        int count = 0;
        if (!in.NextInt(count)) continue;
        for (int key = 1; key <= count; ++key) {
            BOX_DATA_GAILV entry{};
            if (!in.NextInt(entry.tag)) break;
            if (!in.NextInt(entry.gailv)) break;  // an entry without its odds is not added
            table[key] = entry;
        }
    }

    [&]() {
        for (int32_t& v : niqiuCD)
            if (!in.NextInt(v)) return;
        for (NEWPLAYERGAILVCONFIG_DATA& e : newPlayerConfig)
            if (!in.NextInt(e.niqiuId) || !in.NextInt(e.showMax) || !in.NextInt(e.catchMax)) return;
    }();
}

void PublicTool::GetData(const char* tag) {
    std::string url = ServerBase(ConfigDefaults::kOddsServer) + kOddsPath + "?version=3.0&gameid=8&macimei=" + getUserId();
    auto* request = new eng::HttpRequest();
    request->setUrl(url);
    request->setRequestType(eng::HttpRequest::Type::GET);
    request->setTag(tag);
    // The client retains the hub until the answer is delivered; the hub outlives every scene anyway.
    request->setResponseCallback(this, [this](eng::HttpClient* client, eng::HttpResponse* response) {
        GetDataThreadCallback(client, response);
    });
    eng::HttpClient::getInstance()->send(request);
    request->release();
}

void PublicTool::GetDataThreadCallback(eng::HttpClient*, eng::HttpResponse* response) {
    if (!response) return;
    std::string tag;
    if (eng::HttpRequest* request = response->getHttpRequest()) tag = request->getTag();
    if (!tag.empty()) eng::log("%s ------>oked", tag.c_str());
    if (!response->isSucceed()) {
        eng::log("response failed");
        eng::log("error buffer: %s", response->getErrorBuffer());
        return;
    }
    std::string text;
    if (std::vector<char>* body = response->getResponseData()) text.assign(body->begin(), body->end());
    if (tag == kOddsTag) ImportData(std::move(text));
}
