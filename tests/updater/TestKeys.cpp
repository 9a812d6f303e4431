// TTestKey over OpenSSL 3: EVP_PKEY_keygen for ED25519, raw key export, PEM output and one-shot
// EVP_DigestSign. A failure of OpenSSL here is a broken test environment: it aborts.
#include "tests/updater/TestKeys.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QCryptographicHash>
#include <cstdio>
#include <cstdlib>

namespace {

// Ends the process instead of returning, so no caller ever goes on with a null key, context or
// buffer; `what` names the failed step on stderr.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "OpenSSL failed: %s\n", what);
  std::abort();
}

}  // namespace

void TTestKey::TFree::operator()(evp_pkey_st* key) const { EVP_PKEY_free(key); }

TTestKey::TTestKey() {
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  EVP_PKEY* key = nullptr;
  // The && chain short-circuits: a null context skips init and keygen, and the key is only
  // produced when both steps return 1.
  Require(context != nullptr && EVP_PKEY_keygen_init(context) == 1 &&
              EVP_PKEY_keygen(context, &key) == 1,
          "Ed25519 key generation");
  EVP_PKEY_CTX_free(context);
  // FKey owns the key from here, and TFree releases it with EVP_PKEY_free.
  FKey.reset(key);
}

// A key length OpenSSL does not accept for Ed25519 makes the import return null, and Require then
// aborts.
TTestKey::TTestKey(const QByteArray& rawPrivateKey)
    : FKey(EVP_PKEY_new_raw_private_key(
          EVP_PKEY_ED25519, nullptr,
          reinterpret_cast<const unsigned char*>(rawPrivateKey.constData()),
          static_cast<size_t>(rawPrivateKey.size()))) {
  Require(FKey != nullptr, "Ed25519 private key import");
}

TTestKey::~TTestKey() = default;
TTestKey::TTestKey(TTestKey&&) noexcept = default;
TTestKey& TTestKey::operator=(TTestKey&&) noexcept = default;

QString TTestKey::PublicKeyBase64() const {
  QByteArray raw(32, '\0');
  // size goes in as the buffer's capacity and comes back as the bytes written; requiring 32
  // ensures the whole buffer was filled.
  size_t size = static_cast<size_t>(raw.size());
  Require(EVP_PKEY_get_raw_public_key(FKey.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                      &size) == 1 &&
              size == 32,
          "public key export");
  // 32 bytes give 44 Base64 characters, ending in one '='.
  return QString::fromLatin1(raw.toBase64());
}

QByteArray TTestKey::RawPrivateKey() const {
  QByteArray raw(32, '\0');
  size_t size = static_cast<size_t>(raw.size());
  Require(EVP_PKEY_get_raw_private_key(FKey.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                       &size) == 1 &&
              size == 32,
          "private key export");
  return raw;
}

QByteArray TTestKey::PrivateKeyPem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  // The null cipher and passphrase arguments make the PEM unencrypted.
  Require(bio != nullptr &&
              PEM_write_bio_PrivateKey(bio, FKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "PEM export");
  char* data = nullptr;
  // data points into the BIO's own buffer, so the copy on the next line must come before BIO_free.
  const long size = BIO_get_mem_data(bio, &data);
  QByteArray pem(data, static_cast<qsizetype>(size));
  BIO_free(bio);
  return pem;
}

QByteArray TTestKey::Sign(const QByteArray& data) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  QByteArray signature(64, '\0');
  size_t size = static_cast<size_t>(signature.size());
  static const unsigned char kNothing = 0;
  const auto* bytes =
      data.isEmpty() ? &kNothing : reinterpret_cast<const unsigned char*>(data.constData());
  Require(context != nullptr &&
              EVP_DigestSignInit(context, nullptr, nullptr, nullptr, FKey.get()) == 1 &&
              EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                             bytes, static_cast<size_t>(data.size())) == 1 &&
              size == 64,
          "Ed25519 signing");
  EVP_MD_CTX_free(context);
  return signature;
}

QByteArray ManifestLines(const QString& fileName, const QByteArray& release,
                         const QString& version) {
  // The fields keep this fixed order; size is the byte count (for example size=1000 for a
  // 1000-byte release) and sha256 is lowercase hex.
  return "format=veroq-release-manifest-1\nfile=" + fileName.toUtf8() +
         "\nsize=" + QByteArray::number(release.size()) +
         "\nsha256=" + QCryptographicHash::hash(release, QCryptographicHash::Sha256).toHex() +
         "\nversion=" + version.toLatin1() + "\n";
}

QByteArray SignManifest(const TTestKey& key, const QByteArray& lines) {
  // The signature covers exactly `lines`, including its final newline; 64 signature bytes become
  // 88 Base64 characters.
  return lines + "signature=" + key.Sign(lines).toBase64() + "\n";
}

QByteArray SignedManifest(const TTestKey& key, const QString& fileName, const QByteArray& release,
                          const QString& version) {
  return SignManifest(key, ManifestLines(fileName, release, version));
}
