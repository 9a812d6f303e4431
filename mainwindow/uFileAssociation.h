#pragma once
// The tree-file association: opening a tree file (*.vrq) in the desktop's file manager starts the
// program with the file as its first argument. The desktop learns the file type from a
// shared-mime-info package, the program that opens it from a desktop entry, and the icon from the
// hicolor icon theme. `cmake --install` puts these files under the install prefix
// (cmake/Install.cmake, resources/mime, resources/applications, resources/icons); when the desktop
// does not know the type (a build tree, a copy without installation), the main window registers
// the same files for the user under $XDG_DATA_HOME at its creation.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/u_Localize.h"

inline constexpr char cTreeFileExtension[] = ".vrq";
inline constexpr char cTreeMimeType[] = "application/x-veroq-tree";
// The name of the program's mime package (<name>.xml), desktop entry (<name>.desktop) and icon.
inline constexpr char cAssociationName[] = "veroq";

// The outcome of running an external tool: Ok when it started, ended within its time limit and
// exited with code 0; Output is its standard output with white space trimmed at both ends.
struct TToolResult {
  bool Ok = false;
  QString Output;
};
using TToolRunner = std::function<TToolResult(const QString& program, const QStringList& arguments)>;

// Runs a program found on PATH with an argument list (no shell), without standard input, and
// waits a bounded time for it. A program that is missing, hangs (it is killed) or fails gives
// Ok false.
TToolResult RunTool(const QString& program, const QStringList& arguments);

// True when the desktop's mime database (as this process sees it) knows the type by name.
bool DesktopKnowsType(const QString& mimeType);

// One argument of a desktop entry's Exec= command line, before the escapes of a string value:
// bare when it holds no reserved character, else in double quotes with `"`, `` ` ``, `$` and `\`
// escaped by a backslash. A `%` is doubled in both forms, so it is never read as a field code.
QString QuoteExecArgument(const QString& argument);

// A value of type string in a desktop entry: `\` as `\\`, line feed, tab and carriage return as
// `\n`, `\t` and `\r`.
QString EscapeDesktopString(const QString& value);

// The shared-mime-info package that defines `mimeType`: glob "*" + extension (matched without
// case), a SQLite database underneath, the comment (XML-escaped) with one more comment per entry
// of `translations` (its xml:lang the entry's language), and the icon name. The desktop shows the
// comment of its own language, else the first one.
QString MimePackageXml(const QString& mimeType, const QString& extension, const QString& comment,
                       const QList<TLanguageText>& translations, const QString& iconName);

// The desktop entry of the program at `exePath`: it opens one file of `mimeType` (Exec= the
// quoted program and %f) and shows the icon `iconName`.
QString DesktopEntryText(const QString& exePath, const QString& mimeType, const QString& iconName);

// What the registration asks of the system; tests replace it.
struct TAssociationHost {
  std::function<bool(const QString& mimeType)> TypeKnown = DesktopKnowsType;
  TToolRunner Run = RunTool;
};

// Registers, for the user, the file type `MimeType` (the file class that a ProgID names in the
// registry) with the glob of `Extension`, the comment `Description` (the source text) and its
// `Translations`, the icon `IconFile` (an icon name of the theme; blank for the program's own
// icon), and the program at `ExePath` as its handler. When `host.TypeKnown(MimeType)`, it only
// brings the comments of a type it registered itself up to date (its package rewritten when it
// changed, then update-mime-database) and leaves a type installed by anyone else alone, so a
// registration is made once and never repeated at every start. Otherwise it writes, under
// $XDG_DATA_HOME, mime/packages/<cAssociationName>.xml (then runs update-mime-database on the mime folder), the
// program icon in icons/hicolor/scalable/apps and applications/<cAssociationName>.desktop (then,
// when `Notify`, update-desktop-database on the applications folder). Files that already hold the
// same bytes are not rewritten. The program becomes the default handler of the type
// (`xdg-mime default`) only when `xdg-mime query default` answers with nothing or with this
// entry; a default the user chose is kept. Every failure (no write access, a missing tool) is
// ignored silently; a step that needs a file that could not be written is skipped.
void RegisterFileAssociation(const QString& Extension, const QString& MimeType, const QString& Description,
                             const QList<TLanguageText>& Translations, bool Notify, const QString& IconFile,
                             const QString& ExePath, const TAssociationHost& host = {});

// The main window's registration of tree files for the running program at `exePath`: extension
// ".vrq", type cTreeMimeType, the description "Talmir Veroq Data File" with its translation in
// every language file, notification on, the program's own icon.
void RegisterTreeFileAssociation(const QString& exePath);
