/*
 * Builds the server-side TLS context from a PEM certificate chain and a private key. The flag pair
 * and both files are checked first, then protocol limits and options are set, then the certificate
 * is loaded, and the key last. A failed check or load puts one line in error and returns null.
 */
#include "server/TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <fstream>

namespace server {

namespace ssl = boost::asio::ssl;

std::shared_ptr<ssl::context> MakeTlsContext(const std::string& certFile, const std::string& keyFile,
                                             std::string& error) {
    if (certFile.empty() || keyFile.empty()) {
        error = "--tls-cert and --tls-key go together: both PEM files, or neither";
        return nullptr;
    }
    // Opening each file first separates an unreadable path from bad PEM content; the pointer
    // compared below tells which flag to name.
    for (const std::string* file : {&certFile, &keyFile}) {
        if (!std::ifstream(*file)) {
            error = std::string(file == &certFile ? "--tls-cert" : "--tls-key") + ": cannot read " + *file;
            return nullptr;
        }
    }
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_compression |
                         ssl::context::single_dh_use);
    SSL_CTX_set_options(native, SSL_OP_CIPHER_SERVER_PREFERENCE);
    // A key under a passphrase fails to load rather than asking on the terminal.
    context->set_password_callback([](size_t, ssl::context::password_purpose) { return std::string(); });

    boost::system::error_code ec;
    context->use_certificate_chain_file(certFile, ec);
    if (ec) {
        error = "--tls-cert " + certFile + ": not a PEM certificate that loads (" + ec.message() + ")";
        return nullptr;
    }
    // The certificate is already in the context, so OpenSSL compares the key with it during this
    // load and can report a mismatch here.
    context->use_private_key_file(keyFile, ssl::context::pem, ec);
    // Asio takes OpenSSL's error code as its own.
    const bool mismatch = ec && ec.category() == boost::asio::error::get_ssl_category() &&
                          ERR_GET_REASON(static_cast<unsigned long>(ec.value())) == X509_R_KEY_VALUES_MISMATCH;
    if (mismatch || (!ec && SSL_CTX_check_private_key(native) != 1)) {
        // A failed check leaves entries in the thread's OpenSSL error queue, which a later call
        // could take for its own.
        ERR_clear_error();
        error = "--tls-key " + keyFile + " is not the key of the certificate in --tls-cert " + certFile;
        return nullptr;
    }
    if (ec) {
        error = "--tls-key " + keyFile + ": not a PEM private key that loads (" + ec.message() + ")";
        return nullptr;
    }
    return context;
}

}  // namespace server
