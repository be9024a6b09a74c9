/*
 * Queues each listener request on a single worker thread, translates it for the page, runs it
 * under the mutex and hands the answer to the reply callback. The setup calls run on their
 * caller's thread, so they take the same mutex.
 */
#include "site/OperatorSite.h"

#include <boost/asio/post.hpp>

#include <chrono>

#include "site/Bridge.h"
#include "site/Wiring.h"

namespace site {

int64_t OffsetClock::Now() const {
    using namespace std::chrono;
    // Whole seconds since the epoch: with an offset of 3600, a clock reading of 1000 gives 4600.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + m_offset;
}

// Members initialise in the header's order; m_site comes after all the stores it is handed here.
OperatorSite::OperatorSite(server::Storage& storage, OperatorSiteOptions options)
    : m_clock(options.clockOffset),
      m_stores(storage, options.limits),
      m_versions(storage),
      m_drafts(storage),
      m_previewer(MakePreviewer(options.preview)),
      m_figures(MakeFigures(storage, options.database, *m_previewer)),
      m_site({options.tls, options.origins}, {m_stores.accounts, m_stores.operators, m_stores.audit, m_versions, m_drafts,
                                             *m_figures, *m_previewer, m_clock}) {}

// Joining in the body lets queued requests finish while the members they use still exist.
OperatorSite::~OperatorSite() { m_worker.join(); }

server::HttpHandler OperatorSite::Handler() {
    return [this](server::HttpRequest request, server::Reply reply) {
        boost::asio::post(m_worker, [this, request = std::move(request), reply = std::move(reply)]() mutable {
            Handle(std::move(request), std::move(reply));
        });
    };
}

// HEAD is routed as GET; the flag keeps the difference for the conversion back.
void OperatorSite::Handle(server::HttpRequest request, server::Reply reply) {
    const bool head = request.method == "HEAD";
    oper::Request r = ToOperatorRequest(request);
    if (head) r.method = "GET";
    oper::Response answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        answer = m_site.Handle(r);
    }
    // Called after the lock is released, so replying never holds up the setup calls.
    reply(ToHttpResponse(answer, head));
}

void OperatorSite::AnnounceSetup(std::string_view baseUrl, std::ostream& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    oper::AnnounceSetup(m_stores.accounts, baseUrl, out, m_clock.Now());
}

bool OperatorSite::NoOperatorYet() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stores.operators.List().empty();
}

}  // namespace site
