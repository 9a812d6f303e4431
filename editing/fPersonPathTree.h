#pragma once
// The lineage window TfrmPersonPathTree: a read-only tree of a person's chain of ancestors (the
// father lineage, the mother lineage or the chain of mothers), the person in bold with his
// children below, and the siblings of the person and of the parent the chain follows. It stays on
// top; the tree's shape comes from uLineageTree.h.

#include <QString>
#include <QWidget>

class QRadioButton;
class QTreeWidget;

class TfrmPersonPathTree : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmPersonPathTree(QWidget* parent = nullptr);

  QString PersonId;

  // Shows the chain the selected radio button names for the person, the caption his lineage name.
  void ShowPersonPaths(const QString& Id);

  QTreeWidget* trvPersonPath;
  QRadioButton* rbFatherPath;
  QRadioButton* rbMotherPath;
  QRadioButton* rb_Mothers_Chain;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TranslateTexts();
};

// The program's one lineage window, made on first use as a window of the main form: shows it with
// the person and returns true. The Coordinator's PersonPath tool window.
bool ShowPersonPathWindow(const QString& PersonId);
// Shows the person in the lineage window when that window is shown; false when it is not.
bool RefreshPersonPathWindow(const QString& PersonId);
