#pragma once
// Ed25519 keypairs for the updater's tests, made with OpenSSL: a new one per test, or one restored
// from its raw private half (the build-time key of the test build of Update, TestReleaseKey.h);
// and the signed release manifests the tests serve.

#include <QByteArray>
#include <QString>
#include <memory>

struct evp_pkey_st;

class TTestKey {
 public:
  TTestKey();                                          // a new random keypair
  explicit TTestKey(const QByteArray& rawPrivateKey);  // the keypair of this 32-byte private key
  ~TTestKey();
  TTestKey(TTestKey&&) noexcept;
  TTestKey& operator=(TTestKey&&) noexcept;

  QString PublicKeyBase64() const;                // the form of the publisher key setting
  QByteArray RawPrivateKey() const;               // 32 bytes
  QByteArray PrivateKeyPem() const;               // PKCS#8 PEM, as `openssl genpkey` writes it
  QByteArray Sign(const QByteArray& data) const;  // the raw 64-byte signature

 private:
  struct TFree {
    void operator()(evp_pkey_st* key) const;
  };
  std::unique_ptr<evp_pkey_st, TFree> FKey;
};

// The manifest lines of `release`, named `fileName`, at `version` (format in
// updater/ReleaseManifest.h), without the signature line.
QByteArray ManifestLines(const QString& fileName, const QByteArray& release,
                         const QString& version);
// `lines` followed by the signature line of `key`, as scripts/sign-release writes a manifest.
QByteArray SignManifest(const TTestKey& key, const QByteArray& lines);
// ManifestLines signed with `key`.
QByteArray SignedManifest(const TTestKey& key, const QString& fileName, const QByteArray& release,
                          const QString& version);
