// TLS for the tests: a self-signed certificate made in the process, and a client connection (TLS or plain) that
// sends bytes as given and reads with a time limit, for what a client library would not send.
#pragma once

#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "TestServer.h"

namespace test {

struct Pem {
    std::string cert, key;
};

namespace detail {
inline std::string Drain(BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(n));
    BIO_free(bio);
    return text;
}
}  // namespace detail

// An EC P-256 key (encrypted under the passphrase if one is given) and a certificate for 127.0.0.1 it signs
// itself, valid for an hour.
inline Pem SelfSigned(const std::string& passphrase = "") {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    BIO* certOut = BIO_new(BIO_s_mem());
    BIO* keyOut = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certOut, cert);
    auto* phrase = reinterpret_cast<const unsigned char*>(passphrase.data());
    PEM_write_bio_PrivateKey(keyOut, key, passphrase.empty() ? nullptr : EVP_aes_128_cbc(), phrase,
                             static_cast<int>(passphrase.size()), nullptr, nullptr);
    X509_free(cert);
    EVP_PKEY_free(key);
    return {detail::Drain(certOut), detail::Drain(keyOut)};
}

// One connection to 127.0.0.1:port. With a certificate to trust it speaks TLS and checks the server presents
// that one; with none, plain TCP. Reads give up after the time limit.
class Conn {
public:
    struct Options {
        std::string trust;         // PEM; "" for plain TCP
        int maxVersion = 0;        // e.g. TLS1_2_VERSION; 0: any
        std::string ciphers;       // TLS 1.2 cipher list, in the client's order; "": OpenSSL's
        std::chrono::milliseconds beforeHandshake{0};
    };
    // TLS trusting this certificate, "" for plain TCP; the rest as OpenSSL would have it.
    static Options Trusting(std::string pem) {
        Options o;
        o.trust = std::move(pem);
        return o;
    }

    Conn(uint16_t port, const Options& options, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        ::signal(SIGPIPE, SIG_IGN);  // a write to a connection the server closed fails rather than ending the test
        m_fd = Connect(port);
        if (m_fd < 0) return;
        timeval tv{static_cast<time_t>(limit.count() / 1000), static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (options.trust.empty()) {
            m_ok = true;
            return;
        }
        if (options.beforeHandshake.count() > 0) std::this_thread::sleep_for(options.beforeHandshake);
        m_ctx = SSL_CTX_new(TLS_client_method());
        if (options.maxVersion) SSL_CTX_set_max_proto_version(m_ctx, options.maxVersion);
        if (!options.ciphers.empty()) SSL_CTX_set_cipher_list(m_ctx, options.ciphers.c_str());
        BIO* in = BIO_new_mem_buf(options.trust.data(), static_cast<int>(options.trust.size()));
        X509* anchor = PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
        BIO_free(in);
        X509_STORE_add_cert(SSL_CTX_get_cert_store(m_ctx), anchor);
        X509_free(anchor);
        SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER, nullptr);
        m_ssl = SSL_new(m_ctx);
        SSL_set_fd(m_ssl, m_fd);
        m_ok = SSL_connect(m_ssl) == 1;
        if (!m_ok) m_error = ERR_error_string(ERR_get_error(), nullptr);
        ERR_clear_error();
    }
    ~Conn() {
        if (m_ssl) SSL_free(m_ssl);
        if (m_ctx) SSL_CTX_free(m_ctx);
        if (m_fd >= 0) ::close(m_fd);
    }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    // Connected, and for TLS the handshake done with the trusted certificate.
    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    std::string cipher() const { return m_ssl ? SSL_get_cipher_name(m_ssl) : ""; }

    bool Send(const std::string& bytes) {
        if (m_ssl) return SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // What arrives until the text ends with end, the peer closes, or the time runs out.
    std::string ReadUntil(const std::string& end = "") {
        std::string got;
        while (end.empty() || got.size() < end.size() || got.compare(got.size() - end.size(), end.size(), end) != 0) {
            char c[4096];
            // A byte at a time when reading up to a mark, so nothing after it is taken.
            const int n = Receive(c, end.empty() ? sizeof c : 1);
            if (n <= 0) break;
            got.append(c, static_cast<size_t>(n));
        }
        return got;
    }

    // n bytes, or fewer when the peer closes or the time runs out.
    std::string Read(size_t n) {
        std::string got;
        char c[4096];
        for (int k; got.size() < n && (k = Receive(c, std::min(sizeof c, n - got.size()))) > 0;) {
            got.append(c, static_cast<size_t>(k));
        }
        return got;
    }

    // After a read: whether it ended because the peer closed.
    bool closed() const { return m_closed; }

private:
    // What one read gives; 0 or less at the end, which sets closed unless it was the time running out.
    int Receive(char* into, size_t want) {
        errno = 0;
        const int n = m_ssl ? SSL_read(m_ssl, into, static_cast<int>(want)) : static_cast<int>(::recv(m_fd, into, want, 0));
        m_closed = false;
        if (n <= 0) {
            const bool timedOut = m_ssl ? SSL_get_error(m_ssl, n) == SSL_ERROR_WANT_READ
                                        : n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            m_closed = !timedOut;
            ERR_clear_error();
        }
        return n;
    }

    int m_fd = -1;
    SSL_CTX* m_ctx = nullptr;
    SSL* m_ssl = nullptr;
    bool m_ok = false;
    bool m_closed = false;
    std::string m_error;
};

}  // namespace test
