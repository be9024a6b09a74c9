// The operator page over the server's storage, on a thread of its own: a login's password hash or a preview
// never holds up the game's listener, and the page and its stores see one request at a time.
#pragma once

#include <boost/asio/thread_pool.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "operator/Accounts.h"
#include "operator/Clock.h"
#include "operator/Site.h"
#include "server/Http.h"
#include "server/Storage.h"
#include "site/Preview.h"
#include "site/Stores.h"

namespace site {

// The system's clock moved by the server's offset, as the game's services see it.
class OffsetClock : public oper::Clock {
public:
    explicit OffsetClock(int64_t offset) : m_offset(offset) {}
    int64_t Now() const override;

private:
    int64_t m_offset;
};

struct OperatorSiteOptions {
    bool tls = false;     // cookies get Secure, answers Strict-Transport-Security
    std::vector<std::string> origins;  // where the page is served from (oper::SiteConfig)
    int64_t clockOffset = 0;
    oper::PasswordLimits limits = oper::PasswordLimits::Interactive();
    std::string database;  // the storage's target, for the figures' own reader; empty: they share the storage
    server::PreviewSettings preview;
};

// The stores and accounts of the operators over a storage, for the page and the operator commands.
struct OperatorStores {
    explicit OperatorStores(server::Storage& s, oper::PasswordLimits limits = oper::PasswordLimits::Interactive())
        : operators(s), sessions(s), setup(s), audit(s), accounts(operators, sessions, setup, audit, limits) {}
    StorageOperators operators;
    StorageSessions sessions;
    StorageSetupTokens setup;
    StorageAudit audit;
    oper::Accounts accounts;
};

class OperatorSite {
public:
    OperatorSite(server::Storage& storage, OperatorSiteOptions options);
    // Answers what is queued, then stops; the server's listeners must be stopped first.
    ~OperatorSite();
    OperatorSite(const OperatorSite&) = delete;
    OperatorSite& operator=(const OperatorSite&) = delete;

    // For the operator listener; valid while this lives.
    server::HttpHandler Handler();
    // At a start with no operator: the one-time setup link, on out (the terminal; never a log file).
    void AnnounceSetup(std::string_view baseUrl, std::ostream& out);
    bool NoOperatorYet();

private:
    void Handle(server::HttpRequest request, server::Reply reply);

    OffsetClock m_clock;
    OperatorStores m_stores;
    StorageOddsVersions m_versions;
    StorageDrafts m_drafts;
    std::unique_ptr<oper::Previewer> m_previewer;  // before the figures, which ask it
    std::unique_ptr<oper::Figures> m_figures;
    oper::Site m_site;
    std::mutex m_mutex;  // the page and its stores: one caller at a time
    boost::asio::thread_pool m_worker{1};
};

}  // namespace site
