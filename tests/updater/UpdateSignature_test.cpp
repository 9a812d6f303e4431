// TSignatureChecker: the Ed25519 check itself, and which publisher key it uses when an override
// file exists: only a file that nobody but root can have written replaces the compiled-in key.
// The override cases need root (they make root-owned files and give others to the user "nobody").
#include "updater/UpdateSignature.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/updater/TestKeys.h"

namespace {

// The release bytes every case signs; their content does not matter, only that each case signs and
// verifies the same bytes.
const QByteArray kRelease = "the bytes of a release";
const QString kName = QStringLiteral("Veroq_Std_Setup.exe");
// The uid that the ownership cases give to a file or folder so that it is owned by someone other
// than root.
constexpr uid_t kNobody = 65534;

// Only the untouched signature made by the checker's own key over the unchanged bytes passes;
// every other pairing must fail as a signature error.
TEST(SignatureChecker, AcceptsOnlyTheExactSignatureOfTheExactBytes) {
  const TTestKey key;
  const TSignatureChecker checker(key.PublicKeyBase64(), {});
  const QByteArray signature = key.Sign(kRelease);
  // Verify returns no failure on success, so EXPECT_FALSE means the signature was accepted.
  EXPECT_FALSE(checker.Verify(kName, kRelease, signature));
  EXPECT_FALSE(checker.Verify(kName, {}, key.Sign({})));  // an empty file can be signed too

  // Only one byte of the data changes here, and only one bit of byte 10 of the signature changes
  // below, so each case differs minimally from the valid pair.
  QByteArray altered = kRelease;
  altered[0] = 'T';
  QByteArray flipped = signature;
  flipped[10] = static_cast<char>(flipped[10] ^ 1);
  // These cases cover the wrong data, a damaged signature, a valid signature from another fresh
  // key, the 64-byte signature cut to 63 bytes or lengthened by a line end, and no signature at
  // all.
  const TUpdateFailure rejected[] = {
      checker.Verify(kName, altered, signature),
      checker.Verify(kName, kRelease, flipped),
      checker.Verify(kName, kRelease, TTestKey().Sign(kRelease)),
      checker.Verify(kName, kRelease, signature.left(63)),
      checker.Verify(kName, kRelease, signature + '\n'),
      checker.Verify(kName, kRelease, {}),
  };
  // Each rejection must be classed as a signature error and must name the file it was checking, so
  // the message can point to it.
  for (const TUpdateFailure& failure : rejected) {
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Class, TUpdateErrorClass::Signature);
    EXPECT_TRUE(failure->Message.contains(kName)) << failure->Message.toStdString();
  }
}

// A compiled key that is empty, not base64, or a cut key with padding appended must fail every
// check, even when the signature is valid for a real key.
TEST(SignatureChecker, RejectsABadCompiledKey) {
  const TTestKey key;
  const QStringList badKeys{QString(), QStringLiteral("not base64!"),
                            QString(key.PublicKeyBase64().left(40) + QStringLiteral("===="))};
  for (const QString& bad : badKeys) {
    const TUpdateFailure failure =
        TSignatureChecker(bad, {}).Verify(kName, kRelease, key.Sign(kRelease));
    ASSERT_TRUE(failure) << bad.toStdString();
    EXPECT_EQ(failure->Class, TUpdateErrorClass::Signature);
    EXPECT_TRUE(failure->Message.contains(QLatin1String("not a valid Ed25519 public key")));
  }
}

// How the override file and its folder are made.
struct TKeyFileCase {
  // This is the case's name, used by PrintTo and as the test name suffix.
  const char* Name;
  uid_t FileOwner;
  mode_t FileMode;
  uid_t FolderOwner;
  mode_t FolderMode;
  bool Symlink;       // the key path is a link to a proper root-owned file
  bool Missing;       // no file at the key path
  bool Malformed;     // the file holds no valid key
  bool OverrideUsed;  // the override key, not the compiled-in one, decides
};

// The override is used only where both the file and its folder are owned by root and neither is
// writable by group or others; the sticky world-writable folder is refused like any other
// world-writable one.
const TKeyFileCase kKeyFileCases[] = {
    {"Trusted", 0, 0644, 0, 0755, false, false, false, true},
    {"TrustedPrivateFolder", 0, 0600, 0, 0700, false, false, false, true},
    {"Missing", 0, 0644, 0, 0755, false, true, false, false},
    {"FileOwnedByNobody", kNobody, 0644, 0, 0755, false, false, false, false},
    {"FileWorldWritable", 0, 0666, 0, 0755, false, false, false, false},
    {"FileGroupWritable", 0, 0664, 0, 0755, false, false, false, false},
    {"FolderOwnedByNobody", 0, 0644, kNobody, 0755, false, false, false, false},
    {"FolderWorldWritable", 0, 0644, 0, 0777, false, false, false, false},
    {"FolderStickyWorldWritable", 0, 0644, 0, 01777, false, false, false, false},
    {"Symlink", 0, 0644, 0, 0755, true, false, false, false},
    {"TrustedButMalformed", 0, 0644, 0, 0755, false, false, true, true},
};

// gtest calls this to print the parameter, so a failure shows the case's name instead of raw
// bytes.
void PrintTo(const TKeyFileCase& c, std::ostream* os) { *os << c.Name; }

class SignatureCheckerKeyFile : public testing::TestWithParam<TKeyFileCase> {
 protected:
  void SetUp() override {
    // chown to root or to another uid needs root, so without it every case is skipped rather than
    // failed.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make root-owned and foreign files";
    const TKeyFileCase& c = GetParam();
    const QString folder = FBase.filePath(QStringLiteral("etc"));
    FKeyFile = folder + QStringLiteral("/update-publisher-key");
    ASSERT_TRUE(QDir().mkdir(folder));
    // In the Missing case only the folder exists, and it keeps the owner and mode that mkdir gave
    // it.
    if (c.Missing) return;
    // In the Symlink case the real file lies outside the checked folder, and the key path becomes
    // a link to it.
    const QString real = c.Symlink ? FBase.filePath(QStringLiteral("real-key")) : FKeyFile;
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The newline and spaces around the key require the checker to trim whitespace before decoding
    // it.
    file.write(c.Malformed ? QByteArray("not a key\n")
                           : "\n  " + FOverride.PublicKeyBase64().toLatin1() + "\n");
    file.close();
    // The owner is set before the mode, so the mode given here is the one the file ends with.
    ASSERT_EQ(::chown(QFile::encodeName(real).constData(), c.FileOwner, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), c.FileMode), 0);
    if (c.Symlink) {
      ASSERT_TRUE(QFile::link(real, FKeyFile));
    }
    // The folder's owner and mode are set last, after the file or link has been placed inside it.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.FolderOwner, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.FolderMode), 0);
  }

  QTemporaryDir FBase;  // root-owned, mode 0700, below the sticky /tmp
  QString FKeyFile;
  // Both keys are fresh for each case, so a signature by one of them never verifies under the
  // other.
  TTestKey FCompiled;
  TTestKey FOverride;
};

// Both signatures are checked against the same checker; in every well-formed case exactly one of
// them must pass.
TEST_P(SignatureCheckerKeyFile, DecidesWhichKeyCounts) {
  const TKeyFileCase& c = GetParam();
  const TSignatureChecker checker(FCompiled.PublicKeyBase64(), FKeyFile);
  const TUpdateFailure byCompiled = checker.Verify(kName, kRelease, FCompiled.Sign(kRelease));
  const TUpdateFailure byOverride = checker.Verify(kName, kRelease, FOverride.Sign(kRelease));
  // A malformed override that is trusted replaces the compiled key without working, so both
  // signatures fail, and the message names the key file.
  if (c.Malformed) {
    ASSERT_TRUE(byCompiled);
    EXPECT_TRUE(byCompiled->Message.contains(FKeyFile)) << byCompiled->Message.toStdString();
    EXPECT_TRUE(byOverride);
    return;
  }
  // A missing failure means the signature was accepted.
  EXPECT_EQ(!byOverride, c.OverrideUsed);
  EXPECT_EQ(!byCompiled, !c.OverrideUsed);
}

// The lambda names each instance after its case, for example
// "Cases/SignatureCheckerKeyFile.DecidesWhichKeyCounts/Symlink".
INSTANTIATE_TEST_SUITE_P(Cases, SignatureCheckerKeyFile, testing::ValuesIn(kKeyFileCases),
                         [](const testing::TestParamInfo<TKeyFileCase>& info) {
                           return info.param.Name;
                         });

}  // namespace
