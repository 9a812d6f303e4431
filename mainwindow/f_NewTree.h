#pragma once
// The new-tree dialog Tfrm_NewTree: asks for the name, owner and place of a new tree and composes
// the full path of the new tree file, made unique with a "-N" suffix. It only collects values:
// the caller shows it, then reads Accepted() and Prop() and creates the tree folder and database
// (database/uVeroq_Db_Tree.h). The path composition needs no window and is tested on its own.

#include <QDialog>
#include <QString>
#include <functional>

#include "database/uFamilyGlobal.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TWubEdit;

// The parts of a tree file path: the location and folder end with "/" (the folder is empty when
// the tree gets no folder of its own), the file name has no extension, the extension its ".".
struct TTreePathParts {
  QString Location;
  QString Folder;
  QString File;
  QString Extension;
};

// The text without one trailing "\" or "/".
QString Remove_End_Slash(const QString& text);
// The parts from the dialog's boxes: a blank location is the current folder; "\" and "/" are
// removed from the folder and file name (they never make sub-folders), both made valid file names;
// an empty extension is ".vrq" and an empty file name "New_Tree".
TTreePathParts TreePathParts(const QString& location, const QString& folder, const QString& fileName);
// The composed path (MakeValidPath of the parts); empty when IsValidPath refuses it.
QString ComposeTreePath(const TTreePathParts& parts);
// The path with the first "-N" suffix (none, -1, -2, ...) whose file does not exist yet.
QString MakeUniqueTreePath(const TTreePathParts& parts);

class Tfrm_NewTree : public QDialog {
  Q_OBJECT

 public:
  explicit Tfrm_NewTree(QWidget* parent = nullptr);

  // Sets the captions and the starting values (tree name, owner, location), as on showing.
  // showEvent runs it; tests call it directly.
  void Prepare();
  // Composes the path into txt_Path; warns "Invalid path name." once while the path stays invalid.
  void UpdateTreePath();
  // The OK command: checks the location and the path again; accepts, or warns and stays.
  void Confirm();

  bool Accepted() const { return FAccepted; }
  const TTreeProperty& Prop() const { return FProp; }

  // The tree name proposed on showing; "Tree Project" (translated) when empty.
  QString ProposedName;

  // Picks a folder for the location; empty when cancelled. Tests replace it.
  std::function<QString(const QString& startFolder)> ChooseFolder;

  TWubEdit* txtTreeName;
  TWubEdit* txtOwnerName;
  QLineEdit* txt_Location;
  QPushButton* bt_Brows;
  QLabel* txt_Path;  // read-only, selectable: the path of the tree file
  QLabel* lbl_Detail;
  QWidget* pnl_Path_Detail;
  QLineEdit* txt_Folder;
  QLineEdit* txt_FileName;
  QPushButton* btOk;
  QPushButton* btCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TranslateTexts();
  void TreeNameChanged();
  void FolderEdited();
  QString ComposePath();  // the unique path of the boxes; empty when invalid
  void WarnInvalidPath();

  QLabel* lbl_TreeName;
  QLabel* lbl_Owner;
  QLabel* lbl_Location;
  QLabel* lbl_Folder;
  QLabel* lbl_File_Name;
  TTreeProperty FProp;
  bool FAccepted = false;
  bool FFolderFollows = false;  // txt_Folder takes the tree name
  bool FFileFollows = false;    // txt_FileName takes the tree name or the folder
  bool FPathWarned = false;     // the invalid path of now was reported already
  bool FPrepared = false;
};
