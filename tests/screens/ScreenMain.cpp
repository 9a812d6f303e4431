// The screenshot program: starts like the program does (PrepareProgram: options, the chosen language
// loaded through the start-up path, so an Arabic run is right-to-left as a whole, and the windows of
// the editing and chart layers registered), runs every registered scene (or those named on the
// command line) and saves their pictures.
//
//   veroq_screens --lang arabic|english --out FOLDER [scene ...]
//
// It needs a real display with real fonts; scripts/screenshots runs it under Xvfb for both languages.
#include "tests/screens/ScreenScenes.h"

#include "app/uVeroqProgram.h"
#include "foundation/u_Localize.h"
#include "foundation/u_Options.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>

void TScreenContext::Grab(QWidget* window, const QString& name) {
  if (!window->isVisible()) window->show();
  QTest::qWait(150);
  QApplication::processEvents();
  const QString file = FFolder + QLatin1Char('/') + name + QStringLiteral(".png");
  if (window->grab().save(file))
    FSaved.append(file);
  else
    FFailures.append(file);
}

void TScreenContext::PdfPages(const QString& pdfFile, const QString& name, int lastPage) {
  const QString prefix = FFolder + QLatin1Char('/') + name;
  const int code = QProcess::execute(QStringLiteral("pdftoppm"),
                                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                      QStringLiteral("-l"), QString::number(lastPage), pdfFile, prefix});
  if (code == 0)
    FSaved.append(prefix + QStringLiteral("-*.png"));
  else
    FFailures.append(pdfFile);
}

namespace {

std::map<QString, TScreenScene>& Scenes() {
  static std::map<QString, TScreenScene> scenes;
  return scenes;
}

}  // namespace

bool RegisterScreenScene(const char* name, TScreenScene scene) {
  Scenes().emplace(QString::fromUtf8(name), std::move(scene));
  return true;
}

const std::map<QString, TScreenScene>& ScreenScenes() { return Scenes(); }

int main(int argc, char** argv) {
  // The program's files go to a fresh base folder, so a run never touches the user's options.
  QTemporaryDir home;
  qputenv("VEROQ_HOME", home.path().toUtf8());
  QApplication app(argc, argv);

  QString language = QStringLiteral("arabic");
  QString folder = QStringLiteral("screens");
  QStringList wanted;
  const QStringList args = QApplication::arguments().mid(1);
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--lang") && i + 1 < args.size())
      language = args[++i];
    else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
      folder = args[++i];
    else
      wanted.append(args[i]);
  }
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(folder));
    return 2;
  }

  // The language is chosen the way a user leaves it: in the options file the program reads at start.
  Options.LanguageFile = LangsFolder() + QLatin1Char('/') + language + QStringLiteral(".local");
  SaveOptions();
  PrepareProgram();

  TScreenContext context(QDir(folder).absolutePath(), QGuiApplication::layoutDirection() == Qt::RightToLeft);
  for (const auto& [name, scene] : ScreenScenes()) {
    if (!wanted.isEmpty() && !wanted.contains(name)) continue;
    std::printf("%s\n", qPrintable(name));
    scene(context);
  }
  for (const QString& file : context.Saved()) std::printf("  saved %s\n", qPrintable(file));
  for (const QString& file : context.Failures()) std::fprintf(stderr, "  FAILED %s\n", qPrintable(file));
  return context.Failures().isEmpty() ? 0 : 1;
}
