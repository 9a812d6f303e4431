/*
 * Registers the tree file type with a freedesktop desktop for the current user, and builds the
 * text of the files that registration writes. RegisterFileAssociation builds the mime package with
 * MimePackageXml and the desktop entry with DesktopEntryText, which quotes with QuoteExecArgument
 * and escapes with EscapeDesktopString. It writes each file through WriteFileIfChanged. It then
 * runs update-mime-database, update-desktop-database and xdg-mime through the host's runner, which
 * is RunTool by default. The host's TypeKnown decides between only refreshing an existing package
 * and a full registration, and RegisterTreeFileAssociation supplies the tree file's values and
 * swallows any exception.
 */
#include "mainwindow/uFileAssociation.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>
#include <algorithm>

#include "foundation/QivUtil.h"
#include "platform/SafeSave.h"

namespace {

// Bounds of RunTool in milliseconds: up to 5 s for a process to start, and to be reaped after a
// kill, and up to 20 s for it to finish.
constexpr int cToolStartMs = 5000;
constexpr int cToolFinishMs = 20000;

// The program icon inside the program's resources (uFileAssociation CMake resources).
const char cIconResource[] = ":/association/icons/hicolor/scalable/apps/veroq.svg";

// Characters that make an Exec= argument need quotes.
bool IsExecReserved(QChar c) {
  // Any one of these characters anywhere in an argument makes QuoteExecArgument wrap the whole
  // argument in double quotes.
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  return reserved.contains(c);
}

// Unchanged is kept apart from Written so that a caller can run an update tool only after a real
// rewrite, yet still treat an unchanged file as present.
enum class TWriteResult { Failed, Unchanged, Written };

// Writes `bytes` to `path` through a temporary file (folders created), unless the file already
// holds exactly these bytes.
TWriteResult WriteFileIfChanged(const QString& path, const QByteArray& bytes) {
  QFile existing(path);
  // A missing or unreadable file fails to open and falls through to a write; only identical
  // content returns early.
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return TWriteResult::Unchanged;
  existing.close();
  // The parent folders are created before the write, and a failure to create them ends with
  // Failed.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return TWriteResult::Failed;
  return SaveFileSafely(path, bytes) ? TWriteResult::Written : TWriteResult::Failed;
}

QByteArray ResourceBytes(const QString& name) {
  QFile file(name);
  // A resource that cannot be opened gives an empty array, which the caller takes as no icon.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TToolResult RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  // With standard input from the null device, a tool cannot block waiting for input; standard
  // error is discarded.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start();
  // A process not started in time, for example a program not on PATH, gives the default result
  // with Ok false.
  if (!process.waitForStarted(cToolStartMs)) return {};
  if (!process.waitForFinished(cToolFinishMs)) {
    // A hung tool is killed and reaped for a bounded time, then reported as failed with no output.
    process.kill();
    process.waitForFinished(cToolStartMs);
    return {};
  }
  TToolResult result;
  // A crash counts as failure whatever exit code is reported.
  result.Ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  result.Output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  return result;
}

bool DesktopKnowsType(const QString& mimeType) { return QMimeDatabase().mimeTypeForName(mimeType).isValid(); }

QString QuoteExecArgument(const QString& argument) {
  // An empty argument is quoted as well, so it stays one argument instead of vanishing from the
  // command line.
  const bool quote = argument.isEmpty() || std::any_of(argument.begin(), argument.end(), IsExecReserved);
  QString result;
  if (quote) result += QLatin1Char('"');
  for (const QChar c : argument) {
    // A percent sign is doubled in both forms, so "a%b" gives "a%%b".
    if (c == QLatin1Char('%')) {
      result += QLatin1Char('%');
    } else if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                         c == QLatin1Char('\\'))) {
      // These four characters are escaped only inside quotes. For example, /x/a"b c is quoted for
      // its space and becomes "/x/a\"b c", which EscapeDesktopString then writes as "/x/a\\"b c".
      result += QLatin1Char('\\');
    }
    result += c;
  }
  if (quote) result += QLatin1Char('"');
  return result;
}

QString EscapeDesktopString(const QString& value) {
  QString result;
  result.reserve(value.size());
  for (const QChar c : value) {
    // Only the backslash and the three control characters change; every other character, non-ASCII
    // included, is copied as it is.
    switch (c.unicode()) {
      case '\\':
        result += QLatin1String("\\\\");
        break;
      case '\n':
        result += QLatin1String("\\n");
        break;
      case '\t':
        result += QLatin1String("\\t");
        break;
      case '\r':
        result += QLatin1String("\\r");
        break;
      default:
        result += c;
    }
  }
  return result;
}

QString MimePackageXml(const QString& mimeType, const QString& extension, const QString& comment,
                       const QList<TLanguageText>& translations, const QString& iconName) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(2);
  xml.writeStartDocument();
  xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
  xml.writeStartElement(QStringLiteral("mime-info"));
  xml.writeStartElement(QStringLiteral("mime-type"));
  xml.writeAttribute(QStringLiteral("type"), mimeType);
  xml.writeTextElement(QStringLiteral("comment"), comment);
  // The untranslated comment comes first, followed by one comment per translation, each carrying
  // its language in xml:lang.
  for (const TLanguageText& translation : translations) {
    xml.writeStartElement(QStringLiteral("comment"));
    xml.writeAttribute(QStringLiteral("xml:lang"), translation.Language);
    xml.writeCharacters(translation.Text);
    xml.writeEndElement();
  }
  xml.writeEmptyElement(QStringLiteral("icon"));
  xml.writeAttribute(QStringLiteral("name"), iconName);
  // Marks the tree type as a kind of SQLite database.
  xml.writeEmptyElement(QStringLiteral("sub-class-of"));
  xml.writeAttribute(QStringLiteral("type"), QStringLiteral("application/vnd.sqlite3"));
  xml.writeEmptyElement(QStringLiteral("glob"));
  xml.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + extension);
  // The header of every SQLite database. Its priority stays below that of the generic SQLite
  // type, so that a database without the extension is not taken for a tree.
  xml.writeStartElement(QStringLiteral("magic"));
  xml.writeAttribute(QStringLiteral("priority"), QStringLiteral("40"));
  xml.writeEmptyElement(QStringLiteral("match"));
  xml.writeAttribute(QStringLiteral("type"), QStringLiteral("string"));
  xml.writeAttribute(QStringLiteral("offset"), QStringLiteral("0"));
  xml.writeAttribute(QStringLiteral("value"), QStringLiteral("SQLite format 3\\0"));
  // writeEndDocument closes the still open magic, mime-type and mime-info elements.
  xml.writeEndDocument();
  return QString::fromUtf8(bytes);
}

QString DesktopEntryText(const QString& exePath, const QString& mimeType, const QString& iconName) {
  // %f makes the desktop pass one file path. The whole command, once quoted, is escaped again as a
  // string value.
  const QString exec = QuoteExecArgument(exePath) + QLatin1String(" %f");
  return QLatin1String(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Veroq\n"
             "Exec=") +
         EscapeDesktopString(exec) + QLatin1String("\nIcon=") + EscapeDesktopString(iconName) +
         QLatin1String("\nTerminal=false\nMimeType=") + EscapeDesktopString(mimeType) +
         QLatin1String(";\nCategories=Office;\n");
}

void RegisterFileAssociation(const QString& Extension, const QString& MimeType, const QString& Description,
                             const QList<TLanguageText>& Translations, bool Notify, const QString& IconFile,
                             const QString& ExePath, const TAssociationHost& host) {
  // Without a writable data folder, nothing is registered.
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dataHome.isEmpty()) return;
  const QString name = QString::fromLatin1(cAssociationName);
  // A blank IconFile falls back to the association name, which is also the name the program icon
  // is written under below.
  const QString typeIcon = TrimText(IconFile).isEmpty() ? name : TrimText(IconFile);
  const QString mimeFolder = dataHome + QLatin1String("/mime");
  const QString package = mimeFolder + QLatin1String("/packages/") + name + QLatin1String(".xml");
  // Built once, because both branches below compare the package on disk with these same bytes.
  const QByteArray packageBytes = MimePackageXml(MimeType, Extension, Description, Translations, typeIcon).toUtf8();

  if (host.TypeKnown(MimeType)) {
    // Only the user's package of this program is brought up to date (a language file added, or a
    // package written by an older version with the comment of one language).
    if (QFileInfo::exists(package) && WriteFileIfChanged(package, packageBytes) == TWriteResult::Written)
      host.Run(QStringLiteral("update-mime-database"), {mimeFolder});
    return;
  }
  // Here an Unchanged package still runs update-mime-database, since the type is not yet known to
  // the desktop even when the package is already on disk.
  if (WriteFileIfChanged(package, packageBytes) != TWriteResult::Failed)
    host.Run(QStringLiteral("update-mime-database"), {mimeFolder});

  const QByteArray icon = ResourceBytes(QString::fromLatin1(cIconResource));
  // A missing icon resource skips only the icon, and a failed icon write is ignored.
  if (!icon.isEmpty())
    WriteFileIfChanged(
        dataHome + QLatin1String("/icons/hicolor/scalable/apps/") + name + QLatin1String(".svg"), icon);

  const QString applications = dataHome + QLatin1String("/applications");
  const QString desktopId = name + QLatin1String(".desktop");
  // A failed entry write ends the registration, because the later steps would name an entry that
  // does not exist.
  if (WriteFileIfChanged(applications + QLatin1Char('/') + desktopId, DesktopEntryText(ExePath, MimeType, name).toUtf8()) ==
      TWriteResult::Failed)
    return;
  if (Notify) host.Run(QStringLiteral("update-desktop-database"), {applications});

  const TToolResult current =
      host.Run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), MimeType});
  // When Ok is false, as with a missing tool, the default is left alone. An empty answer or
  // "veroq.desktop" lets the program set itself as default; any other entry is kept.
  if (current.Ok && (current.Output.isEmpty() || current.Output == desktopId))
    host.Run(QStringLiteral("xdg-mime"), {QStringLiteral("default"), desktopId, MimeType});
}

void RegisterTreeFileAssociation(const QString& exePath) {
  // Catches everything, so that a failed registration never stops the caller.
  try {
    const QString description = QStringLiteral("Talmir Veroq Data File");
    RegisterFileAssociation(QString::fromLatin1(cTreeFileExtension), QString::fromLatin1(cTreeMimeType), description,
                            TranslationsInLanguageFiles(description), true, QString(), exePath);
  } catch (...) {
    // The association is a convenience: the program works without it.
  }
}
