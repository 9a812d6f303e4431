// The certificate of LoopbackTls.h over OpenSSL 3: a P-256 key, a version 3 certificate whose
// subject alternative name is IP:127.0.0.1, valid from an hour ago for a day, signed with itself.
// A failure of OpenSSL here is a broken test environment: it aborts.
#include "tests/support/LoopbackTls.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QSslCertificate>
#include <QSslKey>
#include <cstdio>
#include <cstdlib>

namespace {

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "OpenSSL failed: %s\n", what);
  std::abort();
}

QByteArray TakePem(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  QByteArray pem(data, static_cast<qsizetype>(size));
  BIO_free(bio);
  return pem;
}

struct TPemPair {
  QByteArray Certificate;
  QByteArray PrivateKey;
};

TPemPair MakeCertificate() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  Require(key != nullptr && certificate != nullptr, "key and certificate");
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* alternativeName =
      X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
  Require(alternativeName != nullptr && X509_add_ext(certificate, alternativeName, -1) == 1,
          "subject alternative name");
  X509_EXTENSION_free(alternativeName);
  Require(X509_sign(certificate, key, EVP_sha256()) > 0, "certificate signature");

  BIO* certificateBio = BIO_new(BIO_s_mem());
  BIO* keyBio = BIO_new(BIO_s_mem());
  Require(certificateBio != nullptr && keyBio != nullptr &&
              PEM_write_bio_X509(certificateBio, certificate) == 1 &&
              PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "PEM export");
  X509_free(certificate);
  EVP_PKEY_free(key);
  return {TakePem(certificateBio), TakePem(keyBio)};
}

}  // namespace

QSslConfiguration LoopbackTlsServerConfiguration() {
  static const QSslConfiguration server = [] {
    const TPemPair pem = MakeCertificate();
    const QSslCertificate certificate(pem.Certificate, QSsl::Pem);
    const QSslKey key(pem.PrivateKey, QSsl::Ec, QSsl::Pem);
    Require(!certificate.isNull() && !key.isNull(), "Qt reading the certificate");
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
  }();
  return server;
}
