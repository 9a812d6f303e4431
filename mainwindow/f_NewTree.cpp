// The new-tree dialog: its layout, the follow rules between the tree name, folder and file-name
// boxes, and the composition of the new tree file's path.
#include "mainwindow/f_NewTree.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/WubControls.h"
#include "foundation/AppPaths.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_App.h"
#include "foundation/u_Localize.h"
#include "foundation/u_Options.h"

using Tr::_;

namespace {

// Composes a new tree's file path from three boxes and keeps the boxes in step while the user
// types. TreePathParts normalises the location, folder and file name into parts, ComposeTreePath
// checks the joined path, and MakeUniqueTreePath adds the first free "-N" suffix; ComposePath
// chains them for the dialog. Prepare runs on the first showing only and fills the boxes from
// ProposedName, Options.LastCreatedLocation and AppInfo.OwnerName. Before each key press the event
// filter decides whether the folder and file boxes still follow the tree name, and the change
// handlers copy the name on. Confirm checks again, fills FProp and stores the location as the next
// starting one.
const QString kTreeExtension = QStringLiteral(".vrq");

// Trims first, then drops every backslash and slash anywhere in the text, so "a/b" becomes "ab"
// rather than a sub-folder.
QString WithoutSlashes(const QString& text) {
  QString s = TrimText(text);
  s.remove(QLatin1Char('\\'));
  s.remove(QLatin1Char('/'));
  return s;
}

// The file-name text without its extension (letter case kept).
QString NameWithoutExtension(const QString& fileName) {
  // Only the last dot counts: "my.tree.vrq" gives "my.tree", and a name without a dot comes back
  // whole.
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? fileName : fileName.left(dot);
}

QString PathOf(const TTreePathParts& parts, const QString& suffix) {
  // The suffix goes between the file name and the extension: with File "Smith" and suffix "-2" the
  // name ends in "Smith-2.vrq".
  return MakeValidPath(parts.Location + parts.Folder + parts.File + suffix + parts.Extension);
}

bool IsExistingFolder(const QString& path) {
  const QFileInfo info(path);
  // Blank or whitespace-only text is refused before QFileInfo is asked, and a path that names a
  // file is refused as well.
  return !TrimText(path).isEmpty() && info.exists() && info.isDir();
}

}  // namespace

QString Remove_End_Slash(const QString& text) {
  if (text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/'))) return text.left(text.size() - 1);
  return text;
}

TTreePathParts TreePathParts(const QString& location, const QString& folder, const QString& fileName) {
  TTreePathParts parts;
  parts.Location = TrimText(location);
  // QDir::currentPath is the process's working folder, so a blank location depends on where the
  // program runs.
  if (parts.Location.isEmpty()) parts.Location = QDir::currentPath();
  // One trailing separator is removed and "/" added, so "C:\Trees\", "C:\Trees/" and "C:\Trees"
  // all end in exactly one "/".
  parts.Location = Remove_End_Slash(parts.Location) + QLatin1Char('/');

  parts.Folder = MakeValidFileName(WithoutSlashes(folder));
  // A blank folder becomes empty rather than "/", so the file then sits directly in the location.
  if (!TrimText(parts.Folder).isEmpty()) parts.Folder = Remove_End_Slash(parts.Folder) + QLatin1Char('/');
  else parts.Folder.clear();

  const QString file = WithoutSlashes(fileName);
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  // The extension is cut from the slash-free text before the base name is made valid: "Smith.db"
  // keeps ".db", while "Smith" gets ".vrq" below.
  parts.Extension = dot < 0 ? QString() : file.mid(dot);
  parts.File = MakeValidFileName(ExtractFileBaseName(file));
  if (parts.Extension.isEmpty()) parts.Extension = kTreeExtension;
  // Checked after MakeValidFileName, so a name that it empties also falls back to "New_Tree".
  if (TrimText(parts.File).isEmpty()) parts.File = QStringLiteral("New_Tree");
  return parts;
}

QString ComposeTreePath(const TTreePathParts& parts) {
  const QString path = PathOf(parts, QString());
  return IsValidPath(path) ? path : QString();
}

QString MakeUniqueTreePath(const TTreePathParts& parts) {
  QString suffix;
  // The plain path is tried first, then -1, -2 and so on: with "Smith.vrq" and "Smith-1.vrq"
  // present, the result ends in "Smith-2.vrq". QFileInfo::exists also counts a folder of that name
  // as taken.
  for (int n = 1; QFileInfo::exists(PathOf(parts, suffix)); ++n) suffix = QLatin1Char('-') + QString::number(n);
  return PathOf(parts, suffix);
}

Tfrm_NewTree::Tfrm_NewTree(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_NewTree"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  // The lambda returns the widget's own pointer type, so each member keeps its class (TWubEdit,
  // QLineEdit, QLabel) without a cast.
  const auto make = [this](auto* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
  };
  lbl_TreeName = make(new QLabel(this), "lbl_TreeName");
  lbl_Owner = make(new QLabel(this), "lbl_Owner");
  lbl_Location = make(new QLabel(this), "lbl_Location");
  lbl_Folder = make(new QLabel(this), "lbl_Folder");
  lbl_File_Name = make(new QLabel(this), "lbl_File_Name");
  txtTreeName = make(new TWubEdit(this), "txtTreeName");
  txtOwnerName = make(new TWubEdit(this), "txtOwnerName");
  txt_Location = make(new QLineEdit(this), "txt_Location");
  // The location changes only through Browse. Its textChanged still drives UpdateTreePath.
  txt_Location->setReadOnly(true);
  bt_Brows = make(new QPushButton(this), "bt_Brows");
  txt_Path = make(new QLabel(this), "txt_Path");
  txt_Path->setTextFormat(Qt::PlainText);
  txt_Path->setTextInteractionFlags(Qt::TextSelectableByMouse);
  txt_Path->setWordWrap(true);
  txt_Path->setStyleSheet(QStringLiteral("color: #4f4f4f"));
  lbl_Detail = make(new QLabel(this), "lbl_Detail");
  lbl_Detail->setCursor(Qt::PointingHandCursor);
  lbl_Detail->setStyleSheet(QStringLiteral("color: #0050c0"));
  pnl_Path_Detail = make(new QWidget(this), "pnl_Path_Detail");
  txt_Folder = make(new QLineEdit(pnl_Path_Detail), "txt_Folder");
  txt_FileName = make(new QLineEdit(pnl_Path_Detail), "txt_FileName");
  // Before txt_Folder's key filter is installed, which must not take the direction key for typing.
  ShowFileNameLeftToRight(*txt_Folder);
  ShowFileNameLeftToRight(*txt_FileName);
  btOk = make(new QPushButton(this), "btOk");
  btOk->setDefault(true);
  btCancel = make(new QPushButton(this), "btCancel");
  for (QLabel* label : {lbl_TreeName, lbl_Owner, lbl_Location, lbl_Folder, lbl_File_Name, lbl_Detail})
    label->setTextFormat(Qt::PlainText);
  txtTreeName->setMinimumWidth(300);

  auto* form = new QFormLayout;
  form->addRow(lbl_TreeName, txtTreeName);
  form->addRow(lbl_Owner, txtOwnerName);
  auto* locationRow = new QHBoxLayout;
  locationRow->addWidget(txt_Location, 1);
  locationRow->addWidget(bt_Brows);
  form->addRow(lbl_Location, locationRow);
  auto* detail = new QFormLayout(pnl_Path_Detail);
  detail->setContentsMargins(0, 0, 0, 0);
  detail->addRow(lbl_Folder, txt_Folder);
  detail->addRow(lbl_File_Name, txt_FileName);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(btOk, QDialogButtonBox::AcceptRole);
  buttons->addButton(btCancel, QDialogButtonBox::RejectRole);
  auto* column = new QVBoxLayout(this);
  column->addLayout(form);
  column->addWidget(txt_Path);
  column->addWidget(lbl_Detail);
  column->addWidget(pnl_Path_Detail);
  column->addStretch();
  column->addWidget(buttons);
  column->setSizeConstraint(QLayout::SetFixedSize);
  // The folder and file-name boxes start hidden; a click on lbl_Detail toggles them in
  // eventFilter.
  pnl_Path_Detail->hide();

  // The Browse lambda calls ChooseFolder when clicked, so a replacement set after construction is
  // the one used.
  ChooseFolder = BrowseFolder;

  // The two name boxes are watched for key presses and the label for clicks. txt_FileName is not
  // watched, so typing there never changes the follow flags.
  txtTreeName->installEventFilter(this);
  txt_Folder->installEventFilter(this);
  lbl_Detail->installEventFilter(this);
  connect(txtTreeName, &QPlainTextEdit::textChanged, this, &Tfrm_NewTree::TreeNameChanged);
  // The owner box shares the handler so that OK's enabled state follows owner edits as well.
  connect(txtOwnerName, &QPlainTextEdit::textChanged, this, &Tfrm_NewTree::TreeNameChanged);
  // textEdited fires only on user edits, so the copies that TreeNameChanged writes into txt_Folder
  // do not run FolderEdited a second time.
  connect(txt_Folder, &QLineEdit::textEdited, this, &Tfrm_NewTree::FolderEdited);
  connect(txt_FileName, &QLineEdit::textChanged, this, &Tfrm_NewTree::UpdateTreePath);
  connect(txt_Location, &QLineEdit::textChanged, this, &Tfrm_NewTree::UpdateTreePath);
  connect(bt_Brows, &QPushButton::clicked, this, [this] {
    const QString folder = ChooseFolder(TrimText(txt_Location->text()));
    if (!folder.isEmpty()) txt_Location->setText(QDir::toNativeSeparators(folder));
  });
  connect(btOk, &QPushButton::clicked, this, &Tfrm_NewTree::Confirm);
  connect(btCancel, &QPushButton::clicked, this, [this] {
    FAccepted = false;
    reject();
  });
  RegisterTranslator(QString::fromLatin1(staticMetaObject.className()),
                     [](QWidget* form) { static_cast<Tfrm_NewTree*>(form)->TranslateTexts(); });
}

void Tfrm_NewTree::TranslateTexts() {
  setWindowTitle(TranslateInContext(QStringLiteral("Create New Tree"), QStringLiteral("create_new_tree")));
  lbl_TreeName->setText(TranslateInContext(QStringLiteral("Tree name"), QStringLiteral("create_new_tree")) + u':');
  lbl_Owner->setText(TranslateInContext(QStringLiteral("Owner"), QStringLiteral("create_new_tree")) + u':');
  lbl_Location->setText(TranslateInContext(QStringLiteral("Location"), QStringLiteral("create_new_tree")) + u':');
  lbl_Folder->setText(TranslateInContext(QStringLiteral("Folder"), QStringLiteral("create_new_tree")) + u':');
  lbl_File_Name->setText(TranslateInContext(QStringLiteral("File name"), QStringLiteral("create_new_tree")) + u':');
  lbl_Detail->setText(TranslateInContext(QStringLiteral("Detail"), QStringLiteral("create_new_tree")));
  bt_Brows->setText(_(QStringLiteral("&Browse")) + QStringLiteral(".."));
  btOk->setText(_(QStringLiteral("&OK")));
  btCancel->setText(_(QStringLiteral("&Cancel")));
  // OK waits for both names: an empty box says so.
  for (TWubEdit* box : {txtTreeName, txtOwnerName}) box->SetTextHint(_(QStringLiteral("Required to create the tree")));
  // Paths read left to right unless the language file says otherwise.
  const auto direction = [](const QString& key) {
    return IsRightToLeftText(GetTextOrientation(key)) ? Qt::RightToLeft : Qt::LeftToRight;
  };
  txt_Location->setLayoutDirection(direction(QStringLiteral("[txt_location]")));
  txt_Path->setLayoutDirection(direction(QStringLiteral("[txt_path]")));
}

void Tfrm_NewTree::showEvent(QShowEvent* event) {
  // Only the first showing prepares: hiding the dialog and showing it again keeps what the user
  // typed.
  if (!FPrepared) Prepare();
  QDialog::showEvent(event);
}

void Tfrm_NewTree::Prepare() {
  FPrepared = true;
  TranslateForm(this);
  txtOwnerName->setReadOnly(false);
  FAccepted = false;
  FProp = TTreeProperty();
  FPathWarned = false;
  FFolderFollows = false;
  FFileFollows = false;
  const QString last = TrimText(Options.LastCreatedLocation);
  const QString location = IsExistingFolder(last) ? last : AppPaths::DataFolder();
  // Blocking stops TreeNameChanged from running while the starting texts go in; OK's enabled state
  // and UpdateTreePath are set by hand below instead.
  const QSignalBlocker treeBlock(txtTreeName), ownerBlock(txtOwnerName);
  txtTreeName->SetText(TrimText(ProposedName).isEmpty() ? _(QStringLiteral("Tree Project")) : TrimText(ProposedName));
  txt_Location->setText(QDir::toNativeSeparators(location));
  // Folder and file name start as copies of the tree name, for example "Tree Project" and "Tree
  // Project.vrq", so the first key press in txtTreeName finds both boxes following.
  txt_Folder->setText(txtTreeName->Text());
  txt_FileName->setText(txtTreeName->Text() + kTreeExtension);
  txtOwnerName->SetText(AppInfo.OwnerName);
  btOk->setEnabled(!TrimText(txtTreeName->Text()).isEmpty() && !TrimText(txtOwnerName->Text()).isEmpty());
  UpdateTreePath();
}

bool Tfrm_NewTree::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Before a key is handled: a box follows while it still shows what it would take.
    const QString fileBase = NameWithoutExtension(txt_FileName->text());
    if (watched == txtTreeName) {
      const QString name = txtTreeName->Text();
      // This is checked before the key changes the name. Once the user edits a follower box away
      // from the name, the next key here finds them different and copying stops.
      FFolderFollows = SameText(name, txt_Folder->text());
      FFileFollows = SameText(name, fileBase);
    } else if (watched == txt_Folder) {
      // Typing in the folder box decides only whether the file name follows the folder; the
      // folder's own following is left as it is.
      FFileFollows = SameText(txt_Folder->text(), fileBase);
    }
  } else if (watched == lbl_Detail && event->type() == QEvent::MouseButtonPress) {
    pnl_Path_Detail->setVisible(!pnl_Path_Detail->isVisible());
    // Consumed, so the label gets no press event of its own.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void Tfrm_NewTree::TreeNameChanged() {
  const QString name = txtTreeName->Text();
  if (FFolderFollows) txt_Folder->setText(name);
  // A blank name empties the file box rather than leaving a bare ".vrq" in it.
  if (FFileFollows) txt_FileName->setText(TrimText(name).isEmpty() ? QString() : name + kTreeExtension);
  UpdateTreePath();
  btOk->setEnabled(!TrimText(name).isEmpty() && !TrimText(txtOwnerName->Text()).isEmpty());
}

void Tfrm_NewTree::FolderEdited() {
  const QString folder = txt_Folder->text();
  if (FFileFollows) txt_FileName->setText(TrimText(folder).isEmpty() ? QString() : folder + kTreeExtension);
  UpdateTreePath();
}

QString Tfrm_NewTree::ComposePath() {
  const TTreePathParts parts = TreePathParts(txt_Location->text(), txt_Folder->text(), txt_FileName->text());
  const QString path = ComposeTreePath(parts);
  if (path.isEmpty()) return path;
  // An existing file switches to the suffixed path, so the path shown was free at the moment it
  // was composed.
  return QFileInfo::exists(path) ? MakeUniqueTreePath(parts) : path;
}

void Tfrm_NewTree::WarnInvalidPath() {
  ShowWarning(_(QStringLiteral("Invalid path name")) + u'.');
}

void Tfrm_NewTree::UpdateTreePath() {
  const QString path = ComposePath();
  if (!path.isEmpty()) {
    // Reset on a valid path, so a later invalid one warns again.
    FPathWarned = false;
    txt_Path->setText(IsolateLeftToRight(QDir::toNativeSeparators(path)));
    return;
  }
  txt_Path->clear();
  // A warning on every key stroke while the path stays invalid would keep the user from typing.
  if (FPathWarned) return;
  FPathWarned = true;
  WarnInvalidPath();
}

void Tfrm_NewTree::Confirm() {
  const QString location = TrimText(txt_Location->text());
  const QString path = ComposePath();
  // The location must exist: a blank location, which TreePathParts would take as the current
  // folder, is refused here.
  if (!IsExistingFolder(location) || path.isEmpty()) {
    WarnInvalidPath();
    return;
  }
  // Shown again because ComposePath may pick a new suffix if a file has appeared since the last
  // key press.
  txt_Path->setText(IsolateLeftToRight(QDir::toNativeSeparators(path)));
  FProp.tree_name = txtTreeName->Text();
  // path holds the location only; the folder and the file name are stored apart.
  FProp.path = location;
  FProp.owner_name = txtOwnerName->Text();
  const QString folder = MakeValidFileName(TrimText(txt_Folder->text()));
  // A blank folder is stored as empty, matching a tree without a folder of its own.
  FProp.folder = TrimText(folder).isEmpty() ? QString() : folder;
  // Taken from the composed path, so the name carries any "-N" suffix and the extension.
  FProp.file_name = QFileInfo(path).fileName();
  FAccepted = true;
  // Saved at once, so the next new-tree dialog starts in this location.
  Options.LastCreatedLocation = location;
  SaveOptions();
  accept();
}
