// The server side of TLS for a listener: a certificate chain and its key from PEM files, TLS 1.2 or later,
// the server's cipher order, no compression.
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

namespace server {

// Null with one line in error when the certificate or the key does not load, or they do not match.
std::shared_ptr<boost::asio::ssl::context> MakeTlsContext(const std::string& certFile, const std::string& keyFile,
                                                          std::string& error);

}  // namespace server
