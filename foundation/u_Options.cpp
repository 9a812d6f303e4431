// Reading and writing the options file. The language file is stored relative to the base folder
// when it lies below it, so a moved or portable installation keeps its language.
#include "foundation/u_Options.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/AppPaths.h"
#include "foundation/ErrorReport.h"
#include "foundation/QivUtil.h"
#include "foundation/uSML.h"

#include <tuple>
#include <utility>

TOptions Options;

namespace {

const QString kRoot = QStringLiteral("Options");
const QString kLanguageFile = QStringLiteral("Language File");
const QString kLastCreatedLocation = QStringLiteral("Last Created Location");
const QString kFileDialogWidth = QStringLiteral("File Dialog Width");
const QString kFileDialogHeight = QStringLiteral("File Dialog Height");
const QString kLastOpenedProject = QStringLiteral("Last Opened Project");
const QString kFeaturedPersonId = QStringLiteral("Featured Person Id");
const QString kFeaturedPersonText = QStringLiteral("Featured Person Text");
const QString kFeaturedSearchWord = QStringLiteral("Featured Search Word");
const QString kWebSiteAddress = QStringLiteral("Web Site Address");
const QString kMailingListAddress = QStringLiteral("Mailing List Address");
const QString kContactAddress = QStringLiteral("Contact Address");
const QString kUpdateFolderAddress = QStringLiteral("Update Folder Address");
const QString kOpenLastTreeOnStartup = QStringLiteral("Open last Tree on startup");
const QString kTreeFontSize = QStringLiteral("Tree Font Size");
const QString kLevelsHasColors = QStringLiteral("Levels Has Colors");
const QString kMarkIfHasMate = QStringLiteral("Mark IF Has Mate");
const QString kDataSections = QStringLiteral("Data Sections");

const QString kWarningCaption = QStringLiteral("Options");

// A stored path ("\" or "/" separators), relative ones taken from the base folder.
QString LanguageFileFromStored(const QString& stored) {
  if (stored.isEmpty()) return stored;
  QString path = stored;
  path.replace(u'\\', u'/');
  if (QDir::isRelativePath(path)) path = AppPaths::BaseFolder() + u'/' + path;
  return QDir::cleanPath(path);
}

// The path from the base folder when the file lies below it, else the path unchanged. A relative
// path that starts with ":" gets "./" before it, so it never reads back as a Qt resource path.
QString LanguageFileToStored(const QString& path) {
  if (path.isEmpty()) return path;
  const QString base = AppPaths::BaseFolder() + u'/';
  const QString clean = QDir::cleanPath(path);
  if (!clean.startsWith(base)) return path;
  const QString relative = clean.mid(base.size());
  return relative.startsWith(u':') ? QStringLiteral("./") + relative : relative;
}

// The section entries as nodes. A name holding a line break cannot be stored in the file: such a
// section is left out (it takes its default place and visibility when read back) and reported.
TNode SectionsNode() {
  TNode sections;
  sections.Name = kDataSections;
  QStringList leftOut;
  for (const TSection_Display& section : Options.SectionDisplay) {
    if (SmlCanWriteName(section.Name))
      SmlAddChildBool(sections, section.Name, !section.Hidden);
    else
      leftOut.append(QString(section.Name).replace(u'\r', u' ').replace(u'\n', u' '));
  }
  if (!leftOut.isEmpty()) {
    ReportWarning(kWarningCaption,
                  QStringLiteral("These data-sheet sections have a line break in their names and are not stored in the "
                                 "options file: %1")
                      .arg(leftOut.join(QStringLiteral(", "))));
  }
  return sections;
}

void ReadOptions(const TSML& sml) {
  const TNode& root = sml.Root;
  Options.LanguageFile = LanguageFileFromStored(SmlGetChildValue(root, kLanguageFile));
  Options.LastCreatedLocation = SmlGetChildValue(root, kLastCreatedLocation);
  Options.LastOpenedProject = SmlGetChildValue(root, kLastOpenedProject);
  Options.OpenLastTreeOnStartup = SmlAsBool(SmlGetChild(root, kOpenLastTreeOnStartup));
  Options.TreeFontSize = SmlAsInt(SmlGetChild(root, kTreeFontSize));
  Options.LevelsHasColors = SmlAsBool(SmlGetChild(root, kLevelsHasColors));
  Options.MarkIfHasMate = SmlAsBool(SmlGetChild(root, kMarkIfHasMate));
  Options.FileDialogWidth = qMax(0, SmlAsInt(SmlGetChild(root, kFileDialogWidth)));
  Options.FileDialogHeight = qMax(0, SmlAsInt(SmlGetChild(root, kFileDialogHeight)));
  Options.FeaturedPersonId = SmlGetChildValue(root, kFeaturedPersonId);
  Options.FeaturedPersonText = SmlGetChildValue(root, kFeaturedPersonText);
  Options.FeaturedSearchWord = SmlGetChildValue(root, kFeaturedSearchWord);
  for (const auto& [key, value] : {std::pair{&kWebSiteAddress, &Options.WebSiteAddress},
                                   std::pair{&kMailingListAddress, &Options.MailingListAddress},
                                   std::pair{&kContactAddress, &Options.ContactAddress},
                                   std::pair{&kUpdateFolderAddress, &Options.UpdateFolderAddress}}) {
    const QString stored = SmlGetChildValue(root, *key);
    if (!stored.isEmpty()) *value = stored;
  }
  const TNode sections = SmlFindNode(sml, kDataSections);
  for (const TNode& section : sections.Children) Options.SectionDisplay.append({section.Name, !TextToBool(section.Value)});
}

}  // namespace

QString OptionsFileName() { return AppPaths::UserFolder() + QStringLiteral("/options.sml"); }

void LoadOptions() {
  QDir().mkpath(AppPaths::UserFolder());
  const QString fileName = OptionsFileName();
  if (!QFileInfo::exists(fileName)) return;

  Options = TOptions();
  TSML sml;
  const bool read = SmlLoadFromFile(sml, fileName);
  if (!read || !SameText(sml.Root.Name, kRoot)) {
    const QString reason = read ? QStringLiteral("it has no \"Options\" root") : sml.Error;
    ReportWarning(kWarningCaption, QStringLiteral("The options file %1 cannot be read (%2); the default options are used.")
                                       .arg(fileName, reason));
    return;
  }
  ReadOptions(sml);
  if (!sml.Warnings.isEmpty()) {
    ReportWarning(kWarningCaption, QStringLiteral("The options file %1 is damaged; some options have their default values or are cut short.\n")
                                           .arg(fileName) +
                                       sml.Warnings.join(u'\n'));
  }
}

bool SaveOptions() {
  QDir().mkpath(AppPaths::UserFolder());
  TSML sml;
  sml.FileName = OptionsFileName();
  sml.Root.Name = kRoot;
  TNode& root = sml.Root;
  SmlAddChild(root, kLanguageFile, LanguageFileToStored(Options.LanguageFile));
  SmlAddChild(root, kLastCreatedLocation, Options.LastCreatedLocation);
  SmlAddChild(root, kLastOpenedProject, Options.LastOpenedProject);
  SmlAddChildBool(root, kOpenLastTreeOnStartup, Options.OpenLastTreeOnStartup);
  SmlAddChildInt(root, kTreeFontSize, Options.TreeFontSize);
  SmlAddChildBool(root, kLevelsHasColors, Options.LevelsHasColors);
  SmlAddChildBool(root, kMarkIfHasMate, Options.MarkIfHasMate);
  // The file dialog's size is written once a file dialog was shown, so the file keeps its usual lines.
  if (Options.FileDialogWidth > 0 && Options.FileDialogHeight > 0) {
    SmlAddChildInt(root, kFileDialogWidth, Options.FileDialogWidth);
    SmlAddChildInt(root, kFileDialogHeight, Options.FileDialogHeight);
  }
  // The featured person's settings are written only when set, so the file keeps its usual lines.
  for (const auto& [key, value] : {std::pair{kFeaturedPersonId, Options.FeaturedPersonId},
                                   std::pair{kFeaturedPersonText, Options.FeaturedPersonText},
                                   std::pair{kFeaturedSearchWord, Options.FeaturedSearchWord}})
    if (!value.isEmpty()) SmlAddChild(root, key, value);
  // The addresses are written only when they differ from their defaults.
  const TOptions defaults;
  for (const auto& [key, value, standard] :
       {std::tuple{kWebSiteAddress, Options.WebSiteAddress, defaults.WebSiteAddress},
        std::tuple{kMailingListAddress, Options.MailingListAddress, defaults.MailingListAddress},
        std::tuple{kContactAddress, Options.ContactAddress, defaults.ContactAddress},
        std::tuple{kUpdateFolderAddress, Options.UpdateFolderAddress, defaults.UpdateFolderAddress}})
    if (value != standard) SmlAddChild(root, key, value);
  if (!Options.SectionDisplay.isEmpty()) SmlAddChildNode(root, SectionsNode());
  return SmlSave(sml);
}

bool TOptions::Save() const { return SaveOptions(); }
