// A child process for the file-association tests: a fresh process sees the mime database as it is
// on disk now, whereas the test process's own QMimeDatabase rereads the files only every few
// seconds. Usage: mime_probe <mime type> <file>...; prints "known" or "unknown" (the type by name,
// as DesktopKnowsType sees it), the type's comment, then the type of each file (its name and,
// when the file exists, its contents), one a line, in UTF-8.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

#include "mainwindow/uFileAssociation.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.isEmpty()) return 2;
  QTextStream out(stdout);
  const QMimeDatabase db;
  out << (DesktopKnowsType(arguments.at(0)) ? "known" : "unknown") << '\n';
  out << db.mimeTypeForName(arguments.at(0)).comment() << '\n';
  for (const QString& file : arguments.mid(1)) out << db.mimeTypeForFile(file).name() << '\n';
  return 0;
}
