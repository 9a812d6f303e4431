#include "mainwindow/uFileAssociation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include "tests/support/TestSupport.h"

namespace {

const QString cType = QString::fromLatin1(cTreeMimeType);
const QByteArray cSqliteHeader("SQLite format 3\0\x10\0\x01\x01\0\x40\x20\x20", 24);

QByteArray SourceFile(const QString& relativePath) {
  return TestSupport::ReadFile(QStringLiteral(VEROQ_SOURCE_DIR "/") + relativePath);
}

// desktop-file-validate's verdict on a desktop entry: empty when accepted, else its output.
QString ValidationErrors(const QString& desktopFile) {
  QProcess validate;
  validate.setProcessChannelMode(QProcess::MergedChannels);
  validate.start(QStringLiteral("desktop-file-validate"), {desktopFile});
  if (!validate.waitForFinished(10000)) return QStringLiteral("desktop-file-validate did not run");
  const QString output = QString::fromUtf8(validate.readAll());
  return validate.exitCode() == 0 && !output.contains(QLatin1String("error:")) ? QString() : output;
}

// A private XDG world for one test: data and config homes in a temporary folder, the system data
// folder as the only other one, and the generic desktop, so that xdg-mime reads and writes the
// mimeapps.list of the config home. The previous environment comes back at the end.
class XdgEnvironment {
 public:
  XdgEnvironment() {
    Set("XDG_DATA_HOME", DataHome());
    Set("XDG_CONFIG_HOME", ConfigHome());
    Set("XDG_DATA_DIRS", QStringLiteral("/usr/share"));
    Set("XDG_CONFIG_DIRS", FDir.path() + QLatin1String("/etc-xdg"));
    Set("XDG_CURRENT_DESKTOP", QStringLiteral("X-Generic"));
  }
  ~XdgEnvironment() {
    for (auto it = FSaved.cbegin(); it != FSaved.cend(); ++it) {
      if (it.value())
        qputenv(it.key().constData(), *it.value());
      else
        qunsetenv(it.key().constData());
    }
  }

  QString DataHome() const { return FDir.path() + QLatin1String("/data"); }
  QString ConfigHome() const { return FDir.path() + QLatin1String("/config"); }
  QString Path(const QString& relative) const { return FDir.path() + QLatin1Char('/') + relative; }

  void Set(const char* name, const QString& value) {
    if (!FSaved.contains(name))
      FSaved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qputenv(name, value.toUtf8());
  }

 private:
  QTemporaryDir FDir;
  QMap<QByteArray, std::optional<QByteArray>> FSaved;
};

// The mime database as a fresh process sees it: "known"/"unknown", the type's comment, then the
// type of each file.
QStringList Probe(const QStringList& files = {}) {
  QProcess probe;
  probe.start(QStringLiteral(VEROQ_MIME_PROBE), QStringList{cType} + files);
  probe.waitForFinished(10000);
  return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The content type that GLib, and so the file managers built on it, gives a file; empty without gio.
QString GioContentType(const QString& file) {
  const QString output = RunTool(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                                         QStringLiteral("standard::content-type"), file})
                             .Output;
  const qsizetype at = output.indexOf(QLatin1String("standard::content-type: "));
  return at < 0 ? QString() : output.mid(at + 24).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Runs the real tools and keeps every call (program, then its arguments); the type check runs in
// a fresh process, as it does at each start of the program.
struct TRecordingHost {
  QList<QStringList> Calls;

  TAssociationHost Host() {
    TAssociationHost host;
    host.TypeKnown = [](const QString&) { return Probe().value(0) == QLatin1String("known"); };
    host.Run = [this](const QString& program, const QStringList& arguments) {
      Calls.append(QStringList{program} + arguments);
      return RunTool(program, arguments);
    };
    return host;
  }
};

void Register(TRecordingHost& recorder, const QString& exePath = QStringLiteral("/opt/My Apps/Veroq_Demo"),
              const QString& description = QStringLiteral("Talmir Veroq Data File"),
              const QList<TLanguageText>& translations = {}) {
  RegisterFileAssociation(QStringLiteral(".vrq"), cType, description, translations, true, QString(), exePath,
                          recorder.Host());
}

// Every file below the folders with its inode, modification time and contents, so that a rewrite
// (a new file renamed over the old one) shows even with the same bytes.
QMap<QString, QString> Snapshot(const QStringList& folders) {
  QMap<QString, QString> files;
  for (const QString& folder : folders) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      struct stat info {};
      ::stat(QFile::encodeName(path).constData(), &info);
      files.insert(
          path,
          QStringLiteral("%1 %2.%3 ").arg(info.st_ino).arg(info.st_mtim.tv_sec).arg(info.st_mtim.tv_nsec) +
              QString::fromLatin1(TestSupport::ReadFile(path).toBase64()));
    }
  }
  return files;
}

// The installed type names the tree files in every built-in language file's own words.
TEST(FileAssociationTexts, InstalledFilesAreWhatTheRegistrationWrites) {
  QDir().mkpath(LangsFolder());
  ExtractBuiltinLanguages();
  const QString description = QStringLiteral("Talmir Veroq Data File");
  EXPECT_EQ(MimePackageXml(cType, QStringLiteral(".vrq"), description, TranslationsInLanguageFiles(description),
                           QStringLiteral("veroq")),
            QString::fromUtf8(SourceFile(QStringLiteral("resources/mime/veroq.xml"))));
  EXPECT_EQ(DesktopEntryText(QStringLiteral("Veroq_Demo"), cType, QStringLiteral("veroq")),
            QString::fromUtf8(SourceFile(QStringLiteral("resources/applications/veroq.desktop"))));
  EXPECT_TRUE(SourceFile(QStringLiteral("resources/icons/hicolor/scalable/apps/veroq.svg")).contains("<svg"));
}

TEST(FileAssociationTexts, ExecQuotesProgramPathsAsDesktopEntriesRequire) {
  struct TCase {
    QString Path;
    QString Argument;  // QuoteExecArgument
    QString ExecLine;  // as written in the file
  };
  const TCase cases[] = {
      {"/usr/bin/Veroq_Demo", "/usr/bin/Veroq_Demo", "Exec=/usr/bin/Veroq_Demo %f"},
      {"/opt/My Apps/Veroq_Demo", R"("/opt/My Apps/Veroq_Demo")", R"(Exec="/opt/My Apps/Veroq_Demo" %f)"},
      {R"(/opt/say "hi"/Veroq_Demo)", R"("/opt/say \"hi\"/Veroq_Demo")",
       R"(Exec="/opt/say \\"hi\\"/Veroq_Demo" %f)"},
      {"/opt/it's/Veroq_Demo", R"("/opt/it's/Veroq_Demo")", R"(Exec="/opt/it's/Veroq_Demo" %f)"},
      {R"(/opt/a\b/Veroq_Demo)", R"("/opt/a\\b/Veroq_Demo")", R"(Exec="/opt/a\\\\b/Veroq_Demo" %f)"},
      {"/opt/$HOME/`x`", R"("/opt/\$HOME/\`x\`")", R"(Exec="/opt/\\$HOME/\\`x\\`" %f)"},
      {"/opt/100%/Veroq_Demo", "/opt/100%%/Veroq_Demo", "Exec=/opt/100%%/Veroq_Demo %f"},
      {"/opt/50% off/a;b&c", R"("/opt/50%% off/a;b&c")", R"(Exec="/opt/50%% off/a;b&c" %f)"},
      {"/opt/tab\there/V", "\"/opt/tab\there/V\"", R"(Exec="/opt/tab\there/V" %f)"},
      {"/home/مستخدم/Veroq_Demo", "/home/مستخدم/Veroq_Demo", "Exec=/home/مستخدم/Veroq_Demo %f"},
  };
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    EXPECT_EQ(QuoteExecArgument(c.Path), c.Argument);
    const QString entry = DesktopEntryText(c.Path, cType, QStringLiteral("veroq"));
    EXPECT_TRUE(entry.split(QLatin1Char('\n')).contains(c.ExecLine)) << entry.toStdString();
    const QString file = dir.filePath(QStringLiteral("veroq.desktop"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(entry.toUtf8());
    out.close();
    EXPECT_EQ(ValidationErrors(file), QString());
  }
}

// Opening a file through the entry, as a file manager does (GLib's launcher), starts the program
// with the file as its only argument, wherever the program lies. GLib looks for the program
// before it expands %%, so a program path with a percent sign is left out here.
TEST(FileAssociationTexts, EntryStartsTheProgramWithTheFileAsItsArgument) {
  if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
    GTEST_SKIP() << "gio (libglib2.0-bin) is missing";
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral(R"(My Apps "x" it's \ $HOME `y` & (z);)"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString arguments = dir.filePath(QStringLiteral("arguments.txt"));
  const QString program = folder + QLatin1String("/Veroq_Demo");
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments.toUtf8() + "'\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString entry = dir.filePath(QStringLiteral("veroq.desktop"));
  QFile entryFile(entry);
  ASSERT_TRUE(entryFile.open(QIODevice::WriteOnly));
  entryFile.write(DesktopEntryText(program, cType, QStringLiteral("veroq")).toUtf8());
  entryFile.close();

  const QString tree = dir.filePath(QStringLiteral(R"(my "tree" $1.vrq)"));
  const TToolResult launch = RunTool(QStringLiteral("gio"), {QStringLiteral("launch"), entry, tree});
  ASSERT_TRUE(launch.Ok);
  QElapsedTimer wait;
  wait.start();
  while (!TestSupport::ReadFile(arguments).endsWith('\n') && wait.elapsed() < 5000) QThread::msleep(20);
  EXPECT_EQ(QString::fromUtf8(TestSupport::ReadFile(arguments)), tree + QLatin1Char('\n'));
}

TEST(FileAssociation, RegistersTheTypeAndTheProgramForTheUser) {
  XdgEnvironment xdg;
  ASSERT_EQ(Probe().value(0), QLatin1String("unknown"));
  TRecordingHost recorder;
  Register(recorder, QStringLiteral("/opt/My Apps/Veroq_Demo"), QStringLiteral("ملف بيانات <Veroq> & Co"));

  const QString data = xdg.DataHome();
  const QList<QStringList> expectedCalls = {
      {"update-mime-database", data + "/mime"},
      {"update-desktop-database", data + "/applications"},
      {"xdg-mime", "query", "default", cType},
      {"xdg-mime", "default", "veroq.desktop", cType},
  };
  EXPECT_EQ(recorder.Calls, expectedCalls);

  const QString tree = TestSupport::WriteFile(QStringLiteral("tree.VRQ"), cSqliteHeader);
  const QString database = TestSupport::WriteFile(QStringLiteral("database"), cSqliteHeader);
  const QStringList expectedProbe = {"known", "ملف بيانات <Veroq> & Co", cType, cType,
                                     "application/vnd.sqlite3"};
  EXPECT_EQ(Probe({QStringLiteral("x.vrq"), tree, database}), expectedProbe);
  if (!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
    EXPECT_EQ(GioContentType(tree), cType);
    EXPECT_EQ(GioContentType(database), QLatin1String("application/vnd.sqlite3"));
  }

  EXPECT_EQ(ValidationErrors(data + "/applications/veroq.desktop"), QString());
  EXPECT_TRUE(TestSupport::ReadFile(data + "/applications/veroq.desktop")
                  .contains("\nExec=\"/opt/My Apps/Veroq_Demo\" %f\n"));
  EXPECT_EQ(TestSupport::ReadFile(data + "/icons/hicolor/scalable/apps/veroq.svg"),
            SourceFile(QStringLiteral("resources/icons/hicolor/scalable/apps/veroq.svg")));
  EXPECT_EQ(RunTool(QStringLiteral("xdg-mime"), {"query", "default", cType}).Output,
            QLatin1String("veroq.desktop"));
}

// The desktop (here a fresh process in the locale of each language) names the type in its own
// language, and in the source language where no language file translates it; a package written
// by an older version in the first run's language only is brought up to date, and a type known
// from anyone else's package is left alone.
TEST(FileAssociation, TheTypeIsNamedInEveryLanguage) {
  XdgEnvironment xdg;
  TRecordingHost installed;
  TAssociationHost knownElsewhere = installed.Host();
  knownElsewhere.TypeKnown = [](const QString&) { return true; };
  RegisterFileAssociation(QStringLiteral(".vrq"), cType, QStringLiteral("Talmir Veroq Data File"), {{"ar", "ملف"}},
                          true, QString(), QStringLiteral("/opt/Veroq_Demo"), knownElsewhere);
  EXPECT_TRUE(installed.Calls.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(xdg.DataHome()));

  TRecordingHost older;
  Register(older, QStringLiteral("/opt/Veroq_Demo"), QStringLiteral("ملف بيانات تالمير فيروق"));
  ASSERT_EQ(Probe().value(1), QStringLiteral("ملف بيانات تالمير فيروق"));

  TRecordingHost recorder;
  Register(recorder, QStringLiteral("/opt/Veroq_Demo"), QStringLiteral("Talmir Veroq Data File"),
           {{"ar", "ملف بيانات تالمير فيروق"}, {"fa", "پرونده"}});
  EXPECT_EQ(recorder.Calls, (QList<QStringList>{{"update-mime-database", xdg.DataHome() + "/mime"}}));
  const struct {
    const char* Locale;
    QString Comment;
  } cases[] = {{"ar_EG.UTF-8", "ملف بيانات تالمير فيروق"},
               {"fa_IR.UTF-8", "پرونده"},
               {"en_US.UTF-8", "Talmir Veroq Data File"},
               {"C.UTF-8", "Talmir Veroq Data File"},
               {"ur_PK.UTF-8", "Talmir Veroq Data File"}};
  for (const auto& c : cases) {
    xdg.Set("LC_ALL", QString::fromLatin1(c.Locale));
    xdg.Set("LANGUAGE", QString());
    EXPECT_EQ(Probe().value(1), c.Comment) << c.Locale;
  }
}

TEST(FileAssociation, SecondRunRewritesNothingAndRunsNoTool) {
  XdgEnvironment xdg;
  TRecordingHost first;
  Register(first);
  ASSERT_FALSE(first.Calls.isEmpty());
  const QMap<QString, QString> before = Snapshot({xdg.DataHome(), xdg.ConfigHome()});
  ASSERT_TRUE(before.contains(xdg.ConfigHome() + "/mimeapps.list"));

  TRecordingHost second;
  Register(second);
  EXPECT_TRUE(second.Calls.isEmpty());
  EXPECT_EQ(Snapshot({xdg.DataHome(), xdg.ConfigHome()}), before);
}

TEST(FileAssociation, KeepsTheDefaultTheUserChose) {
  XdgEnvironment xdg;
  const QByteArray choice = "[Default Applications]\napplication/x-veroq-tree=other.desktop\n";
  QDir().mkpath(xdg.ConfigHome());
  QDir().mkpath(xdg.DataHome() + "/applications");
  QFile list(xdg.ConfigHome() + "/mimeapps.list");
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(choice);
  list.close();
  QFile other(xdg.DataHome() + "/applications/other.desktop");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write(
      "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\nMimeType=application/x-veroq-tree;\n");
  other.close();

  TRecordingHost recorder;
  Register(recorder);
  ASSERT_EQ(recorder.Calls.size(), 3);
  EXPECT_EQ(recorder.Calls.last(), (QStringList{"xdg-mime", "query", "default", cType}));
  EXPECT_EQ(TestSupport::ReadFile(xdg.ConfigHome() + "/mimeapps.list"), choice);
  EXPECT_EQ(RunTool(QStringLiteral("xdg-mime"), {"query", "default", cType}).Output,
            QLatin1String("other.desktop"));
  EXPECT_EQ(Probe().value(0), QLatin1String("known"));
}

TEST(FileAssociation, MissingToolsAreIgnoredAndTheTypeStillRegisters) {
  XdgEnvironment xdg;
  QDir().mkpath(xdg.Path("empty-bin"));
  xdg.Set("PATH", xdg.Path("empty-bin"));
  TRecordingHost recorder;
  Register(recorder);

  // The type's default is never set when its current default cannot be asked for.
  ASSERT_EQ(recorder.Calls.size(), 3);
  EXPECT_EQ(recorder.Calls.last(), (QStringList{"xdg-mime", "query", "default", cType}));
  EXPECT_TRUE(QFile::exists(xdg.DataHome() + "/applications/veroq.desktop"));
  EXPECT_FALSE(QFile::exists(xdg.ConfigHome() + "/mimeapps.list"));
  // Without the compiled database the package itself is read, so the next start does not retry.
  EXPECT_EQ(Probe({QStringLiteral("x.vrq")}).mid(0, 3),
            (QStringList{"known", "Talmir Veroq Data File", cType}));
}

TEST(FileAssociation, WithoutWriteAccessNothingIsRegistered) {
  XdgEnvironment xdg;
  QFile blocker(xdg.Path("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  xdg.Set("XDG_DATA_HOME", xdg.Path("file/data"));
  TRecordingHost recorder;
  Register(recorder);
  EXPECT_TRUE(recorder.Calls.isEmpty());
  EXPECT_FALSE(QFile::exists(xdg.ConfigHome()));
}

TEST(FileAssociation, RunToolReportsFailuresAndTrimsOutput) {
  EXPECT_FALSE(RunTool(QStringLiteral("veroq-no-such-tool"), {}).Ok);
  EXPECT_FALSE(RunTool(QStringLiteral("sh"), {"-c", "exit 3"}).Ok);
  const TToolResult echo =
      RunTool(QStringLiteral("printf"), {QStringLiteral(" %s \\n"), QStringLiteral("a b; $HOME")});
  EXPECT_TRUE(echo.Ok);
  EXPECT_EQ(echo.Output, QLatin1String("a b; $HOME"));
}

}  // namespace
