// The release manifest: only a manifest whose signature verifies, and whose every field is of its
// form, is read; the version comparison treats trailing zero parts as equal.
#include "updater/ReleaseManifest.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "tests/updater/TestKeys.h"
#include "updater/UpdateSignature.h"

namespace {

// The release bytes; manifests carry their size and SHA-256 digest.
const QByteArray kRelease = "#!/bin/sh\necho the new release\n";
const QString kName = QStringLiteral("Veroq_Std_Setup.exe");
const QString kManifestName = QStringLiteral("Veroq_Std_Setup.exe.manifest");

class ReleaseManifestRead : public testing::Test {
 protected:
  // A null TUpdateFailure means the manifest was read into FManifest; otherwise it says why not.
  TUpdateFailure Read(const QByteArray& text) {
    return ReadSignedManifest(text, TSignatureChecker(FKey.PublicKeyBase64(), {}), kManifestName,
                              FManifest);
  }
  // The valid manifest's lines with `from` replaced by `to`, signed again.
  QByteArray SignedWith(const QByteArray& from, const QByteArray& to) {
    // The lines are changed before signing, so the signature verifies and only the check of each
    // field's form can refuse them.
    QByteArray lines = ManifestLines(kName, kRelease, QStringLiteral("1.0.11"));
    lines.replace(from, to);
    return SignManifest(FKey, lines);
  }

  TTestKey FKey;
  TReleaseManifest FManifest;
};

TEST_F(ReleaseManifestRead, ReadsASignedManifest) {
  ASSERT_FALSE(Read(SignedManifest(FKey, kName, kRelease, QStringLiteral("1.0.11"))));
  EXPECT_EQ(FManifest.FileName, kName);
  EXPECT_EQ(FManifest.Size, kRelease.size());
  EXPECT_EQ(FManifest.Sha256, QCryptographicHash::hash(kRelease, QCryptographicHash::Sha256));
  EXPECT_EQ(FManifest.Version, QVersionNumber(1, 0, 11));
}

TEST_F(ReleaseManifestRead, RefusesWhatIsNotSignedOrNotOfItsForm) {
  const QByteArray valid = SignedManifest(FKey, kName, kRelease, QStringLiteral("1.0.11"));
  QByteArray altered = valid;
  // Changes the size after signing, so only the signature check can catch it.
  altered.replace("size=", "size=1");
  const QByteArray lines = ManifestLines(kName, kRelease, QStringLiteral("1.0.11"));
  const QByteArray digest = QCryptographicHash::hash(kRelease, QCryptographicHash::Sha256).toHex();
  // Every case must fail as a Signature error naming the manifest file: a malformed field is
  // refused the same way as a bad signature.
  const QList<std::pair<const char*, QByteArray>> cases{
      {"unsigned", lines},
      {"another key", SignManifest(TTestKey(), lines)},
      {"altered after signing", altered},
      {"signature not base64", lines + "signature=not base64!\n"},
      {"another format", SignedWith("manifest-1", "manifest-2")},
      {"unknown field", SignedWith("version=", "channel=beta\nversion=")},
      {"repeated field", SignedWith("version=1.0.11", "version=1.0.11\nversion=9")},
      {"missing field", SignedWith("version=1.0.11\n", "")},
      {"line without =", SignedWith("version=1.0.11", "version")},
      {"size not a number", SignedWith("size=", "size=-")},
      {"digest of another length", SignedWith("sha256=", "sha256=ab")},
      {"digest not hexadecimal", SignedWith("sha256=" + digest.left(2), "sha256=zz")},
      {"version with a suffix", SignedWith("version=1.0.11", "version=1.0.11-beta")},
      {"version empty", SignedWith("version=1.0.11", "version=")},
      {"file in a folder", SignedWith("file=", "file=../")},
      {"file name not UTF-8", SignedWith("file=", "file=\xff")},
      {"line ends CR LF", SignedWith("\n", "\r\n")},
  };
  for (const auto& [name, text] : cases) {
    const TUpdateFailure failure = Read(text);
    ASSERT_TRUE(failure) << name;
    EXPECT_EQ(failure->Class, TUpdateErrorClass::Signature) << name;
    EXPECT_TRUE(failure->Message.contains(kManifestName)) << name;
  }
}

TEST(ReleaseManifestCheck, AcceptsOnlyItsOwnFileAtANewerVersion) {
  TReleaseManifest manifest{kName, 1, {}, QVersionNumber(1, 0, 11)};
  EXPECT_FALSE(CheckReleaseFor(manifest, kName.toUtf8(), QVersionNumber({1, 0, 10, 0})));
  const TUpdateFailure otherFile =
      CheckReleaseFor(manifest, "Veroq_Pro_Setup.exe", QVersionNumber(1, 0));
  ASSERT_TRUE(otherFile);
  EXPECT_EQ(otherFile->Class, TUpdateErrorClass::Signature);
  // Compared byte for byte: a name that is not UTF-8 is not the replacement character it decodes
  // to, and the message tells them apart.
  const TReleaseManifest replacement{QStringLiteral("\uFFFD.exe"), 1, {}, QVersionNumber(2)};
  const TUpdateFailure notUtf8 = CheckReleaseFor(replacement, "\xff.exe", QVersionNumber(1));
  ASSERT_TRUE(notUtf8);
  EXPECT_TRUE(notUtf8->Message.contains(QLatin1String("%FF.exe")))
      << notUtf8->Message.toStdString();

  const QList<std::pair<const char*, bool>> versions{{"1.0.10.1", true},
                                                     {"2", true},
                                                     {"1.0.10", false},
                                                     {"1.0.10.0.0", false},
                                                     {"1.0.9.99", false}};
  for (const auto& [version, newer] : versions) {
    manifest.Version = QVersionNumber::fromString(QString::fromLatin1(version));
    const TUpdateFailure failure =
        CheckReleaseFor(manifest, kName.toUtf8(), QVersionNumber({1, 0, 10, 0}));
    // No failure exactly when the version is newer; every refusal here is a Version error.
    EXPECT_EQ(!failure, newer) << version;
    if (failure) {
      EXPECT_EQ(failure->Class, TUpdateErrorClass::Version) << version;
    }
  }
}

}  // namespace
