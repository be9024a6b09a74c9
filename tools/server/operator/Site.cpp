/*
 * Answers the operator page's requests with complete HTML pages built as strings. Handle finds the
 * route, then checks host, origin, session, form token and role in that order before Dispatch runs
 * the page's method; the pages themselves rely on those checks. Odds changes move through the
 * stores in steps: DraftPost saves a draft, PreviewPost marks it with the hash of what was
 * simulated, and PublishPost accepts it only while that hash still fits. Each publish or rollback
 * also names the version it started from, so a change made meanwhile is noticed. Text from outside
 * goes through Escape on its way into markup.
 */
#include "operator/Site.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

#include "operator/Editor.h"
#include "operator/Html.h"

namespace oper {
namespace {

// Formats in UTC whatever the server's time zone, which is why the tables head these columns with
// UTC.
std::string Time(int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// A figure that could not be had (the simulator refused the tables) shows as a dash.
std::string Percent(double v) {
    // Infinity and NaN would otherwise be printed as words. A finite share is scaled by 100, so
    // 0.953 becomes "95.3 %".
    if (!std::isfinite(v)) return "\u2014";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", v * 100);
    return text;
}

// Coordinates and figures are cut to a fixed number of decimals; snprintf stops at the buffer's 31
// characters.
std::string Fixed(double v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// Every form that posts within a session must include this field, because Handle refuses a post
// whose csrf value differs from the session's.
std::string Csrf(const std::string& token) {
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + Escape(token) + "\">";
}

// Takes plain text and escapes it, so markup passed here would show as text. An empty text gives
// no paragraph, which lets callers pass "" when they have nothing to say.
std::string Notice(const std::string& text, bool refusal = false) {
    if (text.empty()) return "";
    return std::string("<p class=\"") + (refusal ? "refusal" : "notice") + "\">" + Escape(text) + "</p>";
}

Response Redirect(const std::string& to) {
    Response r;
    // 303 makes the browser fetch the target with GET, so reloading the page it lands on does not
    // send the form again.
    r.status = 303;
    r.headers.emplace_back("Location", to);
    r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    r.body = "see " + to + "\n";
    return r;
}

// Ties a preview to both the numbers and the version they started from. The same tables moved from
// base 7 to base 8 change the ending from ":7" to ":8", so the earlier preview no longer counts.
std::string DraftHash(const Draft& d) { return TablesHash(d.tables) + ":" + std::to_string(d.base); }

// The rounds of each day as bars, the count in each bar's tooltip.
std::string RoundsChart(const std::vector<DayRounds>& days) {
    if (days.empty()) return "<p>No rounds yet.</p>";
    const int width = 640, height = 180, top = 10, bottom = 30;
    // Starting at 1 keeps the division below defined when every day has zero rounds.
    int64_t most = 1;
    for (const DayRounds& d : days) most = std::max(most, d.rounds);
    // Each day gets an equal slot, and its bar fills the middle 80 percent. With 20 days a slot is
    // 32 wide, and the bar starts 3.2 into it and is 25.6 wide.
    const double step = static_cast<double>(width) / days.size();
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" role=\"img\" aria-label=\"rounds per day\">";
    for (size_t i = 0; i < days.size(); ++i) {
        // The tallest bar is 140 high, the 180 of the picture less both margins; the others scale
        // to it. SVG's y grows downwards, so a bar's top is the baseline minus its height.
        const double h = (height - top - bottom) * static_cast<double>(days[i].rounds) / most;
        const double x = i * step + step * 0.1;
        svg += "<rect x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(height - bottom - h, 1) + "\" width=\"" +
               Fixed(step * 0.8, 1) + "\" height=\"" + Fixed(h, 1) + "\" fill=\"#3a6ea5\"><title>" +
               Escape(days[i].day) + ": " + std::to_string(days[i].rounds) + "</title></rect>";
        // Thins the labels so that at most 14 are drawn. For 30 days the divisor is 43 / 14 = 3 in
        // whole numbers, so days 0, 3, 6 and so on up to 27 are labelled, ten in all.
        if (days.size() <= 14 || i % ((days.size() + 13) / 14) == 0)
            svg += "<text x=\"" + Fixed(x + step * 0.4, 1) + "\" y=\"" + std::to_string(height - 10) +
                   "\" font-size=\"10\" text-anchor=\"middle\">" + Escape(days[i].day.substr(5)) + "</text>";
    }
    return svg + "</svg>";
}

// One bar per zone pair: observed (with its interval as a line) and simulated.
std::string ReturnChart(const std::vector<ZoneReturn>& zones) {
    if (zones.empty()) return "";
    const int width = 640, height = 160, left = 40, rowH = 30;
    // The scale reaches at least 120 percent, so the line at 100 percent is inside the picture
    // even when every return is low. Higher bars or intervals stretch it.
    double most = 1.2;
    for (const ZoneReturn& z : zones) {
        const double observed = z.staked > 0 ? static_cast<double>(z.won) / z.staked : 0;
        // A simulated figure that is not finite counts as zero here, since letting it in would
        // spoil the scale for all zones.
        most = std::max({most, observed + z.interval, std::isfinite(z.simulated) ? z.simulated : 0.0});
    }
    // Maps a return to a horizontal position: 0 lies at 40 and the top of the scale at 630. With
    // the scale at 1.2, a return of 1.0 lands at 40 + 590 / 1.2 = 531.7. Values outside the scale
    // are clamped, so an interval reaching below zero stops at the left edge, and a value that is
    // not finite gives a bar of no width.
    auto x = [&](double v) {
        return left + (width - left - 10) * (std::isfinite(v) ? std::clamp(v, 0.0, most) : 0.0) / most;
    };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(std::max<size_t>(height, zones.size() * rowH + 20)) +
                      "\" role=\"img\" aria-label=\"return per zone\">";
    int row = 0;
    for (const ZoneReturn& z : zones) {
        const double observed = z.staked > 0 ? static_cast<double>(z.won) / z.staked : 0;
        // Each zone takes 30 units of height: the observed bar at the top, the simulated one 12
        // below it, and the interval line through the middle of the observed bar.
        const int y = 10 + row++ * rowH;
        svg += "<text x=\"4\" y=\"" + std::to_string(y + 14) + "\" font-size=\"11\">zone " + std::to_string(z.zone) +
               "</text>";
        svg += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               Fixed(x(observed) - left, 1) + "\" height=\"10\" fill=\"#3a6ea5\"><title>observed " +
               Percent(observed) + "</title></rect>";
        svg += "<line x1=\"" + Fixed(x(observed - z.interval), 1) + "\" x2=\"" + Fixed(x(observed + z.interval), 1) +
               "\" y1=\"" + std::to_string(y + 5) + "\" y2=\"" + std::to_string(y + 5) +
               "\" stroke=\"#000\" stroke-width=\"2\"/>";
        svg += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(y + 12) + "\" width=\"" +
               Fixed(x(z.simulated) - left, 1) + "\" height=\"10\" fill=\"#c27c0e\"><title>simulated " +
               Percent(z.simulated) + "</title></rect>";
    }
    // The dashed line marks a return of 100 percent, where players win back exactly what they
    // stake. It is drawn last, so it lies over the bars.
    svg += "<line x1=\"" + Fixed(x(1.0), 1) + "\" x2=\"" + Fixed(x(1.0), 1) + "\" y1=\"0\" y2=\"" +
           std::to_string(10 + row * rowH) + "\" stroke=\"#a00\" stroke-dasharray=\"4 3\"/>";
    return svg + "</svg>";
}

// Sets the draft's figures beside the published ones. The draft may be null, which leaves its
// column blank, while the published report must exist.
std::string PreviewTable(const PreviewReport* draft, const PreviewReport& published, int64_t publishedId) {
    // The getter returns finished cell text that goes in unescaped, so it may only produce text
    // such as Percent and Fixed give.
    auto cell = [](const PreviewReport* r, auto get) { return r ? "<td>" + get(*r) + "</td>" : std::string("<td></td>"); };
    std::string out = "<table><tr><th class=\"text\">figure</th><th>draft</th><th>version " +
                      std::to_string(publishedId) + "</th></tr>";
    for (int z = 0; z < rules::kZoneCount; ++z) {
        auto get = [z](const PreviewReport& r) { return Percent(r.returnPerZone[z]); };
        out += "<tr><td class=\"text\">return, zone " + std::to_string(z) + "</td>" + cell(draft, get) +
               cell(&published, get) + "</tr>";
    }
    for (int k = 0; k < 6; ++k) {
        auto get = [k](const PreviewReport& r) { return Percent(r.catchRate[k]); };
        // Kinds are numbered from 1 on the page but indexed from 0 in the report, while zones show
        // their index as it is.
        out += "<tr><td class=\"text\">catch rate, kind " + std::to_string(k + 1) + "</td>" + cell(draft, get) +
               cell(&published, get) + "</tr>";
    }
    auto broke = [](const PreviewReport& r) { return Fixed(r.playsUntilBroke, 0); };
    out += "<tr><td class=\"text\">plays until broke</td>" + cell(draft, broke) + cell(&published, broke) + "</tr>";
    return out + "</table>";
}

// The editor's form: every table, a field per number, notes beside the fields they are about.
std::string EditorForm(const std::vector<EditorTable>& layout, const std::map<std::string, std::string>& values,
                       const std::vector<FieldNote>& notes, const std::string& csrf, int64_t base, bool offerRebase,
                       int64_t current, bool askConfirm) {
    // Holds pointers into notes, which must stay unchanged while the form is built. emplace keeps
    // the first note of a field, so a second one shows only in the list at the top, which prints
    // them all.
    std::map<std::string, const FieldNote*> byField;
    for (const FieldNote& n : notes) byField.emplace(n.field, &n);
    std::string out = "<form method=\"post\" action=\"/editor/draft\">" + Csrf(csrf) +
                      "<input type=\"hidden\" name=\"base\" value=\"" + std::to_string(base) + "\">";
    if (!notes.empty()) {
        out += "<ul class=\"notes\">";
        for (const FieldNote& n : notes)
            out += std::string("<li class=\"") + (n.warning ? "warning" : "error") + "\"><code>" + Escape(n.field) +
                   "</code>: " + Escape(n.message) + "</li>";
        out += "</ul>";
    }
    out += "<div class=\"tables\">";
    for (const EditorTable& t : layout) {
        out += "<fieldset><legend>" + Escape(t.name) + "</legend>";
        // A note may carry a table's name instead of a field's, and then it has no input to sit
        // beside and goes under the legend.
        if (auto at = byField.find(t.name); at != byField.end())
            out += std::string("<p class=\"") + (at->second->warning ? "warning" : "error") + "\">" +
                   Escape(at->second->message) + "</p>";
        out += "<table><tr><th></th>";
        for (const std::string& c : t.columns) out += "<th>" + Escape(c) + "</th>";
        out += "</tr>";
        for (const EditorRow& row : t.rows) {
            out += "<tr><th>" + Escape(row.label) + "</th>";
            for (const std::string& f : row.fields) {
                // A field without a value gets an empty input rather than being left out. Spare
                // box rows depend on this, and so does a form shown again after incomplete input.
                auto v = values.find(f);
                auto note = byField.find(f);
                std::string cls = "num";
                std::string title;
                if (note != byField.end()) {
                    cls += note->second->warning ? " warn" : " bad";
                    title = " title=\"" + Escape(note->second->message) + "\"";
                }
                out += "<td><input type=\"text\" class=\"" + cls + "\" name=\"" + Escape(f) + "\" id=\"" + Escape(f) +
                       "\" value=\"" + (v == values.end() ? std::string() : Escape(v->second)) + "\"" + title +
                       "></td>";
            }
            out += "</tr>";
        }
        out += "</table></fieldset>";
    }
    out += "</div>";
    if (offerRebase)
        out += "<p><label><input type=\"checkbox\" name=\"rebase\" value=\"1\"> base this draft on version " +
               std::to_string(current) + ", the one published now</label></p>";
    if (askConfirm)
        out += "<p class=\"warning\"><label><input type=\"checkbox\" name=\"confirm\" value=\"1\" id=\"confirm\"> "
               "save despite the warnings</label></p>";
    out += "<p><button type=\"submit\" id=\"save\">Save draft</button></p></form>";
    return out;
}

}  // namespace

// Added to whatever answer Handle has built, refusals included. The policy permits no script and
// no inline style, so pages must style through classes in the stylesheet; the charts colour their
// shapes with SVG attributes, which the policy does not restrict.
void SecureHeaders(Response& r) {
    r.headers.emplace_back("Content-Security-Policy",
                           "default-src 'none'; style-src 'self'; img-src 'self' data:; form-action 'self'; "
                           "frame-ancestors 'none'; base-uri 'none'");
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    r.headers.emplace_back("Referrer-Policy", "no-referrer");
    // The pages hold form tokens and operators' data, so neither the browser nor a proxy may keep
    // a copy.
    r.headers.emplace_back("Cache-Control", "no-store");
}

// Puts the shared frame around a body. The title is escaped here, but the body is inserted as it
// is, so callers must have escaped every text in it. A null caller means nobody is known to be
// logged in, and the navigation is left out.
Response Site::Page(int status, const std::string& title, const Caller* c, const std::string& body) const {
    Response r;
    r.status = status;
    r.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    std::string nav;
    if (c) {
        nav = "<a href=\"/\">Dashboards</a><a href=\"/editor\">Editor</a><a href=\"/audit\">Audit</a>";
        // This only hides a link; the refusal itself comes from the route's action in Handle.
        if (Allows(c->op.role, Action::ManageOperators)) nav += "<a href=\"/operators\">Operators</a>";
        nav += "<form method=\"post\" action=\"/logout\">" + Csrf(c->session.csrf) + Escape(c->op.name) + " (" +
               Escape(RoleName(c->op.role)) + ") <button type=\"submit\" id=\"logout\">Log out</button></form>";
    }
    r.body = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + Escape(title) +
             " \xe2\x80\x94 Mirefin operator</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
             "<header><strong>Mirefin operator</strong>" + nav + "</header><main><h1>" + Escape(title) + "</h1>" +
             body + "</main></body></html>\n";
    return r;
}

// HttpOnly keeps the token from scripts, and SameSite=Strict keeps it off requests that other
// sites start. Clearing must repeat the same name and path, or the browser would treat it as a
// different cookie and keep the old one.
std::string Site::SessionCookie(const std::string& token, bool clear) const {
    std::string c = std::string(kSessionCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict";
    if (clear) c += "; Max-Age=0";
    // Secure is left off without TLS because a browser would then not send the cookie back over
    // plain HTTP, and no login would last.
    if (m_config.tls) c += "; Secure";
    return c;
}

// Name and address come from the checked caller and the connection rather than from form fields,
// so an entry names whoever held the session.
void Site::Audit(const Caller& c, const Request& r, std::string action, std::string detail) {
    m_s.audit.Append({m_s.clock.Now(), c.op.name, r.peer, std::move(action), std::move(detail)});
}

namespace {

// Host names and schemes are compared without case, as browsers and resolvers treat them.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z, independent of the process locale; other bytes must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// The Host header is the client's to write, so it only ever chooses among the configured origins.
bool Site::HostAllowed(const Request& r) const {
    const std::string host = r.Header("host");
    for (const std::string& origin : m_config.origins) {
        const size_t authority = origin.find("://");
        // Compares everything after the scheme, port included, so an origin configured with a port
        // needs a Host header with that port. An origin without "://" matches no host.
        if (authority != std::string::npos && SameText(std::string_view(origin).substr(authority + 3), host)) return true;
    }
    return false;
}

// A change must come from this page. Browsers send Origin with every form post; a page whose referrer
// policy is no-referrer makes it "null", and then the browser's own Sec-Fetch-Site, which no page can
// forge, tells a same-origin post.
bool Site::OriginAllowed(const Request& r) const {
    const std::string origin = r.Header("origin");
    // Only the exact value "same-origin" passes; "same-site", "cross-site" and "none" are refused,
    // as is a request that carries neither header.
    if (origin.empty() || origin == "null") return r.Header("sec-fetch-site") == "same-origin";
    for (const std::string& allowed : m_config.origins) {
        if (SameText(origin, allowed)) return true;
    }
    return false;
}

// Goes from cookie to session to operator. The operator is looked up afresh for each request, so a
// changed role counts from the next click, and a session whose operator is gone is treated as no
// session. Check restarts the idle time, so merely asking who the caller is keeps the session
// alive.
std::optional<Site::Caller> Site::CallerOf(const Request& r) {
    const std::string token = CookieValue(r.Header("cookie"), kSessionCookie);
    std::optional<Session> s = m_s.accounts.SessionsOf().Check(token, m_s.clock.Now());
    if (!s) return std::nullopt;
    std::optional<Operator> op = m_s.operators.Find(s->operatorName);
    if (!op) return std::nullopt;
    return Caller{*s, *op};
}

// The one way in for requests. The first check that fails decides the answer, and each branch may
// rely on the ones before it, so their order matters.
Response Site::Handle(const Request& r) {
    struct Entry {
        const char* method;
        const char* path;
        Route route;
        // Routes with session false run without a caller. The role check is skipped for them, so
        // the action in their rows has no effect.
        bool session;
        Action action;
    };
    static const Entry kRoutes[] = {
        {"GET", "/login", Route::Login, false, Action::ViewFigures},
        {"POST", "/login", Route::LoginPost, false, Action::ViewFigures},
        {"POST", "/logout", Route::Logout, true, Action::ViewFigures},
        {"GET", "/", Route::Home, true, Action::ViewFigures},
        {"GET", "/editor", Route::Editor, true, Action::EditDraft},
        {"POST", "/editor/draft", Route::Draft, true, Action::EditDraft},
        {"POST", "/editor/preview", Route::Preview, true, Action::EditDraft},
        {"POST", "/editor/publish", Route::Publish, true, Action::Publish},
        {"POST", "/rollback", Route::Rollback, true, Action::Publish},
        {"GET", "/audit", Route::Audit, true, Action::ViewFigures},
        {"GET", "/operators", Route::Operators, true, Action::ManageOperators},
        {"POST", "/operators", Route::OperatorsPost, true, Action::ManageOperators},
        {"GET", "/setup", Route::Setup, false, Action::ViewFigures},
        {"POST", "/setup", Route::SetupPost, false, Action::ViewFigures},
        {"GET", "/style.css", Route::Style, false, Action::ViewFigures},
    };
    // HEAD is matched as GET and runs the same code; its body is dropped at the end.
    const std::string method = r.method == "HEAD" ? "GET" : r.method;
    const Entry* found = nullptr;
    std::string allow;
    // Gathers the methods known for this path while looking for the right one. An empty list then
    // means an unknown path, and a filled one a wrong method: PUT on /login leaves "GET, POST",
    // which is answered as "GET, POST, HEAD", while PUT on /logout answers "POST".
    for (const Entry& e : kRoutes) {
        if (r.path != e.path) continue;
        allow += allow.empty() ? e.method : std::string(", ") + e.method;
        if (method == e.method) found = &e;
    }
    Response out;
    if (!HostAllowed(r)) {
        out = Page(421, "Misdirected request", nullptr, "<p>This server does not serve that host.</p>");
    } else if (!found && allow.empty()) {
        out = Page(404, "Not found", nullptr, "<p>No such page.</p>");
    } else if (!found) {
        out = Page(405, "Method not allowed", nullptr, "");
        out.headers.emplace_back("Allow", allow.find("GET") != std::string::npos ? allow + ", HEAD" : allow);
    } else {
        const bool change = found->method == std::string("POST");
        std::optional<Caller> caller = found->session ? CallerOf(r) : std::nullopt;
        // Comes before the session and token checks, and is the only one of the three that also
        // covers login and setup, which have no session whose token could be compared.
        if (change && !OriginAllowed(r)) {
            out = Page(403, "Refused", nullptr, Notice("This change did not come from this page.", true));
        } else if (found->session && !caller) {
            // A page view without a session goes to the login form. A change gets a 401 page
            // instead, because following a redirect would drop the posted form without telling the
            // operator that nothing was done.
            out = change ? Page(401, "Not logged in", nullptr,
                                "<p>Your session has ended. <a href=\"/login\">Log in</a> again.</p>")
                         : Redirect("/login");
        } else if (caller && change &&
                   !SameSecret(Field(ParseForm(r.body), "csrf"), caller->session.csrf)) {
            // The caller is known at this point, so the refusal can be recorded under a name; the
            // refusals above have no such entry.
            Audit(*caller, r, "refused", std::string("bad form token on ") + found->path);
            out = Page(403, "Refused", &*caller, Notice("This form is stale or forged: open the page again.", true));
        } else if (caller && !Allows(caller->op.role, found->action)) {
            out = Page(403, "Not allowed", &*caller, Notice("Your role does not allow this.", true));
        } else {
            out = Dispatch(found->route, r, caller ? &*caller : nullptr);
        }
    }
    // Placed after all branches so that no answer can leave without these headers.
    SecureHeaders(out);
    // Over TLS the browser is told to come back over TLS only, for a year: no plain first request to intercept.
    if (m_config.tls) out.headers.emplace_back("Strict-Transport-Security", "max-age=31536000");
    if (r.method == "HEAD") out.body.clear();
    return out;
}

// The caller is null for the routes whose session flag is false, so only routes marked true in the
// table may dereference it. Changing a flag there means checking the matching case here.
Response Site::Dispatch(Route route, const Request& r, const Caller* c) {
    switch (route) {
    case Route::Login: return LoginPage(200, "");
    case Route::LoginPost: return LoginPost(r);
    case Route::Logout: return Logout(r, *c);
    case Route::Home: return Home(*c);
    case Route::Editor: return EditorPage(200, *c, "", "");
    case Route::Draft: return DraftPost(r, *c);
    case Route::Preview: return PreviewPost(r, *c);
    case Route::Publish: return PublishPost(r, *c);
    case Route::Rollback: return RollbackPost(r, *c);
    case Route::Audit: return AuditPage(*c);
    case Route::Operators: return OperatorsPage(200, *c, "");
    case Route::OperatorsPost: return OperatorsPost(r, *c);
    case Route::Setup: return SetupPage(r);
    case Route::SetupPost: return SetupPost(r);
    case Route::Style: {
        Response css;
        css.headers.emplace_back("Content-Type", "text/css; charset=utf-8");
        css.body = std::string(StyleSheet());
        return css;
    }
    }
    return Page(404, "Not found", nullptr, "");
}

// Any status but 200 turns the message into a refusal. The form has no csrf field, since there is
// no session yet to take one from.
Response Site::LoginPage(int status, const std::string& message) {
    return Page(status, "Log in", nullptr,
                Notice(message, status != 200) +
                    "<form method=\"post\" action=\"/login\"><p><label>Name <input type=\"text\" name=\"name\" "
                    "id=\"name\" autocomplete=\"username\"></label></p><p><label>Password <input type=\"password\" "
                    "name=\"password\" id=\"password\" autocomplete=\"current-password\"></label></p>"
                    "<p><button type=\"submit\" id=\"login\">Log in</button></p></form>");
}

Response Site::LoginPost(const Request& r) {
    const Fields form = ParseForm(r.body);
    LoginResult result = m_s.accounts.Login(Field(form, "name"), Field(form, "password"), r.peer, m_s.clock.Now());
    if (result.outcome == LoginOutcome::Locked)
        return LoginPage(429, "Too many failed logins: this account or address is locked for a while.");
    // One message covers a wrong name and a wrong password, so the answer does not reveal which
    // names exist.
    if (result.outcome == LoginOutcome::Refused) return LoginPage(401, "Wrong name or password.");
    Response out = Redirect("/");
    // The token itself leaves the server only here and after setup; the store keeps its digest.
    out.headers.emplace_back("Set-Cookie", SessionCookie(result.session.token, false));
    return out;
}

Response Site::Logout(const Request& r, const Caller& c) {
    // The session is ended in the store first, so the token is dead even if the browser ignores
    // the cleared cookie. The caller is a copy, so the audit can still name it afterwards.
    m_s.accounts.SessionsOf().Close(CookieValue(r.Header("cookie"), kSessionCookie));
    Audit(c, r, "logout");
    Response out = Redirect("/login");
    out.headers.emplace_back("Set-Cookie", SessionCookie("", true));
    return out;
}

// One Read supplies every section, so the tables and charts on a page show the same figures.
Response Site::Home(const Caller& c) {
    const Dashboard d = m_s.figures.Read();
    const bool full = Allows(c.op.role, Action::SeeFullDeviceIds);
    std::string b = "<h2>Players</h2><table><tr><th class=\"text\">devices (from uploads)</th><td id=\"devices\">" +
                    std::to_string(d.devices) +
                    "</td></tr><tr><th class=\"text\">identifiers (from odds requests)</th><td id=\"identifiers\">" +
                    std::to_string(d.identifiers) +
                    "</td></tr></table><p>Counted apart: the server holds no identifier salt, so the two cannot be "
                    "matched.</p>";
    b += "<h2>Rounds per day</h2>" + RoundsChart(d.roundsPerDay);
    b += "<h2>Return to player per zone</h2><table><tr><th>zone</th><th>staked</th><th>won</th><th>observed</th>"
         "<th>simulated</th><th>version served</th></tr>";
    for (const ZoneReturn& z : d.returns) {
        const double observed = z.staked > 0 ? static_cast<double>(z.won) / z.staked : 0;
        // With nothing staked there is no return to state, so a dash is shown instead of the 0
        // used to avoid dividing by zero. Otherwise 0.953 with an interval of 0.012 reads "95.3 %
        // ± 1.2".
        b += "<tr><td>" + std::to_string(z.zone) + "</td><td>" + std::to_string(z.staked) + "</td><td>" +
             std::to_string(z.won) + "</td><td>" + (z.staked > 0 ? Percent(observed) + " \xc2\xb1 " + Fixed(z.interval * 100, 1) : "\xe2\x80\x94") +
             "</td><td>" + Percent(z.simulated) + "</td><td>" + std::to_string(z.version) + "</td></tr>";
    }
    b += "</table>" + ReturnChart(d.returns);
    b += "<h2>Catch rate by kind</h2><table><tr><th>kind</th><th>grabbed</th><th>caught</th><th>rate</th></tr>";
    for (const KindCatches& k : d.catches)
        b += "<tr><td>" + std::to_string(k.kind) + "</td><td>" + std::to_string(k.grabbed) + "</td><td>" +
             std::to_string(k.caught) + "</td><td>" +
             (k.grabbed > 0 ? Percent(static_cast<double>(k.caught) / k.grabbed) : "\xe2\x80\x94") + "</td></tr>";
    b += "</table><h2>Free-gold claims</h2><p>From the players' counters: the time server cannot see a claim.</p>"
         "<table><tr><th class=\"text\">device</th><th>claims</th></tr>";
    for (const FreeGoldClaims& f : d.freeGold)
        b += "<tr><td class=\"text device\">" + ShownDeviceId(f.device, full) + "</td><td>" +
             std::to_string(f.claims) + "</td></tr>";
    b += "</table><h2>Ingest problems</h2><table><tr><th class=\"text\">time (UTC)</th><th class=\"text\">device</th>"
         "<th class=\"text\">from</th><th class=\"text\">problem</th></tr>";
    for (const IngestProblem& p : d.problems)
        b += "<tr><td class=\"text\">" + Time(p.time) + "</td><td class=\"text device\">" +
             ShownDeviceId(p.device, full) + "</td><td class=\"text\">" + Escape(p.peer) + "</td><td class=\"text\">" +
             Escape(p.reason) + "</td></tr>";
    b += "</table>";
    return Page(200, "Dashboards", &c, b);
}

// Also serves as the answer to draft, preview, publish and rollback posts, and reads the stores
// anew, so it shows the state after the change. The notice is plain text, while extra is inserted
// as markup. A status of 400 or more shows the notice as a refusal.
Response Site::EditorPage(int status, const Caller& c, const std::string& notice, const std::string& extra) {
    const std::optional<OddsVersion> current = m_s.versions.Current();
    if (!current) return Page(503, "Editor", &c, Notice("No published version to edit.", true));
    const std::optional<Draft> draft = m_s.drafts.Get(c.op.name);
    // The operator's own draft takes precedence over the published tables. This is a reference
    // into one of the two optionals above, so both must outlive it.
    const rules::OddsTables& shown = draft ? draft->tables : current->tables;
    const int64_t base = draft ? draft->base : current->id;
    std::string b = Notice(notice, status >= 400) + extra;
    b += "<p>Published: version <span id=\"current\">" + std::to_string(current->id) + "</span>, by " +
         Escape(current->author) + " at " + Time(current->time) + " UTC, hash <code>" +
         Escape(current->hash.substr(0, 16)) + "</code>.</p>";
    if (draft) {
        b += "<p>Your draft: from version " + std::to_string(draft->base) + ", saved " + Time(draft->saved) +
             " UTC; " + (draft->previewedHash == DraftHash(*draft) ? "previewed as it is." : "not previewed as it is.") +
             "</p>";
        if (draft->base != current->id)
            b += Notice("Version " + std::to_string(current->id) + " was published after your draft's base.", true);
        b += "<form method=\"post\" action=\"/editor/preview\">" + Csrf(c.session.csrf) +
             "<button type=\"submit\" id=\"preview\">Preview the draft</button></form>";
        // The button appears only for a publisher whose draft was previewed exactly as it stands.
        // PublishPost repeats the test, since the draft may change after this page was drawn.
        if (Allows(c.op.role, Action::Publish) && draft->previewedHash == DraftHash(*draft))
            b += "<form method=\"post\" action=\"/editor/publish\">" + Csrf(c.session.csrf) +
                 "<p><label>Comment <input type=\"text\" name=\"comment\" id=\"comment\"></label> "
                 "<button type=\"submit\" id=\"publish\">Publish the previewed draft</button></p></form>";
    }
    // Rebasing is offered only when the draft started from another version than the current one.
    // Without it, saving again keeps the old base and the publish would be refused as stale.
    b += "<h2>Tables</h2>" + EditorForm(EditorLayout(shown), FormValues(shown), {}, c.session.csrf, base,
                                        draft && draft->base != current->id, current->id, false);
    b += "<h2>Versions</h2><table><tr><th>version</th><th class=\"text\">author</th><th class=\"text\">time (UTC)"
         "</th><th class=\"text\">comment</th><th class=\"text\">hash</th><th></th></tr>";
    for (const OddsVersion& v : m_s.versions.List()) {
        b += "<tr><td>" + std::to_string(v.id) + "</td><td class=\"text\">" + Escape(v.author) +
             "</td><td class=\"text\">" + Time(v.time) + "</td><td class=\"text\">" + Escape(v.comment) +
             "</td><td class=\"text\"><code>" + Escape(v.hash.substr(0, 16)) + "</code></td><td>";
        // The current version gets no button. The others carry the current id as base, so a
        // rollback chosen from an outdated page is detected.
        if (v.id != current->id && Allows(c.op.role, Action::Publish))
            b += "<form method=\"post\" action=\"/rollback\">" + Csrf(c.session.csrf) +
                 "<input type=\"hidden\" name=\"version\" value=\"" + std::to_string(v.id) +
                 "\"><input type=\"hidden\" name=\"base\" value=\"" + std::to_string(current->id) +
                 "\"><button type=\"submit\" id=\"rollback-" + std::to_string(v.id) + "\">Roll back to this</button></form>";
        b += "</td></tr>";
    }
    b += "</table>";
    return Page(status, "Editor", &c, b);
}

// Saves the form as the caller's draft, or shows it again with its notes. Nothing is stored until
// the errors are gone and the warnings confirmed.
Response Site::DraftPost(const Request& r, const Caller& c) {
    const std::optional<OddsVersion> current = m_s.versions.Current();
    if (!current) return Page(503, "Editor", &c, Notice("No published version to edit.", true));
    const Fields form = ParseForm(r.body);
    int64_t base = current->id;
    // Ticking the box makes the current version the base. Otherwise the form must name a version
    // that exists; text that is no number reads as 0 and is looked up like any other id.
    if (!HasField(form, "rebase")) {
        const std::string text = Field(form, "base");
        const std::optional<OddsVersion> named = m_s.versions.Get(std::atoll(text.c_str()));
        if (!named) return Page(422, "Editor", &c, Notice("The form names no version it was made from.", true));
        base = named->id;
    }
    DraftReading reading = ReadDraftForm(form, current->tables);
    // A confirmation overrides warnings only; errors block with or without it.
    const bool blocked = reading.HasErrors() || (reading.HasWarnings() && !HasField(form, "confirm"));
    if (blocked) {
        // The form again with what was typed, so nothing is lost.
        std::map<std::string, std::string> values;
        // Uses the submitted texts rather than the parsed numbers, so "1x" comes back as "1x" to
        // be corrected. For a repeated name the first value stays, the same one Field returns.
        for (const auto& [k, v] : form) values.emplace(k, v);
        rules::OddsTables rows = reading.tables;  // enough box rows for what was typed
        const bool errors = reading.HasErrors();
        std::string b = Notice(errors ? "The draft was not saved: correct the fields marked."
                                      : "The draft was not saved: confirm the warnings to save it.",
                               true);
        b += EditorForm(EditorLayout(rows), values, reading.notes, c.session.csrf, base, false, current->id, !errors);
        // The confirmation box is offered only when warnings alone stand in the way. That case
        // answers 200, as a question rather than a failure.
        return Page(errors ? 422 : 200, "Editor", &c, b);
    }
    const int64_t now = m_s.clock.Now();
    // The empty last value is the preview mark. DraftHash always contains a colon and so never
    // equals it, which means every save, even of unchanged numbers, calls for a new preview.
    m_s.drafts.Put({c.op.name, base, reading.tables, now, ""});
    Audit(c, r, "draft saved", "from version " + std::to_string(base) + ", hash " + TablesHash(reading.tables).substr(0, 16));
    return EditorPage(200, c, "Draft saved.", "");
}

// Runs the simulator on the draft and on the published tables, and marks the draft as previewed
// only when both reports exist. A failed run therefore leaves the draft as it was.
Response Site::PreviewPost(const Request& r, const Caller& c) {
    std::optional<Draft> draft = m_s.drafts.Get(c.op.name);
    if (!draft) return EditorPage(422, c, "Save a draft before previewing it.", "");
    const std::optional<OddsVersion> current = m_s.versions.Current();
    std::optional<PreviewReport> mine = m_s.previewer.Preview(draft->tables);
    // Without a published version this stays empty and the next check returns, which is also what
    // makes current->id valid further down.
    std::optional<PreviewReport> published = current ? m_s.previewer.Preview(current->tables) : std::nullopt;
    if (!mine || !published) return EditorPage(503, c, "The simulator could not run this preview.", "");
    // Hashes the very copy that was simulated, so the mark stands for the tables whose figures the
    // operator sees.
    draft->previewedHash = DraftHash(*draft);
    m_s.drafts.Put(*draft);
    Audit(c, r, "preview", "hash " + TablesHash(draft->tables).substr(0, 16));
    return EditorPage(200, c, "Preview of your draft beside the published version.",
                      "<h2>Preview</h2><div id=\"preview-table\">" + PreviewTable(&*mine, *published, current->id) +
                          "</div>");
}

Response Site::PublishPost(const Request& r, const Caller& c) {
    std::optional<Draft> draft = m_s.drafts.Get(c.op.name);
    if (!draft) return EditorPage(422, c, "There is no draft to publish.", "");
    // Saving again empties the mark and a different base changes the hash, so only the tables and
    // base that were simulated get through.
    if (draft->previewedHash != DraftHash(*draft))
        return EditorPage(422, c, "Preview the draft as it is now before publishing it.", "");
    for (const FieldNote& n : CheckTables(draft->tables))
        if (!n.warning) return EditorPage(422, c, "The draft has errors: " + n.field + ": " + n.message, "");
    const std::string comment = Field(ParseForm(r.body), "comment");
    const int64_t now = m_s.clock.Now();
    // Hands over the draft's base so the store can tell whether that is still the published
    // version. Of two drafts made from version 7, the one published second comes back as stale.
    const PublishResult result = m_s.versions.Publish(draft->tables, c.op.name, comment, draft->base, now);
    if (result.stale) {
        Audit(c, r, "publish refused", "stale base " + std::to_string(draft->base));
        return EditorPage(409, c,
                          "Your draft was made from version " + std::to_string(draft->base) +
                              ", which is no longer the published one: save it on the current version, preview, "
                              "then publish.",
                          "");
    }
    if (!result.error.empty()) {
        Audit(c, r, "publish failed", result.error);
        return EditorPage(503, c, "Not published: " + result.error + ". Your draft is kept.", "");
    }
    // Happens only after success; on both failures above the draft remains for another try. The
    // local copy still supplies the base for the audit entry.
    m_s.drafts.Remove(c.op.name);
    Audit(c, r, "publish", "version " + std::to_string(result.id) + " from " + std::to_string(draft->base) +
                               (comment.empty() ? "" : ": " + comment));
    return EditorPage(200, c, "Published version " + std::to_string(result.id) + ".", "");
}

// History is not rewound: the old tables are published again under a new id, with a comment naming
// their source. With version 9 current, going back to 7 adds a further version holding the tables
// of 7, and 8 and 9 remain in the list.
Response Site::RollbackPost(const Request& r, const Caller& c) {
    const Fields form = ParseForm(r.body);
    const std::optional<OddsVersion> old = m_s.versions.Get(std::atoll(Field(form, "version").c_str()));
    if (!old) return EditorPage(422, c, "No such version.", "");
    // This is the version that was current when the button was drawn, not the one being restored.
    // If another has been published since, the result is stale and the operator is asked to look
    // again.
    const int64_t base = std::atoll(Field(form, "base").c_str());
    const PublishResult result = m_s.versions.Publish(old->tables, c.op.name,
                                                      "rollback to version " + std::to_string(old->id), base,
                                                      m_s.clock.Now());
    if (result.stale) {
        Audit(c, r, "rollback refused", "stale base " + std::to_string(base));
        return EditorPage(409, c, "Another version was published meanwhile: look again.", "");
    }
    if (!result.error.empty()) {
        Audit(c, r, "rollback failed", result.error);
        return EditorPage(503, c, "Not rolled back: " + result.error + ".", "");
    }
    Audit(c, r, "rollback", "version " + std::to_string(result.id) + " = version " + std::to_string(old->id));
    return EditorPage(200, c,
                      "Version " + std::to_string(old->id) + " is served again as version " +
                          std::to_string(result.id) + ".",
                      "");
}

Response Site::AuditPage(const Caller& c) {
    std::string b = "<table id=\"audit\"><tr><th class=\"text\">time (UTC)</th><th class=\"text\">who</th>"
                    "<th class=\"text\">from</th><th class=\"text\">what</th><th class=\"text\">detail</th></tr>";
    // Shows no more than 500 entries. The details can hold text that operators typed, such as
    // publish comments, so they are escaped like the rest.
    for (const AuditEntry& e : m_s.audit.Latest(500))
        b += "<tr><td class=\"text\">" + Time(e.time) + "</td><td class=\"text\">" + Escape(e.who) +
             "</td><td class=\"text\">" + Escape(e.from) + "</td><td class=\"text\">" + Escape(e.action) +
             "</td><td class=\"text\">" + Escape(e.detail) + "</td></tr>";
    return Page(200, "Audit", &c, b + "</table>");
}

// Lists the operators and offers the three changes. OperatorsPost returns this page too, so the
// list already reflects a change just made.
Response Site::OperatorsPage(int status, const Caller& c, const std::string& notice) {
    std::string roles;
    for (Role role : {Role::Viewer, Role::Editor, Role::Publisher, Role::Admin})
        roles += "<option>" + std::string(RoleName(role)) + "</option>";
    std::string b = Notice(notice, status >= 400) +
                    "<table><tr><th class=\"text\">name</th><th class=\"text\">role</th><th class=\"text\">since "
                    "(UTC)</th></tr>";
    for (const Operator& op : m_s.operators.List())
        b += "<tr><td class=\"text\">" + Escape(op.name) + "</td><td class=\"text\">" + Escape(RoleName(op.role)) +
             "</td><td class=\"text\">" + Time(op.created) + "</td></tr>";
    b += "</table>";
    // Builds one form for each change, with only the fields it needs. The hidden "do" value
    // selects the branch in OperatorsPost, so the two sets of words must stay the same.
    auto form = [&](const char* what, const char* title, bool password, bool role) {
        return "<h2>" + std::string(title) + "</h2><form method=\"post\" action=\"/operators\">" +
               Csrf(c.session.csrf) + "<input type=\"hidden\" name=\"do\" value=\"" + what +
               "\"><label>Name <input type=\"text\" name=\"name\"></label> " +
               (role ? "<label>Role <select name=\"role\">" + roles + "</select></label> " : "") +
               (password ? "<label>Password <input type=\"password\" name=\"password\" autocomplete=\"new-password\">"
                           "</label> "
                         : "") +
               "<button type=\"submit\">" + title + "</button></form>";
    };
    b += form("add", "Add an operator", true, true) + form("password", "Set a password", true, false) +
         form("role", "Change a role", false, true);
    return Page(status, "Operators", &c, b);
}

Response Site::OperatorsPost(const Request& r, const Caller& c) {
    const Fields form = ParseForm(r.body);
    const std::string what = Field(form, "do"), name = Field(form, "name");
    // Parsed for every change but required only for adding and for changing a role; the password
    // form sends none.
    const std::optional<Role> role = ParseRole(Field(form, "role"));
    const Actor by{c.op.name, r.peer};
    const int64_t now = m_s.clock.Now();
    AccountChange result;
    // Adding or changing a role with an unknown role matches no branch and ends in the 422 below,
    // so no account is touched.
    if (what == "add" && role) result = m_s.accounts.Add(name, *role, Field(form, "password"), by, now);
    else if (what == "password") result = m_s.accounts.SetPassword(name, Field(form, "password"), by, now);
    else if (what == "role" && role) result = m_s.accounts.SetRole(name, *role, by, now);
    else return OperatorsPage(422, c, "Unknown change or role.");
    // A name already in use answers 409 and any other refusal 422. Both are above 400, so the page
    // shows the text as a refusal.
    const int status = result == AccountChange::Ok ? 200 : result == AccountChange::Taken ? 409 : 422;
    return OperatorsPage(status, c, std::string(AccountChangeText(result)));
}

Response Site::SetupPage(const Request& r) {
    const std::string token = Field(ParseForm(r.query), "token");
    // A wrong or used-up token gets a plain 404, which does not say whether setup is still open.
    if (!m_s.accounts.SetupTokenValid(token)) return Page(404, "Not found", nullptr, "<p>No such setup link.</p>");
    return Page(200, "Set up the first operator", nullptr,
                "<form method=\"post\" action=\"/setup\"><input type=\"hidden\" name=\"token\" value=\"" +
                    Escape(token) +
                    "\"><p><label>Name <input type=\"text\" name=\"name\" id=\"name\"></label></p><p><label>Password "
                    "<input type=\"password\" name=\"password\" id=\"password\" autocomplete=\"new-password\"></label>"
                    "</p><p><button type=\"submit\" id=\"setup\">Create the admin</button></p></form>");
}

Response Site::SetupPost(const Request& r) {
    const Fields form = ParseForm(r.body);
    const std::string token = Field(form, "token"), name = Field(form, "name"), password = Field(form, "password");
    // Tested again because the post may come long after the page was opened, or without it.
    if (!m_s.accounts.SetupTokenValid(token)) return Page(404, "Not found", nullptr, "<p>No such setup link.</p>");
    const int64_t now = m_s.clock.Now();
    const AccountChange result = m_s.accounts.SetUp(token, name, password, r.peer, now);
    if (result != AccountChange::Ok)
        return Page(422, "Set up the first operator", nullptr,
                    Notice(std::string(AccountChangeText(result)), true) + "<p><a href=\"/setup?token=" +
                        UrlEncode(token) + "\">Try again</a></p>");
    // Logs the new admin in with the password just set, through the same Login as everyone else.
    // If that fails the account still exists, so the browser is sent to the login form without a
    // cookie.
    LoginResult login = m_s.accounts.Login(name, password, r.peer, now);
    Response out = Redirect(login.outcome == LoginOutcome::Ok ? "/" : "/login");
    if (login.outcome == LoginOutcome::Ok) out.headers.emplace_back("Set-Cookie", SessionCookie(login.session.token, false));
    return out;
}

}  // namespace oper
