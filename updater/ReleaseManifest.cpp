// ReadSignedManifest, CheckReleaseFor and CheckReleaseBytes. The manifest is parsed only after its
// signature verified, and strictly: a field the updater does not know means a format it does not
// speak.
#include "updater/ReleaseManifest.h"

#include <QCryptographicHash>
#include <QHash>
#include <QList>

#include "updater/UpdateSignature.h"

namespace {

// The first line of every manifest must be exactly this; any other text means a format this code
// rejects.
const QByteArray kFormatLine = "format=veroq-release-manifest-1";
const QByteArray kSignatureKey = "signature=";
constexpr qsizetype kSha256Size = 32;

TUpdateError ManifestError(const QString& manifestName, const QString& reason) {
  return TUpdateError{
      TUpdateErrorClass::Signature,
      QStringLiteral("The manifest %1 cannot be read: %2.").arg(manifestName, reason)};
}

// A limit of 9 digits keeps a version segment within int, and a limit of 18 keeps a size within
// long long, so toInt and toLongLong never overflow.
bool IsDigits(QByteArrayView text, qsizetype maxLength) {
  if (text.isEmpty() || text.size() > maxLength) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Dotted decimal numbers ("1.0.11.0"); a null version when the text is not of that form.
QVersionNumber ParseVersion(const QByteArray& text) {
  // Empty segments are refused, so "1..2", "1." and an empty text all give a null version.
  QList<int> segments;
  for (const QByteArray& segment : text.split('.')) {
    if (!IsDigits(segment, 9)) return {};
    segments.append(segment.toInt());
  }
  return QVersionNumber(segments);
}

// The file name `name` (bytes) as text for a message: percent-encoded when it is not UTF-8, so
// that two different names never read the same.
QString ShownName(const QByteArray& name) {
  // The UTF-8 round trip tells whether decoding replaced any bytes.
  const QString text = QString::fromUtf8(name);
  return text.toUtf8() == name ? text : QString::fromLatin1(name.toPercentEncoding());
}

// The name must stay inside the target folder: empty, ".", "..", slashes, backslashes and control
// characters are refused.
bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
      return false;
  return true;
}

}  // namespace

TUpdateFailure ReadSignedManifest(const QByteArray& text, const TSignatureChecker& checker,
                                  const QString& manifestName, TReleaseManifest& manifest) {
  // The signature line is the last one starting "signature="; with no match lastIndexOf gives -1
  // and the sum 0, meaning unsigned, and a text that begins with that line is also not found.
  const qsizetype signatureLine = text.lastIndexOf(QByteArray("\n" + kSignatureKey)) + 1;
  if (signatureLine == 0) return ManifestError(manifestName, QStringLiteral("it is not signed"));
  // The signed part runs up to and including the line end before "signature=", so every line it
  // contains ends in "\n".
  const QByteArray signedPart = text.left(signatureLine);
  QByteArray encoded = text.mid(signatureLine + kSignatureKey.size());
  if (encoded.endsWith('\n')) encoded.chop(1);
  // Bad base64 yields an empty signature, which Verify rejects, so a decoding error surfaces as a
  // signature failure.
  const auto signature =
      QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
  if (TUpdateFailure failure =
          checker.Verify(manifestName, signedPart, signature ? signature.decoded : QByteArray()))
    return failure;

  // The fields are parsed only after the signature was checked.
  QList<QByteArray> lines = signedPart.split('\n');
  lines.removeLast();  // the signed part ends with its line end
  if (lines.value(0) != kFormatLine)
    return ManifestError(manifestName, QStringLiteral("it is not a release manifest of a format "
                                                      "this program knows"));
  // Each line after the first must be one of the four known keys, each at most once; an unknown,
  // repeated or '='-less line rejects the manifest.
  QHash<QByteArray, QByteArray> fields;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype equals = lines[i].indexOf('=');
    const QByteArray key = lines[i].left(equals);
    if (equals < 0 || fields.contains(key) ||
        !QList<QByteArray>{"file", "size", "sha256", "version"}.contains(key))
      return ManifestError(manifestName,
                           QStringLiteral("line %1 is not one of its fields").arg(i + 1));
    fields.insert(key, lines[i].mid(equals + 1));
  }

  // A missing field reads as empty and fails its own check below.
  const QByteArray fileBytes = fields.value("file");
  const QString fileName = QString::fromUtf8(fileBytes);
  const QByteArray size = fields.value("size");
  const QByteArray sha256 = QByteArray::fromHex(fields.value("sha256"));
  const QVersionNumber version = ParseVersion(fields.value("version"));
  if (!IsPlainFileName(fileName))
    return ManifestError(manifestName, QStringLiteral("it names no file"));
  // A name that is not valid UTF-8 is refused, so the name checked is byte for byte the one that
  // was signed.
  if (fileName.toUtf8() != fileBytes)  // the decoding replaced what is not UTF-8
    return ManifestError(manifestName, QStringLiteral("its file name is not UTF-8"));
  if (!IsDigits(size, 18)) return ManifestError(manifestName, QStringLiteral("it gives no size"));
  // fromHex skips characters that are not hex digits, so the digest must be 64 characters, decode
  // to 32 bytes, and re-encode to the lowercased text; "AB…" passes and "zz…" fails.
  if (fields.value("sha256").size() != 2 * kSha256Size || sha256.size() != kSha256Size ||
      sha256.toHex() != fields.value("sha256").toLower())
    return ManifestError(manifestName, QStringLiteral("it gives no SHA-256 digest"));
  if (version.isNull()) return ManifestError(manifestName, QStringLiteral("it gives no version"));
  manifest = TReleaseManifest{fileName, size.toLongLong(), sha256, version};
  return std::nullopt;
}

TUpdateFailure CheckReleaseFor(const TReleaseManifest& manifest, const QByteArray& fileName,
                               const QVersionNumber& ownVersion) {
  // The manifest's name must match the offered file's name byte for byte, so a valid manifest
  // cannot be moved onto another file.
  if (manifest.FileName.toUtf8() != fileName)
    return TUpdateError{TUpdateErrorClass::Signature,
                        QStringLiteral("The release offered as %1 is signed for the file %2.")
                            .arg(ShownName(fileName), manifest.FileName)};
  if (QVersionNumber::compare(manifest.Version.normalized(), ownVersion.normalized()) <= 0)
    return TUpdateError{
        TUpdateErrorClass::Version,
        QStringLiteral("The release %1 has the version %2, which is not newer than this "
                       "program's version %3; it was not installed.")
            .arg(ShownName(fileName), manifest.Version.toString(), ownVersion.toString())};
  return std::nullopt;
}

TUpdateFailure CheckReleaseBytes(const TReleaseManifest& manifest, const QString& fileName,
                                 QByteArrayView bytes) {
  // The size is checked before the digest, so a wrong length gets its own message and is never
  // hashed.
  if (bytes.size() != manifest.Size)
    return TUpdateError{TUpdateErrorClass::Signature,
                        QStringLiteral("The downloaded file %1 has %2 bytes, not the %3 bytes "
                                       "its signed manifest gives.")
                            .arg(fileName)
                            .arg(bytes.size())
                            .arg(manifest.Size)};
  if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) != manifest.Sha256)
    return TUpdateError{TUpdateErrorClass::Signature,
                        QStringLiteral("The downloaded file %1 was altered: its SHA-256 digest is "
                                       "not the one its signed manifest gives.")
                            .arg(fileName)};
  return std::nullopt;
}
