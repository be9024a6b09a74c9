// The odds configuration: the local odds file, the odds request, its answer handler and the answer's import.
#include <vector>

#include "Common/ConfigDefaults.h"
#include "Common/InputParse.h"
#include "Data/PublicTool.h"
#include "Rules/OddsBounds.h"
#include "Rules/OddsCodec.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"

namespace {

// Far beyond any real odds file (2,104 bytes plus 8 a box entry); bytes past it are not read.
constexpr size_t kMaxGlDataBytes = 4u << 20;
constexpr const char* kOddsPath = "/Mirefin/chance!getConfig.action";
constexpr const char* kOddsTag = "GET-Gailvdata";

}  // namespace

void PublicTool::LoadGlData() {
    std::vector<unsigned char> file;
    if (!inputparse::ReadFilePrefix(eng::FileUtils::getInstance()->getWritablePath() + "GLData.data", kMaxGlDataBytes,
                                    file)) {
        return;
    }
    ReadGlData(file.data(), file.size());
}

// The byte and text codecs are the rules' (Rules/OddsCodec.h), over the one description of the order.
// Each reads over a copy, and a table past the rules' bounds is refused whole, as an unreadable file
// or a failed answer is: the tables stay as they were.
void PublicTool::ReadGlData(const unsigned char* data, size_t size) {
    rules::OddsTables read = *this;
    rules::ReadOddsBytes(read, data, size);
    AdoptOdds(std::move(read), "GLData.data");
}

void PublicTool::ImportData(std::string text) {
    rules::OddsTables read = *this;
    rules::ImportAnswer(read, text);
    AdoptOdds(std::move(read), "odds answer");
}

void PublicTool::AdoptOdds(rules::OddsTables&& read, const char* source) {
    if (const std::string fault = rules::CheckOddsTables(read); !fault.empty()) {
        eng::log("%s refused, the odds stay: %s", source, fault.c_str());
        return;
    }
    static_cast<rules::OddsTables&>(*this) = std::move(read);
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
