// "mirefin-server operator ...": operators added, listed, given a new password or disabled at the console.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "operator/Accounts.h"
#include "server/Storage.h"

namespace site {

// A password a line from a stream (stdin that is not a terminal: scripts and tests); nothing at its end.
class StreamPasswordSource : public oper::PasswordSource {
public:
    explicit StreamPasswordSource(std::istream& in) : m_in(in) {}
    std::optional<std::string> Read(std::string_view prompt) override;

private:
    std::istream& m_in;
};

// words: what follows "operator" ("add NAME", "list", "passwd NAME", "disable NAME"); role: the --role value of
// add (viewer when not given). Messages on out; returns the exit status (2: a usage error).
int OperatorCommand(server::Storage& storage, const std::vector<std::string>& words, const std::string* role,
                    oper::PasswordSource& passwords, std::ostream& out, int64_t now);

inline constexpr const char* kOperatorUsage =
    "       mirefin-server operator add NAME [--role viewer|editor|publisher|admin] [--database D]\n"
    "       mirefin-server operator list|passwd NAME|disable NAME [--database D]\n"
    "       (a password is read twice: from the terminal without echo, or a line each from stdin)\n";

}  // namespace site
